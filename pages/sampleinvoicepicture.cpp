#include "sampleinvoicepicture.h"

#include "editions/edition.h"
#include "editions/pages_edition.h"

#include <QGuiApplication>
#include <QPainter>

namespace Brellin {

QPixmap sampleInvoicePicture(QSize size)
{
    const PagesEdition::SampleInvoiceTexts texts = PagesEdition::sampleInvoiceTexts();
    const bool rightToLeft = editionIsRightToLeft();
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(0xf0, 0xf0, 0xf0));

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // Places are given from the leading edge; the Arabic sample mirrors them.
    auto place = [&](qreal x, qreal y, qreal width, qreal height) {
        return QRectF(rightToLeft ? w - x - width : x, y, width, height);
    };
    const Qt::Alignment leading = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment trailing = rightToLeft ? Qt::AlignLeft : Qt::AlignRight;

    // The sheet of paper.
    const QRectF sheet(w * 0.03, h * 0.04, w * 0.94, h * 0.92);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);

    QFont font = painter.font();
    font.setPixelSize(qMax(7, int(h / 16)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x00, 0x00, 0x80));
    painter.drawText(QRectF(sheet.left(), sheet.top() + h * 0.03, sheet.width(), h * 0.09),
        Qt::AlignCenter, texts.title);
    // The logo box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x80, 0x00, 0x00));
    painter.drawRect(place(w * 0.07, h * 0.08, w * 0.1, h * 0.12));

    font.setPixelSize(qMax(6, int(h / 22)));
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const qreal textHeight = h * 0.07;
    painter.drawText(place(w * 0.07, h * 0.24, w * 0.5, textHeight), leading | Qt::AlignVCenter,
        texts.customerCaption + QLatin1Char(' ') + texts.customer);
    painter.drawText(place(w * 0.6, h * 0.24, w * 0.33, textHeight), trailing | Qt::AlignVCenter,
        texts.dateCaption + QLatin1Char(' ') + texts.date);

    // The headline row on its background, then the lines.
    const qreal tableLeft = w * 0.07;
    const qreal tableWidth = w * 0.86;
    const QList<qreal> columnShares { 0.46, 0.16, 0.18, 0.2 };
    qreal top = h * 0.36;
    painter.fillRect(place(tableLeft, top, tableWidth, textHeight), QColor(0xd4, 0xd0, 0xc8));
    auto drawRow = [&](const QList<QString> &cells, qreal rowTop) {
        qreal x = tableLeft;
        for (int c = 0; c < cells.size() && c < columnShares.size(); ++c) {
            const qreal width = tableWidth * columnShares.at(c);
            painter.drawText(place(x + 3, rowTop, width - 6, textHeight),
                (c == 0 ? leading : trailing) | Qt::AlignVCenter, cells.at(c));
            x += width;
        }
    };
    drawRow(texts.columns, top);
    for (const QList<QString> &line : texts.lines) {
        top += textHeight * 1.2;
        drawRow(line, top);
        painter.setPen(QColor(0xc0, 0xc0, 0xc0));
        painter.drawLine(QPointF(tableLeft, top + textHeight * 1.1),
            QPointF(tableLeft + tableWidth, top + textHeight * 1.1));
        painter.setPen(Qt::black);
    }
    top += textHeight * 1.5;
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x80, 0x00, 0x00));
    painter.drawText(place(tableLeft, top, tableWidth - 3, textHeight), trailing | Qt::AlignVCenter,
        texts.totalCaption + QLatin1Char(' ') + texts.total);
    return pixmap;
}

} // namespace Brellin
