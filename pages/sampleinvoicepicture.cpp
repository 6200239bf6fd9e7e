/*
 * Draws a small sample invoice into a pixmap sized for the screen's pixel ratio. The painting
 * steps share one painter, one font and a running row position, so they depend on their order: the
 * heading creates the font that later steps alter, and the table leaves the row position from
 * which the total goes on. Horizontal places count from the leading edge and are mirrored for a
 * right-to-left edition.
 */
#include "sampleinvoicepicture.h"

#include "editions/edition.h"
#include "editions/pages_edition.h"

#include <QGuiApplication>
#include <QPainter>

namespace Brellin {

namespace {

// Paints the sample invoice on a pixmap: the sheet, its title and logo, the customer and the
// date, the table of lines and the total. Places are given from the leading edge; the
// Arabic sample mirrors them.
class SampleSheetPainter {
public:
    SampleSheetPainter(QPixmap &pixmap, QSize size)
        : m_painter(&pixmap), m_texts(PagesEdition::sampleInvoiceTexts()),
          m_rightToLeft(editionIsRightToLeft()), m_w(size.width()), m_h(size.height()),
          m_leading(m_rightToLeft ? Qt::AlignRight : Qt::AlignLeft),
          m_trailing(m_rightToLeft ? Qt::AlignLeft : Qt::AlignRight), m_textHeight(m_h * 0.07)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    void paint()
    {
        paintHeading();
        paintCustomerAndDate();
        paintLines();
        paintTotal();
    }

private:
    // Mirroring keeps the distance to the leading edge: with a sheet width of 400, a box at x 28
    // that is 40 wide goes to 400 - 28 - 40 = 332 and ends at 372, again 28 from the edge.
    QRectF place(qreal x, qreal y, qreal width, qreal height) const
    {
        return QRectF(m_rightToLeft ? m_w - x - width : x, y, width, height);
    }

    // The sheet of paper with the title and the logo box.
    void paintHeading()
    {
        const QRectF sheet(m_w * 0.03, m_h * 0.04, m_w * 0.94, m_h * 0.92);
        m_painter.setPen(QColor(0x80, 0x80, 0x80));
        m_painter.setBrush(Qt::white);
        m_painter.drawRect(sheet);

        m_font = m_painter.font();
        m_font.setPixelSize(qMax(7, int(m_h / 16)));
        m_font.setBold(true);
        m_painter.setFont(m_font);
        m_painter.setPen(QColor(0x00, 0x00, 0x80));
        m_painter.drawText(
            QRectF(sheet.left(), sheet.top() + m_h * 0.03, sheet.width(), m_h * 0.09),
            Qt::AlignCenter, m_texts.title);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(QColor(0x80, 0x00, 0x00));
        m_painter.drawRect(place(m_w * 0.07, m_h * 0.08, m_w * 0.1, m_h * 0.12));
    }

    void paintCustomerAndDate()
    {
        m_font.setPixelSize(qMax(6, int(m_h / 22)));
        m_font.setBold(false);
        m_painter.setFont(m_font);
        // The logo box left the painter with no pen, and text is drawn with the pen.
        m_painter.setPen(Qt::black);
        m_painter.drawText(place(m_w * 0.07, m_h * 0.24, m_w * 0.5, m_textHeight),
            m_leading | Qt::AlignVCenter,
            m_texts.customerCaption + QLatin1Char(' ') + m_texts.customer);
        m_painter.drawText(place(m_w * 0.6, m_h * 0.24, m_w * 0.33, m_textHeight),
            m_trailing | Qt::AlignVCenter, m_texts.dateCaption + QLatin1Char(' ') + m_texts.date);
    }

    // The headline row on its background, then the lines, each ruled off.
    void paintLines()
    {
        m_painter.fillRect(
            place(tableLeft(), m_top, tableWidth(), m_textHeight), QColor(0xd4, 0xd0, 0xc8));
        paintRow(m_texts.columns);
        for (const QList<QString> &line : m_texts.lines) {
            // For a height of 200 the text height is 14 and the headline starts at 72; the first
            // line then starts at 72 + 16.8 = 88.8 and its rule lies at 88.8 + 15.4 = 104.2,
            // midway in the gap before the next row.
            m_top += m_textHeight * 1.2;
            paintRow(line);
            m_painter.setPen(QColor(0xc0, 0xc0, 0xc0));
            m_painter.drawLine(QPointF(tableLeft(), m_top + m_textHeight * 1.1),
                QPointF(tableLeft() + tableWidth(), m_top + m_textHeight * 1.1));
            m_painter.setPen(Qt::black);
        }
    }

    void paintRow(const QList<QString> &cells)
    {
        // The shares add up to 1, so the columns fill the table; cells past the fourth are not
        // drawn.
        static const QList<qreal> columnShares { 0.46, 0.16, 0.18, 0.2 };
        qreal x = tableLeft();
        for (int c = 0; c < cells.size() && c < columnShares.size(); ++c) {
            const qreal width = tableWidth() * columnShares.at(c);
            m_painter.drawText(place(x + 3, m_top, width - 6, m_textHeight),
                (c == 0 ? m_leading : m_trailing) | Qt::AlignVCenter, cells.at(c));
            x += width;
        }
    }

    void paintTotal()
    {
        m_top += m_textHeight * 1.5;
        m_font.setBold(true);
        m_painter.setFont(m_font);
        m_painter.setPen(QColor(0x80, 0x00, 0x00));
        // Taking 3 off the width lines the total up with the last column, whose cells also end 3
        // short of the table's edge.
        m_painter.drawText(place(tableLeft(), m_top, tableWidth() - 3, m_textHeight),
            m_trailing | Qt::AlignVCenter, m_texts.totalCaption + QLatin1Char(' ') + m_texts.total);
    }

    qreal tableLeft() const { return m_w * 0.07; }
    qreal tableWidth() const { return m_w * 0.86; }

    // Members are initialised in the order declared here, and some need earlier ones: the
    // alignments use m_rightToLeft, while m_textHeight and m_top use m_h.
    QPainter m_painter;
    const PagesEdition::SampleInvoiceTexts m_texts;
    const bool m_rightToLeft;
    const qreal m_w;
    const qreal m_h;
    const Qt::Alignment m_leading;
    const Qt::Alignment m_trailing;
    const qreal m_textHeight;
    QFont m_font;
    qreal m_top = m_h * 0.36; // the top of the table row being painted
};

} // namespace

QPixmap sampleInvoicePicture(QSize size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    // Set before the painter starts, so that painting uses the units of size: 300 by 200 at a
    // ratio of 2 gives 600 by 400 pixels, still painted as 300 by 200.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(0xf0, 0xf0, 0xf0));
    SampleSheetPainter(pixmap, size).paint();
    return pixmap;
}

} // namespace Brellin
