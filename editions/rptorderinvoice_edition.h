#pragma once

#include "editions/rptcommon_edition.h"

namespace Brellin {

// The design of the single-invoice report rptOrderInvoice in the current edition.
const RptDesign &rptOrderInvoiceDesign();

} // namespace Brellin
