#include "frmorders.h"

// Preview, print and export of the shown invoice or of all invoices of its customer.

namespace Brellin {

void frmOrders::cmdPreview_Click() { }
void frmOrders::cmdPrint_Click() { }
void frmOrders::cmdExport_Click() { }
void frmOrders::outputCurrentInvoice() { }
void frmOrders::outputCustomerInvoices() { }

} // namespace Brellin
