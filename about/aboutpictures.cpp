/*
 * Paints the pictures for the about and notice windows and holds two helpers for their fonts and
 * colours. Each picture starts from blankPicture, whose pixmap carries the device pixel ratio, so
 * the painting code works in the caller's logical size while the pixmap holds the extra pixels.
 * Captions and the table list are fetched from AboutEdition when a picture is drawn, and no state
 * is kept between calls.
 */
#include "aboutpictures.h"

#include "editions/about_edition.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace Brellin {

namespace {

// Pictures are drawn at the screen's pixel ratio so that they stay sharp.
QPixmap blankPicture(QSize size, const QColor &fill)
{
    // Without an application object the ratio is 1. At ratio 2 a 32 by 32 request gets 64 by 64
    // pixels, yet painters still draw in 32 by 32 units because the pixmap knows its ratio.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(fill);
    return pixmap;
}

} // namespace

// Text height is reckoned as line spacing times lines: for 8 lines in 100 pixels the font shrinks
// while the spacing is 13 (104) and stops at 12 (96). At 6 points the loop ends even if the lines
// still do not fit.
QFont fontFittingLines(QFont font, int lines, int height)
{
    // A font sized in pixels reports a point size of -1 and comes back unchanged.
    if (font.pointSizeF() <= 0)
        return font;
    while (font.pointSizeF() > 6.0 && QFontMetrics(font).lineSpacing() * lines > height)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

// The lowest byte is red, so 0x000080FF gives red 255, green 128 and blue 0; the top byte is
// ignored.
QColor colorFromPlatform(std::uint32_t value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QPixmap requiredTablesPicture(QSize size)
{
    using namespace AboutEdition;
    QPixmap pixmap = blankPicture(size, Qt::white);
    const QList<RequiredTable> tables = requiredTables();
    // Starting at 1 also keeps the divisor below above zero when there are no tables. Tables of 4,
    // 3 and 2 fields make 10 rows; in a picture 201 high each row gets 20 pixels and the font 14.
    int rowCount = 1; // headings
    for (const RequiredTable &table : tables)
        rowCount += int(table.fields.size());

    QPainter painter(&pixmap);
    const QRectF frame(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const qreal lineHeight = frame.height() / rowCount;
    QFont font = painter.font();
    font.setPixelSize(qMax(6, int(lineHeight * 0.7)));
    painter.setFont(font);
    const qreal split = frame.width() * 0.45;
    const QColor gridColour(0x80, 0x80, 0x80);

    // Headings on a grey band.
    const QRectF headings(frame.left(), frame.top(), frame.width(), lineHeight);
    painter.fillRect(headings, QColor(0xd4, 0xd0, 0xc8));
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(headings.left(), headings.top(), split, lineHeight), Qt::AlignCenter,
        tableNameHeading());
    painter.drawText(
        QRectF(headings.left() + split, headings.top(), frame.width() - split, lineHeight),
        Qt::AlignCenter, fieldNameHeading());
    painter.setFont(font);

    // One block per table: its name on the left, a field per line on the right.
    qreal top = headings.bottom();
    for (const RequiredTable &table : tables) {
        const qreal blockHeight = lineHeight * table.fields.size();
        painter.setPen(gridColour);
        painter.drawLine(QPointF(frame.left(), top), QPointF(frame.right(), top));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(frame.left() + 2, top, split - 4, blockHeight),
            Qt::AlignLeft | Qt::AlignVCenter, table.table);
        for (int i = 0; i < table.fields.size(); ++i) {
            painter.drawText(QRectF(frame.left() + split + 3, top + i * lineHeight,
                                 frame.width() - split - 5, lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, table.fields.at(i));
        }
        top += blockHeight;
    }
    painter.setPen(gridColour);
    painter.drawLine(
        QPointF(frame.left() + split, frame.top()), QPointF(frame.left() + split, frame.bottom()));
    // The outline comes last so that it covers the ends of the grey grid lines.
    painter.setPen(Qt::black);
    painter.drawRect(frame);
    return pixmap;
}

QPixmap controlIconPicture(QSize size)
{
    QPixmap pixmap = blankPicture(size, Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    // A sheet with a folded corner, a title band, ruled lines and a total box.
    const qreal fold = w * 0.22;
    QPainterPath sheet;
    sheet.moveTo(w * 0.15, h * 0.06);
    sheet.lineTo(w * 0.85 - fold, h * 0.06);
    // The fold is taken from the width in both directions, so the cut stays at 45 degrees even
    // when the picture is not square.
    sheet.lineTo(w * 0.85, h * 0.06 + fold);
    sheet.lineTo(w * 0.85, h * 0.94);
    sheet.lineTo(w * 0.15, h * 0.94);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(0x40, 0x00, 0x00), qMax(1.0, w / 32)));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00, 0x00, 0x80));
    painter.drawRect(QRectF(w * 0.24, h * 0.18, w * 0.36, h * 0.08));
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    for (int i = 0; i < 4; ++i)
        painter.drawRect(QRectF(w * 0.24, h * (0.36 + i * 0.11), w * 0.52, h * 0.04));
    painter.setBrush(QColor(0x80, 0x00, 0x00));
    painter.drawRect(QRectF(w * 0.52, h * 0.80, w * 0.24, h * 0.07));
    return pixmap;
}

QPixmap okPicture(QSize size)
{
    QPixmap pixmap = blankPicture(size, Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setBold(true);
    // Whole-number arithmetic: a face 20 pixels high gets 12-pixel letters, and very low ones stop
    // at 6.
    font.setPixelSize(qMax(6, size.height() * 3 / 5));
    painter.setFont(font);
    painter.setPen(colorFromPlatform(AboutEdition::noticeForeColor));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, AboutEdition::okCaption());
    return pixmap;
}

} // namespace Brellin
