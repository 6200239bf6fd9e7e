#include "reportlayout.h"

#include "reportfonts.h"
#include "reportpainter.h"

#include "platform/core/displaytext.h"
#include "platform/core/numberrules.h"
#include "platform/ui/progressscope.h"

#include <QDate>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace Brellin {

std::vector<const PlacedControl *> LaidOutReport::find(
    int page, const QString &section, const QString &control) const
{
    std::vector<const PlacedControl *> found;
    if (page < 0 || page >= pageCount())
        return found;
    for (const PlacedControl &placed : pages[size_t(page)].controls)
        if (placed.section->Name == section && placed.control->Name == control)
            found.push_back(&placed);
    return found;
}

std::vector<std::pair<int, const PlacedControl *>> LaidOutReport::findAll(
    const QString &section, const QString &control) const
{
    std::vector<std::pair<int, const PlacedControl *>> found;
    for (int p = 0; p < pageCount(); ++p)
        for (const PlacedControl *placed : find(p, section, control))
            found.emplace_back(p, placed);
    return found;
}

std::vector<const PlacedSection *> LaidOutReport::findSections(
    int page, const QString &section) const
{
    std::vector<const PlacedSection *> found;
    if (page < 0 || page >= pageCount())
        return found;
    for (const PlacedSection &placed : pages[size_t(page)].sections)
        if (placed.section->Name == section)
            found.push_back(&placed);
    return found;
}

const QFont &LaidOutReport::fontOf(const ReportControl *control) const
{
    const auto it = fonts.constFind(control);
    return it == fonts.constEnd() ? defaultFont : it.value();
}

const QFont &LaidOutReport::deviceFontOf(
    const ReportControl *control, const QPaintDevice *device) const
{
    const std::pair<const ReportControl *, int> key(control, device->logicalDpiY());
    auto it = deviceFonts.find(key);
    if (it == deviceFonts.end())
        it = deviceFonts.insert(key, QFont(fontOf(control), device));
    return it.value();
}

QString reportShortDate(const QDate &date)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

QString formatReportValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.metaType().id();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float
        || type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort;
    if (format == u"0%") {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // Half a percent rounds away from zero, as the format does.
        return QString::number(std::round(number * 100.0), 'f', 0) + u'%';
    }
    if (numeric) {
        if (type == QMetaType::Double || type == QMetaType::Float)
            return generalNumber(value.toDouble());
        return QString::number(value.toLongLong());
    }
    if (type == QMetaType::QDate)
        return reportShortDate(value.toDate());
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return reportShortDate(dt.date());
        return reportShortDate(dt.date()) + u' '
            + QLocale().toString(dt.time(), QLocale::ShortFormat);
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString expandCaptionTokens(const QString &caption, int page, int pageCount, const QString &date)
{
    if (!caption.contains(u'%'))
        return caption;
    QString out;
    out.reserve(caption.size() + 8);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'%' && i + 1 < caption.size()) {
            const QChar t = caption[i + 1];
            if (t == u'p') {
                out += QString::number(page);
                ++i;
                continue;
            }
            if (t == u'P') {
                out += QString::number(pageCount);
                ++i;
                continue;
            }
            if (t == u'd') {
                out += date;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

constexpr int kMaxLevels = 16;

// The current row at each record level while the bands are laid out.
struct Context {
    const ReportDataSet *sets[kMaxLevels] = {};
    int rows[kMaxLevels] = {};
    int depth = -1; // deepest level with a current row
};

// Where a text box or function takes its value from.
struct Binding {
    int level = -1; // -1: not bound (or its member names no level of the data)
    QString field;
    mutable const ReportDataSet *cachedSet = nullptr;
    mutable int cachedIndex = -1;

    int indexIn(const ReportDataSet *set) const
    {
        if (set != cachedSet) {
            cachedSet = set;
            cachedIndex = set->fieldIndex(field);
        }
        return cachedIndex;
    }
};

// Where the marks of a one-line text, set at the top of a box at the control's alignment as
// the painting routine sets it, lie against the box. Within its width only counts where the
// line is taller than the box, so that the painter would cut it there itself. Texts with
// blanks at their ends, line breaks, tabs or lines drawn through or under them are left to
// the painter's own cut.
InkFit inkFitOf(
    const ReportControl &c, const QFont &font, const QString &text, QSizeF box, ShapedLines &lines)
{
    if (text.isEmpty())
        return InkFit::InsideBox;
    if (text.front().isSpace() || text.back().isSpace() || font.underline() || font.strikeOut()
        || font.overline())
        return InkFit::Unknown;
    for (const QChar ch : text)
        if (ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == QChar::LineSeparator
            || ch == QChar::ParagraphSeparator)
            return InkFit::Unknown;
    const ShapedLine &line = lines.line(&c, font, text, readingDirection(c, text));
    if (line.glyphs.isEmpty() && line.height <= 0)
        return InkFit::Unknown;
    const qreal width = line.naturalWidth;
    if (width > box.width())
        return InkFit::Unknown;
    qreal offset = 0;
    if (c.Alignment == TextAlignment::Right)
        offset = box.width() - width;
    else if (c.Alignment == TextAlignment::Center)
        offset = (box.width() - width) / 2.0;
    const QRectF ink = line.inkBox().translated(offset, 0);
    if (QRectF(QPointF(0, 0), box).contains(ink))
        return InkFit::InsideBox;
    if (ink.left() >= 0 && ink.right() <= box.width() && line.height > box.height())
        return InkFit::WithinWidth;
    return InkFit::Unknown;
}

// Whether a font's first face carries every Latin letter, digit and sign, so that a text of
// them is set in that face alone, with its line height.
bool firstFaceHasLatin(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Latin);
    if (!raw.isValid())
        return false;
    for (char16_t ch = 0x20; ch <= 0xFF; ++ch)
        if ((ch < 0x7F || ch >= 0xA1) && ch != 0xAD && !raw.supportsCharacter(QChar(ch)))
            return false;
    return true;
}

// Whether a text has only Latin letters, digits and signs.
bool isLatin(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() > 0xFF)
            return false;
    return true;
}

struct ControlInfo {
    const ReportControl *control = nullptr;
    Binding binding;
    bool hasPageTokens = false;
    QString fixedText; // labels: the caption with %d filled in
    const QFontMetricsF *metrics = nullptr;
    QFont font;
    bool latinFirstFace = false; // the first face of the font carries all Latin letters
    double widestCharacter = 0.0;
    mutable int fixedTextWide
        = -1; // labels: whether the fixed text is wider than the box, once known
    mutable int fixedInk = -1; // labels: the InkFit of the fixed text, once known

    // How a text that is not wider than its box stands against it: a line of the first face
    // no taller than the box needs no measuring of its marks.
    InkFit inkFit(const QString &text, ShapedLines &lines) const
    {
        if (!metrics || hasPageTokens)
            return InkFit::Unknown;
        if (latinFirstFace && metrics->height() <= control->Height && isLatin(text)
            && !text.contains(u'\n') && !text.contains(u'\r'))
            return InkFit::LineInsideBox;
        return inkFitOf(*control, font, text, QSizeF(control->Width, control->Height), lines);
    }

    // Whether a text is wider than the control's box; a short text needs no measuring, and
    // a text measured lately (a name every invoice repeats) is not measured again.
    bool isWide(const QString &text) const
    {
        if (!metrics || text.isEmpty())
            return false;
        if (text.size() * widestCharacter <= control->Width)
            return false;
        const auto known = measuredTexts.constFind(text);
        if (known != measuredTexts.constEnd())
            return known.value();
        const bool wide = metrics->horizontalAdvance(text) > control->Width;
        if (measuredTexts.size() >= kMeasuredTexts)
            measuredTexts.clear();
        measuredTexts.insert(text, wide);
        return wide;
    }

    static constexpr qsizetype kMeasuredTexts = 256;
    mutable QHash<QString, bool> measuredTexts; // whether each is wider than the box
};

struct SectionInfo {
    const ReportSection *section = nullptr;
    int scopeLevel = -1; // group level of a group band, the innermost level for the detail
    std::vector<ControlInfo> controls;
};

class Layouter {
public:
    Layouter(LaidOutReport &out, const ReportFont &defaultFont, const ReportDataSet *data,
        const ReportGeometry &geometry)
        : m_out(out), m_data(data), m_geometry(geometry)
    {
        m_out.defaultFont = reportQFont(defaultFont);
        m_defaultFont = defaultFont;
        m_date = reportShortDate(QDate::currentDate());
        collectLevels();
    }

    void run()
    {
        const ReportSection *reportHeader = nullptr;
        const ReportSection *pageHeader = nullptr;
        const ReportSection *detail = nullptr;
        const ReportSection *pageFooter = nullptr;
        const ReportSection *reportFooter = nullptr;
        std::vector<const ReportSection *> groupHeaders;
        std::vector<const ReportSection *> groupFooters;
        for (const ReportSection &s : m_out.design) {
            switch (s.Kind) {
            case SectionKind::ReportHeader:
                if (!reportHeader)
                    reportHeader = &s;
                break;
            case SectionKind::PageHeader:
                if (!pageHeader)
                    pageHeader = &s;
                break;
            case SectionKind::GroupHeader:
                groupHeaders.push_back(&s);
                break;
            case SectionKind::Detail:
                if (!detail)
                    detail = &s;
                break;
            case SectionKind::GroupFooter:
                groupFooters.push_back(&s);
                break;
            case SectionKind::PageFooter:
                if (!pageFooter)
                    pageFooter = &s;
                break;
            case SectionKind::ReportFooter:
                if (!reportFooter)
                    reportFooter = &s;
                break;
            }
        }
        const int groups = int(std::min<size_t>(groupHeaders.size(), kMaxLevels - 1));
        m_groups = groups;
        collectDesignLevels(groupHeaders, groupFooters, detail);
        m_reportHeader = info(reportHeader, -1);
        m_pageHeader = info(pageHeader, -1);
        m_pageFooter = info(pageFooter, -1);
        m_reportFooter = info(reportFooter, -1);
        m_detail = info(detail, groups);
        for (int g = 0; g < groups; ++g) {
            m_groupHeaders.push_back(info(groupHeaders[size_t(g)], g));
            // Footers print inner first, so the outermost group's footer comes last.
            const int footerIndex = int(groupFooters.size()) - 1 - g;
            m_groupFooters.push_back(
                info(footerIndex >= 0 ? groupFooters[size_t(footerIndex)] : nullptr, g));
        }

        const QSize paper = m_out.paperTwips;
        m_pageTop = m_geometry.topMargin;
        m_footerTop = paper.height() - m_geometry.bottomMargin - placedHeightOfFooter();

        startPage();
        Context ctx;
        place(m_reportHeader.get(), ctx, /*first*/ true);
        placePageHeader();
        if (m_data) {
            m_rowsToLayOut = rowsToLayOut(m_data, 0);
            layLevel(m_data, 0, ctx);
        }
        place(m_reportFooter.get(), ctx, false);
        finishPage();
        if (m_onPage)
            handOverPage();
        else
            fillPageTokens(m_out.pageCount());
    }

    // Page by page: each page is handed to onPage once complete and then forgotten; the page
    // count given (-1 while it is being counted) fills the page tokens.
    void handPagesTo(const PageHandler *onPage, int pageCount)
    {
        m_onPage = onPage;
        m_pageCount = pageCount;
        m_counting = pageCount < 0;
    }

    int pagesHandedOver() const { return m_pagesHandedOver; }

private:
    void collectLevels()
    {
        // The member name of each record level, from the shaped set's relations: each level
        // names the one below it whether or not its rows have rows there, so a first
        // customer without orders or a first order without lines hides no level.
        std::vector<const ReportDataSet *> sets;
        if (m_data)
            sets.push_back(m_data);
        while (!sets.empty() && int(m_levelNames.size()) < kMaxLevels) {
            m_levelNames.push_back(sets.front()->member());
            QString below;
            std::vector<const ReportDataSet *> next;
            for (const ReportDataSet *set : sets) {
                if (below.isEmpty())
                    below = set->childMember();
                for (int r = 0; r < set->rowCount(); ++r)
                    if (const ReportDataSet *children = set->childSet(r))
                        next.push_back(children);
            }
            if (next.empty()) {
                if (!below.isEmpty() && int(m_levelNames.size()) < kMaxLevels)
                    m_levelNames.push_back(below);
                break;
            }
            sets = std::move(next);
        }
    }

    // The levels the design's bands read, for the members the data cannot name (a level
    // with no rows at all): the text boxes of a group's header and footer read the group's
    // level, those of the detail the innermost one.
    void collectDesignLevels(const std::vector<const ReportSection *> &groupHeaders,
        const std::vector<const ReportSection *> &groupFooters, const ReportSection *detail)
    {
        const auto take = [this](const ReportSection *section, int level) {
            if (!section)
                return;
            for (const ReportControl &c : section->controls())
                if (c.Kind == ControlKind::TextBox && !c.DataMember.isEmpty()
                    && !m_designLevels.contains(c.DataMember.toLower()))
                    m_designLevels.insert(c.DataMember.toLower(), level);
        };
        for (int g = 0; g < m_groups; ++g) {
            take(groupHeaders[size_t(g)], g);
            const int footerIndex = int(groupFooters.size()) - 1 - g;
            take(footerIndex >= 0 ? groupFooters[size_t(footerIndex)] : nullptr, g);
        }
        take(detail, m_groups);
    }

    int levelOf(const QString &member) const
    {
        if (member.isEmpty())
            return m_data ? 0 : -1;
        for (size_t i = 0; i < m_levelNames.size(); ++i)
            if (m_levelNames[i].compare(member, Qt::CaseInsensitive) == 0)
                return int(i);
        if (!m_data)
            return -1;
        return m_designLevels.value(member.toLower(), -1);
    }

    const QFontMetricsF *metricsFor(const ReportControl &c)
    {
        const ReportFont font = c.Font.value_or(m_defaultFont);
        for (auto &[f, qf, fm] : m_fontCache)
            if (f == font)
                return fm.get();
        QFont qf = reportQFont(font);
        m_fontCache.push_back({ font, qf, std::make_unique<QFontMetricsF>(qf) });
        return std::get<2>(m_fontCache.back()).get();
    }

    const QFont &qfontFor(const ReportControl &c)
    {
        const ReportFont font = c.Font.value_or(m_defaultFont);
        metricsFor(c);
        for (auto &[f, qf, fm] : m_fontCache)
            if (f == font)
                return qf;
        return m_out.defaultFont;
    }

    std::unique_ptr<SectionInfo> info(const ReportSection *section, int scopeLevel)
    {
        if (!section || !section->Visible)
            return nullptr;
        auto si = std::make_unique<SectionInfo>();
        si->section = section;
        si->scopeLevel = scopeLevel;
        for (const ReportControl &c : section->controls()) {
            if (!c.Visible)
                continue;
            ControlInfo ci;
            ci.control = &c;
            if (c.isText()) {
                ci.metrics = metricsFor(c);
                ci.widestCharacter = ci.metrics->maxWidth();
                ci.font = qfontFor(c);
                ci.latinFirstFace = firstFaceHasLatin(ci.font);
                m_out.fonts.insert(&c, ci.font);
            }
            if (c.Kind == ControlKind::Label) {
                // Every caption's tokens: the page tokens once the pages are counted.
                ci.hasPageTokens = c.Caption.contains(u"%p") || c.Caption.contains(u"%P");
                ci.fixedText
                    = ci.hasPageTokens ? c.Caption : expandCaptionTokens(c.Caption, 0, 0, m_date);
            } else if (c.Kind == ControlKind::TextBox || c.Kind == ControlKind::Function) {
                if (!c.DataField.isEmpty()) {
                    ci.binding.level = levelOf(c.DataMember);
                    ci.binding.field = c.DataField;
                }
            }
            si->controls.push_back(std::move(ci));
        }
        return si;
    }

    int placedHeightOfFooter() const { return m_pageFooter ? m_pageFooter->section->Height : 0; }

    // The current row of a level: the context's own, or the first row below the deepest one.
    bool rowAt(const Context &ctx, int level, const ReportDataSet *&set, int &row) const
    {
        if (level < 0)
            return false;
        if (level <= ctx.depth) {
            set = ctx.sets[level];
            row = ctx.rows[level];
            return true;
        }
        const ReportDataSet *s
            = ctx.depth >= 0 ? ctx.sets[ctx.depth]->childSet(ctx.rows[ctx.depth]) : m_data;
        for (int l = ctx.depth + 1; s; ++l) {
            if (s->rowCount() == 0)
                return false;
            if (l == level) {
                set = s;
                row = 0;
                return true;
            }
            s = s->childSet(0);
        }
        return false;
    }

    QVariant valueOf(const Binding &b, const Context &ctx) const
    {
        const ReportDataSet *set = nullptr;
        int row = 0;
        if (!rowAt(ctx, b.level, set, row))
            return {};
        const int index = b.indexIn(set);
        return index < 0 ? QVariant() : set->value(row, index);
    }

    // A sum and the most decimal places among its terms (up to kSumPlaces; more counts as
    // kSumPlaces + 1).
    struct Sum {
        double value = 0.0;
        int places = 0;
    };
    static constexpr int kSumPlaces = 8;

    // The decimal places a term is written with, as far as kSumPlaces.
    static int decimalPlaces(double value)
    {
        double scaled = value;
        for (int places = 0; places <= kSumPlaces; ++places, scaled *= 10.0)
            if (std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled)))
                return places;
        return kSumPlaces + 1;
    }

    static void sumBelow(const ReportDataSet *set, int depth, int level, const Binding &b, Sum &sum)
    {
        if (!set)
            return;
        if (depth == level) {
            const int index = b.indexIn(set);
            if (index < 0)
                return;
            for (int r = 0; r < set->rowCount(); ++r) {
                const QVariant v = set->value(r, index);
                if (v.isNull())
                    continue;
                const double term = v.toDouble();
                sum.value += term;
                if (sum.places <= kSumPlaces)
                    sum.places = std::max(sum.places, decimalPlaces(term));
            }
            return;
        }
        for (int r = 0; r < set->rowCount(); ++r)
            sumBelow(set->childSet(r), depth + 1, level, b, sum);
    }

    // The sum as decimal arithmetic gives it: terms of at most so many decimal places add up
    // to a sum of as many, without the binary remainders of adding them as doubles
    // (2420.3, not 2420.30000000001).
    static double decimalSum(const Sum &sum)
    {
        if (sum.places > kSumPlaces)
            return sum.value;
        const double scale = std::pow(10.0, sum.places);
        const double rounded = std::round(sum.value * scale) / scale;
        return std::isfinite(rounded) ? rounded : sum.value;
    }

    QVariant sumOf(const Binding &b, const Context &ctx, int scopeLevel) const
    {
        if (b.level < 0)
            return {};
        if (scopeLevel >= 0 && b.level <= scopeLevel && b.level <= ctx.depth)
            return valueOf(b, ctx);
        Sum sum;
        if (scopeLevel < 0 || ctx.depth < 0) {
            sumBelow(m_data, 0, b.level, b, sum);
        } else {
            const int scope = std::min(scopeLevel, ctx.depth);
            const ReportDataSet *set = ctx.sets[scope];
            const int row = ctx.rows[scope];
            if (b.level == scope + 1 || b.level > scope + 1)
                sumBelow(set->childSet(row), scope + 1, b.level, b, sum);
        }
        return decimalSum(sum);
    }

    QString textOf(const ControlInfo &ci, const Context &ctx, int scopeLevel) const
    {
        const ReportControl &c = *ci.control;
        switch (c.Kind) {
        case ControlKind::Label:
            return ci.fixedText;
        case ControlKind::TextBox:
            // A field's text is laid out, painted and exported as one closed run of its own.
            return DisplayText::fieldText(
                formatReportValue(valueOf(ci.binding, ctx), c.DataFormat));
        case ControlKind::Function:
            return formatReportValue(sumOf(ci.binding, ctx, scopeLevel), c.DataFormat);
        default:
            return {};
        }
    }

    void startPage()
    {
        if (m_onPage && !m_out.pages.empty())
            handOverPage();
        m_out.pages.emplace_back();
        m_y = m_pageTop;
        m_pageHasBody = false;
    }

    void placePageHeader() { place(m_pageHeader.get(), Context(), true); }

    void finishPage()
    {
        if (m_pageFooter)
            put(*m_pageFooter, Context(), m_footerTop, true);
    }

    // Lays one band out at the current place, starting a new page first when it does not fit.
    void place(const SectionInfo *si, const Context &ctx, bool pageFurniture)
    {
        if (!si)
            return;
        const int height = measure(*si, ctx);
        if (!pageFurniture && m_pageHasBody && m_y + height > m_footerTop) {
            finishPage();
            startPage();
            placePageHeader();
            repeatOpenGroupHeaders();
            measure(*si, ctx);
        }
        put(*si, ctx, m_y, false);
        m_y += m_lastHeight;
        if (!pageFurniture)
            m_pageHasBody = true;
    }

    // The band's height for this row: its designed height, made taller by growing controls.
    int measure(const SectionInfo &si, const Context &ctx)
    {
        m_texts.clear();
        m_growth.clear();
        m_clipped.clear();
        m_ink.clear();
        bool anyGrowth = false;
        for (const ControlInfo &ci : si.controls) {
            // While the pages are only counted, a control that cannot grow has no say in them.
            if (m_counting && !ci.control->CanGrow) {
                m_texts.emplace_back();
                m_growth.push_back(0);
                m_clipped.push_back(false);
                m_ink.push_back(InkFit::Unknown);
                continue;
            }
            QString text = textOf(ci, ctx, si.scopeLevel);
            int growth = 0;
            bool clipped = false;
            const ReportControl &c = *ci.control;
            bool wide = false;
            if (c.Kind == ControlKind::Label && !ci.hasPageTokens) {
                if (ci.fixedTextWide < 0)
                    ci.fixedTextWide = ci.isWide(text) ? 1 : 0;
                wide = ci.fixedTextWide == 1;
            } else {
                wide = ci.isWide(text);
            }
            if (wide && !c.CanGrow)
                clipped = true;
            InkFit ink = InkFit::Unknown;
            if (!wide && !m_counting) {
                if (c.Kind == ControlKind::Label && !ci.hasPageTokens) {
                    if (ci.fixedInk < 0)
                        ci.fixedInk = int(ci.inkFit(text, m_out.shapedLines));
                    ink = InkFit(ci.fixedInk);
                } else {
                    ink = ci.inkFit(text, m_out.shapedLines);
                }
            }
            if (wide && c.CanGrow) {
                const QRectF bounds = ci.metrics->boundingRect(QRectF(0, 0, c.Width, 1e7),
                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
                const int needed = int(std::ceil(bounds.height()));
                growth = std::max(0, needed - c.Height);
                anyGrowth = anyGrowth || growth > 0;
            }
            m_texts.push_back(std::move(text));
            m_growth.push_back(growth);
            m_clipped.push_back(clipped);
            m_ink.push_back(ink);
        }
        m_shift.assign(si.controls.size(), 0);
        int extra = 0;
        if (anyGrowth) {
            // Controls below a growing one move down by its growth.
            for (size_t i = 0; i < si.controls.size(); ++i) {
                const ReportControl &c = *si.controls[i].control;
                int shift = 0;
                for (size_t g = 0; g < si.controls.size(); ++g) {
                    if (m_growth[g] == 0 || g == i)
                        continue;
                    const ReportControl &grower = *si.controls[g].control;
                    // Below: starting at its end, or starting lower and ending lower, so
                    // that a caption set a little higher than the value beside it moves
                    // with its row.
                    const int growerEnd = grower.Top + grower.Height;
                    if (growerEnd <= c.Top || (c.Top > grower.Top && c.Top + c.Height > growerEnd))
                        shift = std::max(shift, m_growth[g]);
                }
                m_shift[i] = shift;
                extra = std::max(extra, shift + m_growth[i]);
            }
        }
        m_lastHeight = si.section->Height + extra;
        return m_lastHeight;
    }

    void put(const SectionInfo &si, const Context &ctx, int top, bool measureFirst)
    {
        if (measureFirst)
            measure(si, ctx);
        if (m_counting)
            return;
        LaidOutPage &page = m_out.pages.back();
        page.sections.push_back({ si.section, top, m_lastHeight });
        const int left = m_geometry.leftMargin;
        for (size_t i = 0; i < si.controls.size(); ++i) {
            const ReportControl &c = *si.controls[i].control;
            PlacedControl placed;
            placed.control = &c;
            placed.section = si.section;
            placed.rect
                = QRect(left + c.Left, top + c.Top + m_shift[i], c.Width, c.Height + m_growth[i]);
            placed.text = std::move(m_texts[i]);
            placed.clipped = m_clipped[i];
            placed.ink = m_ink[i];
            if (si.controls[i].hasPageTokens)
                m_tokenPlacements.emplace_back(
                    int(m_out.pages.size()) - 1, int(page.controls.size()));
            page.controls.push_back(std::move(placed));
        }
    }

    // The records layLevel goes through, at every level: how far the layout got is told
    // by them.
    int rowsToLayOut(const ReportDataSet *set, int level) const
    {
        if (!set || level >= kMaxLevels)
            return 0;
        int rows = set->rowCount();
        if (level < m_groups) {
            for (int r = 0; r < set->rowCount(); ++r)
                rows += rowsToLayOut(set->childSet(r), level + 1);
        }
        return rows;
    }

    void layLevel(const ReportDataSet *set, int level, Context &ctx)
    {
        if (!set || level >= kMaxLevels)
            return;
        for (int r = 0; r < set->rowCount(); ++r) {
            ProgressScope::step(m_rowsLaidOut++, m_rowsToLayOut);
            ctx.sets[level] = set;
            ctx.rows[level] = r;
            ctx.depth = level;
            if (level >= m_groups) {
                place(m_detail.get(), ctx, false);
                continue;
            }
            keepWithNext(m_groupHeaders[size_t(level)].get(), ctx, level);
            place(m_groupHeaders[size_t(level)].get(), ctx, false);
            m_openGroups.push_back({ level, ctx });
            if (const ReportDataSet *children = set->childSet(r)) {
                layLevel(children, level + 1, ctx);
                ctx.depth = level;
            }
            place(m_groupFooters[size_t(level)].get(), ctx, false);
            m_openGroups.pop_back();
        }
        ctx.depth = level - 1;
    }

    // The height of the bands that open a group's first row below the given level: the group
    // header of the next level and what opens that one in turn, down to the first detail.
    int openingHeight(const Context &ctx, int level)
    {
        if (level + 1 >= kMaxLevels)
            return 0;
        const ReportDataSet *children = ctx.sets[level]->childSet(ctx.rows[level]);
        if (!children || children->rowCount() == 0)
            return 0;
        Context next = ctx;
        next.sets[level + 1] = children;
        next.rows[level + 1] = 0;
        next.depth = level + 1;
        if (level + 1 >= m_groups)
            return m_detail ? measure(*m_detail, next) : 0;
        const SectionInfo *header = m_groupHeaders[size_t(level + 1)].get();
        return (header ? measure(*header, next) : 0) + openingHeight(next, level + 1);
    }

    // A group header that would stand at the foot of a page without the first rows of its
    // group starts the next page instead, when header and those rows fit on a page together.
    void keepWithNext(const SectionInfo *header, const Context &ctx, int level)
    {
        if (!header || !m_pageHasBody)
            return;
        const int together = measure(*header, ctx) + openingHeight(ctx, level);
        const int room = m_footerTop - m_pageTop - pageHeaderHeight();
        if (m_y + together > m_footerTop && together <= room) {
            finishPage();
            startPage();
            placePageHeader();
            repeatOpenGroupHeaders();
        }
    }

    // At the top of a new page, the headers of the groups that continue there, outermost
    // first, as far as their design repeats them.
    void repeatOpenGroupHeaders()
    {
        for (const auto &[level, ctx] : m_openGroups) {
            const SectionInfo *header = m_groupHeaders[size_t(level)].get();
            if (!header || !header->section->RepeatOnEachPage)
                continue;
            put(*header, ctx, m_y, true);
            m_y += m_lastHeight;
            m_pageHasBody = true;
        }
    }

    int pageHeaderHeight() { return m_pageHeader ? measure(*m_pageHeader, Context()) : 0; }

    // The page numbers count on from the pages already handed over.
    void fillPageTokens(int count)
    {
        for (const auto &[pageIndex, controlIndex] : m_tokenPlacements) {
            PlacedControl &placed = m_out.pages[size_t(pageIndex)].controls[size_t(controlIndex)];
            placed.text = expandCaptionTokens(
                placed.control->Caption, m_pagesHandedOver + pageIndex + 1, count, m_date);
        }
        m_tokenPlacements.clear();
    }

    // The finished page, the one page held, goes to the handler and is forgotten.
    void handOverPage()
    {
        if (m_pageCount >= 0) {
            fillPageTokens(m_pageCount);
            (*m_onPage)(m_out, m_pagesHandedOver, m_pageCount);
        }
        m_tokenPlacements.clear();
        m_out.pages.clear();
        ++m_pagesHandedOver;
    }

    LaidOutReport &m_out;
    const ReportDataSet *m_data;
    ReportGeometry m_geometry;
    ReportFont m_defaultFont;
    QString m_date;
    std::vector<QString> m_levelNames;
    QHash<QString, int> m_designLevels; // lower-case member: level
    std::vector<std::tuple<ReportFont, QFont, std::unique_ptr<QFontMetricsF>>> m_fontCache;

    int m_groups = 0;
    int m_rowsToLayOut = 0;
    int m_rowsLaidOut = 0;
    std::unique_ptr<SectionInfo> m_reportHeader, m_pageHeader, m_pageFooter, m_reportFooter,
        m_detail;
    std::vector<std::unique_ptr<SectionInfo>> m_groupHeaders, m_groupFooters;

    int m_pageTop = 0;
    int m_footerTop = 0;
    int m_y = 0;
    bool m_pageHasBody = false;
    int m_lastHeight = 0;
    std::vector<QString> m_texts;
    std::vector<int> m_growth;
    std::vector<bool> m_clipped;
    std::vector<InkFit> m_ink;
    std::vector<int> m_shift;
    std::vector<std::pair<int, int>> m_tokenPlacements;
    const PageHandler *m_onPage = nullptr;
    int m_pageCount = -1;
    bool m_counting = false; // the pages are only counted: nothing is placed
    int m_pagesHandedOver = 0;
    // The groups whose header is placed and whose footer is not yet: level and current rows.
    std::vector<std::pair<int, Context>> m_openGroups;
};

} // namespace

namespace {

std::unique_ptr<LaidOutReport> emptyReport(
    const std::deque<ReportSection> &sections, const QPageSize &pageSize)
{
    auto out = std::make_unique<LaidOutReport>();
    out->design = sections; // the pages point into this copy
    out->pageSize = pageSize;
    const QSizeF points = pageSize.size(QPageSize::Point);
    out->paperTwips
        = QSize(int(std::lround(points.width() * 20.0)), int(std::lround(points.height() * 20.0)));
    return out;
}

} // namespace

std::unique_ptr<LaidOutReport> layoutReport(const std::deque<ReportSection> &sections,
    const ReportFont &defaultFont, const ReportDataSet *data, const QPageSize &pageSize,
    const ReportGeometry &geometry)
{
    auto out = emptyReport(sections, pageSize);
    Layouter(*out, defaultFont, data, geometry).run();
    return out;
}

int layoutReportPageByPage(const std::deque<ReportSection> &sections, const ReportFont &defaultFont,
    const ReportDataSet *data, const QPageSize &pageSize, const ReportGeometry &geometry,
    const PageHandler &onPage)
{
    auto out = emptyReport(sections, pageSize);
    int count = 0;
    {
        // The count: the pages laid out and forgotten.
        Layouter counting(*out, defaultFont, data, geometry);
        const PageHandler none;
        counting.handPagesTo(&none, -1);
        counting.run();
        count = counting.pagesHandedOver();
    }
    out->pages.clear();
    Layouter layouter(*out, defaultFont, data, geometry);
    layouter.handPagesTo(&onPage, count);
    layouter.run();
    return count;
}

} // namespace Brellin
