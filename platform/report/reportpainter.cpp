#include "reportpainter.h"

#include "reportlayout.h"

#include <QPainter>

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

void paintReportPage(QPainter &painter, const LaidOutReport &report, int page)
{
    if (page < 0 || page >= report.pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const LaidOutPage &laid = report.pages[size_t(page)];
    const QFont *currentFont = nullptr;
    QColor currentColor;
    bool haveColor = false;
    // A row of texts taller than their boxes shares one cut across the page at the boxes' top
    // and bottom: each text's marks stay within its own box's width, so the shared cut takes
    // away what a cut at each box would, and the page carries one cut instead of one a text.
    bool inRow = false;
    QRect row;
    const auto endRow = [&] {
        if (!inRow)
            return;
        painter.restore();
        inRow = false;
        currentFont = nullptr; // restore() brought the earlier font back
        haveColor = false;
    };
    for (const PlacedControl &placed : laid.controls) {
        const ReportControl &c = *placed.control;
        const QRect &r = placed.rect;
        const bool isText = c.Kind == ControlKind::Label || c.Kind == ControlKind::TextBox
            || c.Kind == ControlKind::Function;
        if (isText && placed.text.isEmpty())
            continue;
        const bool sharesRow = isText && !placed.clipped
            && ((placed.ink == InkFit::WithinWidth && inRow && r.top() == row.top()
                    && r.bottom() == row.bottom())
                || (placed.ink == InkFit::InsideBox && inRow && r.top() >= row.top()
                    && r.bottom() <= row.bottom()));
        if (!sharesRow)
            endRow();
        if (isText && !placed.clipped && placed.ink == InkFit::WithinWidth && !inRow) {
            painter.save();
            row = QRect(0, r.top(), report.paperTwips.width(), r.height());
            painter.setClipRect(row);
            inRow = true;
        }
        switch (c.Kind) {
        case ControlKind::Shape:
            if (c.Back == BackStyle::Opaque)
                painter.fillRect(r, qcolorOf(c.BackColor));
            if (c.Border != BorderStyle::Transparent) {
                QPen pen(qcolorOf(c.ForeColor), 15, penStyleOf(c.Border));
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                haveColor = false;
            }
            break;
        case ControlKind::Line: {
            if (c.Border == BorderStyle::Transparent)
                break;
            // A hairline of one point, at the line's top edge (rules are laid out as height 0).
            QPen pen(qcolorOf(c.ForeColor), 15, penStyleOf(c.Border), Qt::FlatCap);
            painter.setPen(pen);
            if (r.height() <= r.width())
                painter.drawLine(
                    QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top()));
            else
                painter.drawLine(
                    QPointF(r.left(), r.top()), QPointF(r.left(), r.top() + r.height()));
            haveColor = false;
            break;
        }
        case ControlKind::Image:
            paintImage(painter, c, r);
            break;
        case ControlKind::Label:
        case ControlKind::TextBox:
        case ControlKind::Function: {
            const QFont &font = report.fontOf(&c);
            if (currentFont != &font) {
                painter.setFont(font);
                currentFont = &font;
            }
            const QColor color = qcolorOf(c.ForeColor);
            if (!haveColor || color != currentColor) {
                painter.setPen(color);
                currentColor = color;
                haveColor = true;
            }
            // Tabs expand and the direction is forced, as a text option would set them. A
            // text whose marks all lie inside its box is not cut: the cut would take nothing
            // away, and on a PDF page each cut is a path and a saved state of its own. A text
            // known to fit on one line is set as one line, wrapping or not.
            int flags = int(alignmentOf(c.Alignment)) | Qt::AlignTop | Qt::TextExpandTabs
                | (readingDirection(c, placed.text) == Qt::RightToLeft
                        ? Qt::TextForceRightToLeft
                        : Qt::TextForceLeftToRight);
            if (c.CanGrow && placed.ink == InkFit::Unknown)
                flags |= Qt::TextWordWrap;
            if (placed.clipped) {
                painter.save();
                painter.setClipRect(r);
                painter.drawText(QRectF(r), flags | Qt::TextDontClip, placed.text);
                painter.restore();
                currentFont = nullptr; // restore() brought the earlier font back
                haveColor = false;
            } else {
                painter.drawText(QRectF(r),
                    placed.ink != InkFit::Unknown ? flags | Qt::TextDontClip : flags, placed.text);
            }
            break;
        }
        }
    }
    endRow();
    painter.restore();
}

} // namespace Brellin
