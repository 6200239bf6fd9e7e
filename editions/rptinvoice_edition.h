#pragma once

#include "editions/rptcommon_edition.h"

namespace Brellin {

// The design of the customer invoices report rptInvoice in the current edition.
const RptDesign &rptInvoiceDesign();

} // namespace Brellin
