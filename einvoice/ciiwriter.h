#pragma once

#include <QByteArray>

namespace Brellin {

struct EInvoice;

// The e-invoice as a UN/CEFACT Cross Industry Invoice (D16B), the XML of Factur-X and
// ZUGFeRD, in their EN 16931 profile (guideline urn:cen.eu:en16931:2017). UTF-8.
QByteArray ciiXml(const EInvoice &invoice);

} // namespace Brellin
