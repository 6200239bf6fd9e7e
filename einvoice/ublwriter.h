#pragma once

#include <QByteArray>

namespace Brellin {

struct EInvoice;

// The e-invoice as an OASIS UBL 2.1 Invoice, customised for EN 16931
// (urn:cen.eu:en16931:2017). UTF-8.
QByteArray ublXml(const EInvoice &invoice);

} // namespace Brellin
