#pragma once

#include <QPixmap>
#include <QSize>

namespace Brellin {

// The illustration of a finished invoice on the InvoiceFile page, in the edition's language
// and reading direction.
QPixmap sampleInvoicePicture(QSize size);

} // namespace Brellin
