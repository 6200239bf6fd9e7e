#pragma once

#include "editions/rptcommon_edition.h"

namespace Brellin {

// The design of the single-invoice report rptOrderInvoice in the current edition.
const RptDesign &rptOrderInvoiceDesign();

} // namespace Brellin

namespace Brellin {

// The captions of the rows an e-invoice adds under the invoice total of rptOrderInvoice: the
// VAT at its rate (%1, the rate in percent) and the total including VAT.
QString eInvoiceVatCaption();
QString eInvoiceGrossCaption();

} // namespace Brellin
