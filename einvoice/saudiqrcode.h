#pragma once

#include <QByteArray>
#include <QString>

namespace Brellin {

struct EInvoice;

// The QR code of a Saudi simplified tax invoice (its first phase): the base64 text of five
// TLV fields (a tag byte, a length byte, the UTF-8 value): 1 the seller's name, 2 its VAT
// number, 3 the invoice's time stamp (ISO 8601), 4 the total with VAT, 5 the VAT total.
// The cryptographic stamp of the second phase is not part of it.
struct SaudiQrFields {
    QString sellerName;
    QString vatNumber; // the 15 digits
    QString timeStamp; // 2024-01-31T00:00:00Z
    QString total; // 1150.00
    QString vatTotal; // 150.00
};

SaudiQrFields saudiQrFields(const EInvoice &invoice, const QString &vatNumber);
// The base64 text the QR code holds; throws Failure when a field is longer than 255 bytes.
QByteArray saudiQrText(const SaudiQrFields &fields);
// The fields of such a text, for checking one read back; empty fields when it is none.
SaudiQrFields parseSaudiQrText(const QByteArray &base64);

} // namespace Brellin
