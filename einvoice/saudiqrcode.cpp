/*
 * Picks five invoice fields, packs each as tag, length and UTF-8 bytes for the QR code, and takes
 * such a text apart again.
 */
#include "saudiqrcode.h"

#include "einvoicemodel.h"

#include "platform/core/failure.h"

#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace Brellin {

SaudiQrFields saudiQrFields(const EInvoice &invoice, const QString &vatNumber)
{
    SaudiQrFields fields;
    fields.sellerName = invoice.seller.name;
    fields.vatNumber = vatNumber;
    // The model has no time of day, so midnight UTC is given.
    fields.timeStamp = QDateTime(invoice.issueDate, QTime(0, 0), Qt::UTC).toString(Qt::ISODate);
    fields.total = centsText(invoice.totals.grandTotal);
    fields.vatTotal = centsText(invoice.totals.taxTotal);
    return fields;
}

QByteArray saudiQrText(const SaudiQrFields &fields)
{
    const QString values[]
        = { fields.sellerName, fields.vatNumber, fields.timeStamp, fields.total, fields.vatTotal };
    QByteArray tlv;
    for (int tag = 1; tag <= 5; ++tag) {
        const QByteArray value = values[tag - 1].toUtf8();
        // One byte holds the length, counted in UTF-8 bytes: a name of 130 Arabic letters takes
        // 260 and is refused.
        if (value.size() > 255)
            throw Failure(
                QStringLiteral("The QR code's field %1 is longer than 255 bytes.").arg(tag));
        tlv.append(char(tag));
        tlv.append(char(value.size()));
        tlv.append(value);
    }
    return tlv.toBase64();
}

SaudiQrFields parseSaudiQrText(const QByteArray &base64)
{
    const QByteArray tlv = QByteArray::fromBase64(base64.trimmed());
    QString values[6];
    for (qsizetype i = 0; i + 2 <= tlv.size();) {
        // Without quint8 a length above 127 would turn negative where char is signed.
        const int tag = quint8(tlv[i]);
        const int length = quint8(tlv[i + 1]);
        // A field cut short ends the reading; the fields before it are kept.
        if (i + 2 + length > tlv.size())
            break;
        if (tag >= 1 && tag <= 5)
            values[tag] = QString::fromUtf8(tlv.mid(i + 2, length));
        // Tags outside 1 to 5 are stepped over as well. Tag 4 with the value 1150.00 has length 7
        // and moves i by 9.
        i += 2 + length;
    }
    return { values[1], values[2], values[3], values[4], values[5] };
}

} // namespace Brellin
