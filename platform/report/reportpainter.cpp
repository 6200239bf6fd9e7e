#include "reportpainter.h"

#include "pdftextlayer.h"
#include "reportlayout.h"
#include "textoutlines.h"

#include <QGlyphRun>
#include <QPainter>

#include <optional>

namespace Brellin {

namespace {

QColor qcolorOf(ReportColor color)
{
    const Rgb rgb = rgbOf(color);
    return QColor(rgb.r, rgb.g, rgb.b);
}

Qt::Alignment alignmentOf(TextAlignment alignment)
{
    // The alignment is the side of the box, whichever way the text reads.
    switch (alignment) {
    case TextAlignment::Left:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

Qt::PenStyle penStyleOf(BorderStyle style)
{
    switch (style) {
    case BorderStyle::Transparent:
        return Qt::NoPen;
    case BorderStyle::Solid:
        return Qt::SolidLine;
    case BorderStyle::Dotted:
        return Qt::DotLine;
    case BorderStyle::DashDotDot:
        return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

void paintImage(QPainter &painter, const ReportControl &c, const QRect &box)
{
    if (c.Picture.isNull())
        return;
    const QSizeF image = c.Picture.size();
    switch (c.PictureSizeMode) {
    case SizeMode::Stretch:
        painter.drawImage(QRectF(box), c.Picture);
        return;
    case SizeMode::Zoom: {
        QSizeF fitted = image.scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
        const QRectF target(box.left() + (box.width() - fitted.width()) / 2.0,
            box.top() + (box.height() - fitted.height()) / 2.0, fitted.width(), fitted.height());
        painter.drawImage(target, c.Picture);
        return;
    }
    case SizeMode::Clip: {
        // At the picture's own size (its dots per inch, 96 when it names none), cut to the box.
        const double dpmX = c.Picture.dotsPerMeterX() > 0 ? c.Picture.dotsPerMeterX() : 3780.0;
        const double dpmY = c.Picture.dotsPerMeterY() > 0 ? c.Picture.dotsPerMeterY() : 3780.0;
        const QSizeF natural(
            image.width() / dpmX * 39.3701 * 1440.0, image.height() / dpmY * 39.3701 * 1440.0);
        painter.save();
        painter.setClipRect(box);
        painter.drawImage(QRectF(box.topLeft(), natural), c.Picture);
        painter.restore();
        return;
    }
    }
}

} // namespace

Qt::LayoutDirection readingDirection(const ReportControl &control, const QString &text)
{
    if (!control.RightToLeft)
        return Qt::LeftToRight;
    if (control.Kind != ControlKind::TextBox && control.Kind != ControlKind::Function)
        return Qt::RightToLeft;
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void scalePainterToTwips(QPainter &painter, double dotsPerInchX, double dotsPerInchY)
{
    painter.scale(dotsPerInchX / 1440.0, dotsPerInchY / 1440.0);
}

namespace {

// Paints the controls of one page in their order. The painter's font and pen are set only
// when a text needs other ones than the text before it.
//
// A row of texts taller than their boxes shares one cut across the page at the boxes' top
// and bottom: each text's marks stay within its own box's width, so the shared cut takes
// away what a cut at each box would, and the page carries one cut instead of one a text.
class PagePainter {
public:
    PagePainter(QPainter &painter, const LaidOutReport &report, PdfTextLayer *layer)
        : m_painter(painter), m_report(report), m_layer(layer)
    {
    }

    void paint(const PlacedControl &placed);
    // Ends the shared cut of the last row, if any.
    void endRow();

private:
    void followRow(const PlacedControl &placed, bool isText);
    void paintShape(const ReportControl &c, const QRect &r);
    void paintLine(const ReportControl &c, const QRect &r);
    void paintText(const PlacedControl &placed);
    void drawText(const QRectF &box, int flags, const QString &text);
    void drawLine(const ReportControl &c, const QRect &box, Qt::LayoutDirection direction,
        const QFont &font, const QString &text, bool clipped);
    // After a restore() the painter has its earlier font and pen back.
    void forgetFontAndPen();

    QPainter &m_painter;
    const LaidOutReport &m_report;
    PdfTextLayer *m_layer;
    const QFont *m_font = nullptr;
    QColor m_color;
    bool m_haveColor = false;
    bool m_inRow = false;
    QRect m_row;
};

void PagePainter::paint(const PlacedControl &placed)
{
    const ReportControl &c = *placed.control;
    const bool isText = c.Kind == ControlKind::Label || c.Kind == ControlKind::TextBox
        || c.Kind == ControlKind::Function;
    if (isText && placed.text.isEmpty())
        return;
    followRow(placed, isText);
    switch (c.Kind) {
    case ControlKind::Shape:
        paintShape(c, placed.rect);
        break;
    case ControlKind::Line:
        paintLine(c, placed.rect);
        break;
    case ControlKind::Image:
        paintImage(m_painter, c, placed.rect);
        break;
    case ControlKind::Label:
    case ControlKind::TextBox:
    case ControlKind::Function:
        paintText(placed);
        break;
    }
}

// Keeps the shared cut for a text of the row, ends it for anything else, and begins one for a
// text whose marks reach past its box's top or bottom.
void PagePainter::followRow(const PlacedControl &placed, bool isText)
{
    const QRect &r = placed.rect;
    const bool sharesRow = isText && !placed.clipped
        && ((placed.ink == InkFit::WithinWidth && m_inRow && r.top() == m_row.top()
                && r.bottom() == m_row.bottom())
            || (placed.ink == InkFit::InsideBox && m_inRow && r.top() >= m_row.top()
                && r.bottom() <= m_row.bottom()));
    if (!sharesRow)
        endRow();
    if (isText && !placed.clipped && placed.ink == InkFit::WithinWidth && !m_inRow) {
        m_painter.save();
        m_row = QRect(0, r.top(), m_report.paperTwips.width(), r.height());
        m_painter.setClipRect(m_row);
        m_inRow = true;
    }
}

void PagePainter::endRow()
{
    if (!m_inRow)
        return;
    m_painter.restore();
    m_inRow = false;
    forgetFontAndPen();
}

void PagePainter::forgetFontAndPen()
{
    m_font = nullptr;
    m_haveColor = false;
}

void PagePainter::paintShape(const ReportControl &c, const QRect &r)
{
    if (c.Back == BackStyle::Opaque)
        m_painter.fillRect(r, qcolorOf(c.BackColor));
    if (c.Border != BorderStyle::Transparent) {
        QPen pen(qcolorOf(c.ForeColor), 15, penStyleOf(c.Border));
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(r);
        m_haveColor = false;
    }
}

void PagePainter::paintLine(const ReportControl &c, const QRect &r)
{
    if (c.Border == BorderStyle::Transparent)
        return;
    // A hairline of one point, at the line's top edge (rules are laid out as height 0).
    QPen pen(qcolorOf(c.ForeColor), 15, penStyleOf(c.Border), Qt::FlatCap);
    m_painter.setPen(pen);
    if (r.height() <= r.width())
        m_painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top()));
    else
        m_painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.top() + r.height()));
    m_haveColor = false;
}

// Whether a text is one line that drawText sets with no more than its font's own layout: no
// line or paragraph breaks, no tabs, no blanks at its ends, no lines under or through it.
bool isPlainLine(const QString &text, const QFont &font)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace() || font.underline()
        || font.strikeOut() || font.overline())
        return false;
    for (const QChar ch : text)
        if (ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == QChar::LineSeparator
            || ch == QChar::ParagraphSeparator)
            return false;
    return true;
}

void PagePainter::paintText(const PlacedControl &placed)
{
    const ReportControl &c = *placed.control;
    const QRect &r = placed.rect;
    const QFont &font = m_report.deviceFontOf(&c, m_painter.device());
    const QColor color = qcolorOf(c.ForeColor);
    if (!m_haveColor || color != m_color) {
        m_painter.setPen(color);
        m_color = color;
        m_haveColor = true;
    }
    const Qt::LayoutDirection direction = readingDirection(c, placed.text);
    // A line of shaped letters on a PDF page with a text layer is drawn from its glyphs'
    // definitions whenever drawText would set it as one line: its outlines are not painted
    // anew, whether its marks reach out of its box or not.
    if (isPlainLine(placed.text, font)) {
        const bool layered = m_layer && hasShapedLetters(placed.text);
        const auto oneLine = [&] {
            return placed.ink != InkFit::Unknown || !c.CanGrow
                || m_report.shapedLines.line(&c, font, placed.text, direction).naturalWidth
                <= r.width();
        };
        if ((placed.ink != InkFit::Unknown && !placed.clipped) || (layered && oneLine())) {
            drawLine(c, r, direction, font, placed.text, placed.clipped);
            return;
        }
    }
    if (m_font != &font) {
        m_painter.setFont(font);
        m_font = &font;
    }
    // Tabs expand and the direction is forced, as a text option would set them. A text whose
    // marks all lie inside its box is not cut: the cut would take nothing away, and on a PDF
    // page each cut is a path and a saved state of its own. A text known to fit on one line is
    // set as one line, wrapping or not.
    int flags = int(alignmentOf(c.Alignment)) | Qt::AlignTop | Qt::TextExpandTabs
        | (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    if (c.CanGrow && placed.ink == InkFit::Unknown)
        flags |= Qt::TextWordWrap;
    if (placed.clipped) {
        m_painter.save();
        m_painter.setClipRect(r);
        drawText(QRectF(r), flags | Qt::TextDontClip, placed.text);
        m_painter.restore();
        forgetFontAndPen();
    } else {
        drawText(QRectF(r), placed.ink != InkFit::Unknown ? flags | Qt::TextDontClip : flags,
            placed.text);
    }
}

// A plain line set at the top of its box at the box's side, as drawText sets it, from its
// control's shaped line: the painter's font is neither changed nor looked up again, and a text
// set before (in the layout, or on an earlier page) is not shaped again.
void PagePainter::drawLine(const ReportControl &c, const QRect &box, Qt::LayoutDirection direction,
    const QFont &font, const QString &text, bool clipped)
{
    const ShapedLine &line = m_report.shapedLines.line(&c, font, text, direction);
    qreal offset = 0;
    if (c.Alignment == TextAlignment::Right)
        offset = box.width() - line.advance;
    else if (c.Alignment == TextAlignment::Center)
        offset = (box.width() - line.advance) / 2;
    const QPointF origin(box.x() + offset, box.y());
    if (!m_layer || !hasShapedLetters(text)) {
        for (const QGlyphRun &run : line.glyphs)
            m_painter.drawGlyphRun(origin, run);
        return;
    }
    // On a PDF page with a text layer: the glyphs drawn from their outlines, defined once in
    // the document, and the letters as typed in the layer, in the slots of the glyphs' runs.
    const QTransform toPage = m_painter.transform();
    std::optional<QRectF> clip;
    if (clipped)
        clip = toPage.mapRect(QRectF(box));
    else if (m_painter.hasClipping())
        clip = toPage.mapRect(m_painter.clipBoundingRect());
    m_layer->addGlyphs(line.glyphs, toPage.map(origin), m_color, clip);
    std::vector<TextRun> letters = line.runs(font, text, direction);
    for (TextRun &run : letters)
        run.baseline = toPage.map(run.baseline + origin);
    m_layer->add(letters);
}

// On a PDF page with a text layer, a text of shaped letters is painted as the outlines of its
// glyphs, set as drawText sets them, and its letters go to the layer as typed; any other text
// is painted as text.
void PagePainter::drawText(const QRectF &box, int flags, const QString &text)
{
    if (!m_layer || !hasShapedLetters(text)) {
        m_painter.drawText(box, flags, text);
        return;
    }
    const OutlinedText set = outlineText(*m_font, box, flags, text);
    m_painter.fillPath(set.outline, m_color);
    std::vector<TextRun> runs = set.runs;
    const QTransform toPage = m_painter.transform();
    for (TextRun &run : runs)
        run.baseline = toPage.map(run.baseline);
    m_layer->add(runs);
}

} // namespace

void paintReportPage(QPainter &painter, const LaidOutReport &report, int page, PdfTextLayer *layer)
{
    if (page < 0 || page >= report.pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PagePainter pagePainter(painter, report, layer);
    for (const PlacedControl &placed : report.pages[size_t(page)].controls)
        pagePainter.paint(placed);
    pagePainter.endRow();
    painter.restore();
}

} // namespace Brellin
