#include "reportexport.h"

#include "pdfarchive.h"
#include "pdftextlayer.h"
#include "reportlayout.h"
#include "reportpainter.h"

#include "editions/reportengine_edition.h"
#include "platform/core/displaytext.h"
#include "platform/core/failure.h"
#include "platform/core/safesavefile.h"
#include "platform/ui/progressscope.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <memory>

namespace Brellin {

QStringList exportFilters()
{
    const QStringList names = ReportEngineEdition::exportFormatNames();
    return { names.value(0) + QStringLiteral(" (*.pdf)"),
        names.value(1) + QStringLiteral(" (*.html *.htm)"),
        names.value(2) + QStringLiteral(" (*.txt)") };
}

ExportFormat exportFormatOfFile(const QString &fileName, ExportFormat fallback)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return ExportFormat::Pdf;
    if (suffix == u"html" || suffix == u"htm")
        return ExportFormat::Html;
    if (suffix == u"txt" || suffix == u"text")
        return ExportFormat::Text;
    return fallback;
}

bool exportFormatOfName(const QString &name, ExportFormat *format)
{
    const QString n = name.toLower();
    if (n == u"pdf")
        *format = ExportFormat::Pdf;
    else if (n == u"html" || n == u"htm")
        *format = ExportFormat::Html;
    else if (n == u"txt" || n == u"text")
        *format = ExportFormat::Text;
    else
        return false;
    return true;
}

namespace {

void writeAll(QIODevice *device, const QByteArray &bytes)
{
    if (device->write(bytes) != bytes.size())
        throw Failure(device->errorString());
}

// Writes pages one at a time as they are given, in their order, and ends the file.
class PageWriter {
public:
    virtual ~PageWriter() = default;
    // The page at index of the report, the page numbered number (0-based) of the export.
    virtual void page(const LaidOutReport &report, int index, int number) = 0;
    virtual void finish() = 0;
};

// PDF/A-3u: Qt's writer in its PDF/A mode paints the pages through the archive device, which
// finishes the file with the metadata, attachments, text layers and document ID.
class PdfPageWriter : public PageWriter {
public:
    PdfPageWriter(QIODevice *device, const PdfArchiveInfo &info, const QPageSize &pageSize)
        : m_info(withDate(info)), m_output(device, m_info), m_writer(&m_output)
    {
        m_output.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        m_writer.setTitle(m_info.title);
        m_writer.setCreator(m_info.creator);
        m_writer.setDocumentXmpMetadata(pdfArchiveXmp(m_info, m_info.created));
        // One PDF unit per twip: the pages paint without any further scaling.
        m_writer.setResolution(1440);
        m_writer.setPageSize(pageSize);
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!m_painter.begin(&m_writer))
            throw Failure(QStringLiteral("Cannot write the PDF document."));
    }

    void page(const LaidOutReport &report, int index, int) override
    {
        if (m_pages > 0)
            m_writer.newPage();
        paintReportPage(m_painter, report, index, m_info.searchableShapedText ? &m_layer : nullptr);
        if (!m_layer.isEmpty()) {
            const int height = report.paperTwips.height();
            std::set<int> glyphs;
            const QByteArray painted = m_layer.takeGlyphs(height, &glyphs);
            m_output.addTextLayer(
                m_pages, painted + m_layer.takePage(height), m_layer.characters(), glyphs);
        }
        ++m_pages;
    }

    void finish() override
    {
        m_painter.end();
        m_output.setGlyphDefinitions(m_layer.glyphDefinitions());
        m_output.finish();
    }

private:
    static PdfArchiveInfo withDate(PdfArchiveInfo info)
    {
        if (!info.created.isValid())
            info.created = QDateTime::currentDateTimeUtc();
        return info;
    }

    PdfArchiveInfo m_info;
    PdfArchiveDevice m_output;
    QPdfWriter m_writer;
    QPainter m_painter;
    PdfTextLayer m_layer;
    int m_pages = 0;
};

// A text as HTML: escaped, its control characters visible, its line breaks kept.
QString htmlEscape(const QString &text)
{
    return DisplayText::withVisibleControls(text).toHtmlEscaped().replace(
        u'\n', QStringLiteral("<br>"));
}

// A text as a quoted CSS string: every character other than a letter, a digit, a blank, "-"
// or "_" written as a hexadecimal escape, so that no quote, backslash, semicolon or angle
// bracket of a font name can end the string, the declaration or the attribute.
QString cssString(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const char32_t c : text.toUcs4()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u' ' || c == u'-' || c == u'_' || (c > 0x7F && c != 0xFFFD))
            out += QString::fromUcs4(&c, 1);
        else
            out += u'\\' + QString::number(uint(c), 16) + u' ';
    }
    out += u'\'';
    return out;
}

QString cssColor(ReportColor color)
{
    const Rgb rgb = rgbOf(color);
    const auto hex = [](int v) { return QString::number(v, 16).rightJustified(2, u'0'); };
    return u'#' + hex(rgb.r) + hex(rgb.g) + hex(rgb.b);
}

QString pt(int twips)
{
    return QString::number(twips / 20.0, 'g', 6) + QStringLiteral("pt");
}

QString imageData(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// One text control as a paragraph. Every piece is joined as it is, never substituted into
// another, so a "%1" in a font name or a text stays as it was written.
QString htmlText(const LaidOutReport &report, const PlacedControl &placed, const QString &box)
{
    const ReportControl &c = *placed.control;
    const QRect &r = placed.rect;
    const QFont &font = report.fontOf(&c);
    const QString align = c.Alignment == TextAlignment::Left ? QStringLiteral("left")
        : c.Alignment == TextAlignment::Right                ? QStringLiteral("right")
                                                             : QStringLiteral("center");
    QString decoration;
    if (font.underline())
        decoration += QStringLiteral(" underline");
    if (font.strikeOut())
        decoration += QStringLiteral(" line-through");
    // The faces in their order of fallback, as the pages are painted with them.
    QStringList faces;
    for (const QString &face :
        font.families().isEmpty() ? QStringList { font.family() } : font.families())
        faces.append(cssString(face));
    faces.append(QStringLiteral("sans-serif"));
    QString style = box;
    // A text that may not grow is cut at its box, as on the painted page.
    if (placed.clipped)
        style += QStringLiteral("height:") + pt(r.height()) + QStringLiteral(";overflow:hidden;");
    style += QStringLiteral("min-height:") + pt(r.height()) + QStringLiteral(";font-family:")
        + faces.join(u',') + QStringLiteral(";font-size:") + pt(font.pixelSize())
        + QStringLiteral(";font-weight:") + (font.bold() ? u"bold" : u"normal")
        + QStringLiteral(";font-style:") + (font.italic() ? u"italic" : u"normal") + u';';
    if (!decoration.isEmpty())
        style += QStringLiteral("text-decoration:") + decoration + u';';
    style += QStringLiteral("color:") + cssColor(c.ForeColor) + QStringLiteral(";text-align:")
        + align;
    const bool rtl = readingDirection(c, placed.text) == Qt::RightToLeft;
    QString dir;
    if (c.RightToLeft)
        dir = rtl ? QStringLiteral(" dir=\"rtl\"") : QStringLiteral(" dir=\"ltr\"");
    // The text is isolated in the direction it is painted in: nothing in it reaches outside.
    return QStringLiteral("<p") + dir + QStringLiteral(" class=\"")
        + (c.CanGrow ? u"grow" : u"fixed") + QStringLiteral("\" style=\"") + style.toHtmlEscaped()
        + QStringLiteral("\"><bdi dir=\"") + (rtl ? u"rtl" : u"ltr") + QStringLiteral("\">")
        + htmlEscape(DisplayText::withBidiClosed(placed.text)) + QStringLiteral("</bdi></p>\n");
}

// A filled shape as a box of its colour; nothing for a transparent one.
QString htmlShape(const ReportControl &c, const QRect &r, const QString &box)
{
    if (c.Back != BackStyle::Opaque)
        return {};
    return QStringLiteral("<div style=\"") + box + QStringLiteral("height:") + pt(r.height())
        + QStringLiteral(";background:") + cssColor(c.BackColor) + QStringLiteral("\"></div>\n");
}

// A rule as the top border of an empty box; nothing for a transparent one.
QString htmlLine(const ReportControl &c, const QString &box)
{
    if (c.Border == BorderStyle::Transparent)
        return {};
    const QString style = c.Border == BorderStyle::Solid ? QStringLiteral("solid")
        : c.Border == BorderStyle::Dotted                ? QStringLiteral("dotted")
                                                         : QStringLiteral("dashed");
    return QStringLiteral("<div style=\"") + box + QStringLiteral("height:0;border-top:0.75pt ")
        + style + u' ' + cssColor(c.ForeColor) + QStringLiteral("\"></div>\n");
}

// A picture, embedded, fitted to its box as its size mode says.
QString htmlImage(const ReportControl &c, const QRect &r, const QString &box)
{
    if (c.Picture.isNull())
        return {};
    const QString fit = c.PictureSizeMode == SizeMode::Zoom ? QStringLiteral("contain")
        : c.PictureSizeMode == SizeMode::Stretch            ? QStringLiteral("fill")
                                                            : QStringLiteral("none");
    return QStringLiteral("<img style=\"") + box + QStringLiteral("height:") + pt(r.height())
        + QStringLiteral(";object-fit:") + fit + QStringLiteral("\" src=\"") + imageData(c.Picture)
        + QStringLiteral("\" alt=\"\">\n");
}

// One placed control, positioned on its page.
QString htmlControl(const LaidOutReport &report, const PlacedControl &placed)
{
    const ReportControl &c = *placed.control;
    const QRect &r = placed.rect;
    const QString box = QStringLiteral("left:") + pt(r.left()) + QStringLiteral(";top:")
        + pt(r.top()) + QStringLiteral(";width:") + pt(r.width()) + u';';
    switch (c.Kind) {
    case ControlKind::Shape:
        return htmlShape(c, r, box);
    case ControlKind::Line:
        return htmlLine(c, box);
    case ControlKind::Image:
        return htmlImage(c, r, box);
    default:
        return placed.text.isEmpty() ? QString() : htmlText(report, placed, box);
    }
}

// One page as a box of the paper's size holding its controls.
QString htmlPage(const LaidOutReport &report, int page, int number)
{
    const QSize paper = report.paperTwips;
    QString html = QStringLiteral("<div class=\"page\" id=\"page") + QString::number(number + 1)
        + QStringLiteral("\" style=\"width:") + pt(paper.width()) + QStringLiteral(";height:")
        + pt(paper.height()) + QStringLiteral("\">\n");
    for (const PlacedControl &placed : report.pages[size_t(page)].controls)
        html += htmlControl(report, placed);
    html += QStringLiteral("</div>\n");
    return html;
}

// Every page as a box at its place in one document, written at the end.
class HtmlPageWriter : public PageWriter {
public:
    explicit HtmlPageWriter(QIODevice *device) : m_device(device)
    {
        m_html += QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>\n"
            "<style>body{background:#808080;margin:0}"
            ".page{position:relative;background:#fff;margin:12pt auto;overflow:hidden;"
            "page-break-after:always}"
            ".page>*{position:absolute;margin:0;padding:0;white-space:pre}"
            ".grow{white-space:pre-wrap}</style></head><body>\n");
    }

    void page(const LaidOutReport &report, int index, int number) override
    {
        m_html += htmlPage(report, index, number);
    }

    void finish() override
    {
        m_html += QStringLiteral("</body></html>\n");
        writeAll(m_device, m_html.toUtf8());
    }

private:
    QIODevice *m_device;
    QString m_html;
};

// The pages' plain text, a form feed between pages.
class TextPageWriter : public PageWriter {
public:
    explicit TextPageWriter(QIODevice *device) : m_device(device) { }

    void page(const LaidOutReport &report, int index, int) override
    {
        if (m_pages++ > 0)
            m_text += u'\f';
        m_text += pageText(report, index);
    }

    void finish() override { writeAll(m_device, m_text.toUtf8()); }

private:
    QIODevice *m_device;
    QString m_text;
    int m_pages = 0;
};

std::unique_ptr<PageWriter> pageWriter(
    ExportFormat format, QIODevice *device, const PdfArchiveInfo &pdf, const QPageSize &pageSize)
{
    switch (format) {
    case ExportFormat::Pdf:
        return std::make_unique<PdfPageWriter>(device, pdf, pageSize);
    case ExportFormat::Html:
        return std::make_unique<HtmlPageWriter>(device);
    case ExportFormat::Text:
        break;
    }
    return std::make_unique<TextPageWriter>(device);
}

// Written beside the target and moved over it at the end, so a failed export leaves an
// existing file as it was.
void writeFile(const QString &fileName, const std::function<void(QIODevice *)> &write)
{
    SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Cannot write the file '") + fileName + QStringLiteral("': ")
            + file.errorString());
    write(&file);
    if (!file.commit())
        throw Failure(QStringLiteral("Cannot write the file '") + fileName + QStringLiteral("': ")
            + file.errorString());
}

} // namespace

QString pageText(const LaidOutReport &report, int page)
{
    if (page < 0 || page >= report.pageCount())
        return {};
    // The texts of the page, in rows from top to bottom; within a row from left to right,
    // or from right to left when most of its texts read that way.
    struct Item {
        QRect rect;
        QString text;
        bool rtl;
        TextAlignment alignment;
    };
    std::vector<Item> items;
    // Each text on one line, its control characters visible.
    for (const PlacedControl &placed : report.pages[size_t(page)].controls)
        if (placed.control->isText() && !placed.text.isEmpty())
            items.push_back({ placed.rect,
                DisplayText::withVisibleControls(placed.text, false).replace(u'\n', u' '),
                placed.control->RightToLeft, placed.control->Alignment });
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top()
                                            : a.rect.left() < b.rect.left();
    });
    QString out;
    size_t i = 0;
    while (i < items.size()) {
        const int rowTop = items[i].rect.top();
        size_t end = i;
        int rtl = 0;
        while (end < items.size() && items[end].rect.top() - rowTop < 60) {
            rtl += items[end].rtl ? 1 : -1;
            ++end;
        }
        std::vector<Item> row(items.begin() + qsizetype(i), items.begin() + qsizetype(end));
        // Each text is an isolated run (FSI ... PDI), so none reorders its neighbours on the
        // line; the columns count the characters shown, without the two marks.
        QString line;
        int shown = 0;
        const auto put = [&line, &shown](const QString &text) {
            line += DisplayText::isolated(text);
            shown += int(text.size());
        };
        if (rtl > 0) {
            std::stable_sort(row.begin(), row.end(),
                [](const Item &a, const Item &b) { return a.rect.right() > b.rect.right(); });
            for (const Item &item : row) {
                if (!line.isEmpty())
                    line += QStringLiteral("  ");
                put(item.text);
            }
        } else {
            std::stable_sort(row.begin(), row.end(),
                [](const Item &a, const Item &b) { return a.rect.left() < b.rect.left(); });
            for (const Item &item : row) {
                // One character per 100 twips across the page keeps the columns apart; a text
                // stands at its box's side as its alignment says.
                const int boxLeft = (item.rect.left() - 1440) / 100;
                const int boxWidth = item.rect.width() / 100;
                const int length = int(item.text.size());
                int column = boxLeft;
                if (item.alignment == TextAlignment::Right)
                    column = boxLeft + boxWidth - length;
                else if (item.alignment == TextAlignment::Center)
                    column = boxLeft + (boxWidth - length) / 2;
                column = std::max(0, column);
                if (!line.isEmpty() && shown >= column) {
                    line += QStringLiteral("  ");
                    shown += 2;
                }
                for (; shown < column; ++shown)
                    line += u' ';
                put(item.text);
            }
        }
        out += line;
        out += u'\n';
        i = end;
    }
    return out;
}

void exportReport(const LaidOutReport &report, ExportFormat format, QIODevice *device,
    const PdfArchiveInfo &pdf, int firstPage, int lastPage)
{
    const int first = std::max(0, firstPage);
    const int last
        = lastPage < 0 ? report.pageCount() - 1 : std::min(lastPage, report.pageCount() - 1);
    const std::unique_ptr<PageWriter> writer = pageWriter(format, device, pdf, report.pageSize);
    for (int p = first; p <= last; ++p) {
        ProgressScope::step(p - first, last - first + 1);
        writer->page(report, p, p - first);
    }
    writer->finish();
}

void exportReportToFile(const LaidOutReport &report, ExportFormat format, const QString &fileName,
    const PdfArchiveInfo &pdf, int firstPage, int lastPage)
{
    writeFile(fileName,
        [&](QIODevice *file) { exportReport(report, format, file, pdf, firstPage, lastPage); });
}

int exportPageByPage(const ReportLayoutInput &input, ExportFormat format, QIODevice *device,
    const PdfArchiveInfo &pdf, int firstPage, int lastPage)
{
    const int first = std::max(0, firstPage);
    const std::unique_ptr<PageWriter> writer = pageWriter(format, device, pdf, input.pageSize);
    const int count
        = layoutReportPageByPage(input.sections, input.defaultFont, input.data, input.pageSize,
            input.geometry, [&](const LaidOutReport &report, int pageIndex, int pageCount) {
                const int last = lastPage < 0 ? pageCount - 1 : std::min(lastPage, pageCount - 1);
                if (pageIndex < first || pageIndex > last)
                    return;
                ProgressScope::step(pageIndex - first, last - first + 1);
                writer->page(report, 0, pageIndex - first);
            });
    writer->finish();
    return count;
}

int exportPageByPageToFile(const ReportLayoutInput &input, ExportFormat format,
    const QString &fileName, const PdfArchiveInfo &pdf, int firstPage, int lastPage)
{
    int count = 0;
    writeFile(fileName, [&](QIODevice *file) {
        count = exportPageByPage(input, format, file, pdf, firstPage, lastPage);
    });
    return count;
}

} // namespace Brellin
