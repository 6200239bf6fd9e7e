#include "frmorders.h"

#include "reports/invoiceoutput.h"

#include <QLabel>

// Preview, print and export of the shown invoice or of all invoices of its customer.

namespace Brellin {

namespace {

OutputWindow outputWindowOf(frmOrders *window)
{
    OutputWindow output;
    output.openConnection = [window] { window->reconnectForOutput(); };
    output.customerIdIsNumeric = isTrue(window->customerIdIsNumeric);
    output.parent = window;
    return output;
}

} // namespace

void frmOrders::cmdPreview_Click()
{
    runOutputCommand(1, lblOrderID->text(), lblCustomerName->text(), outputWindowOf(this));
}

void frmOrders::cmdPrint_Click()
{
    runOutputCommand(2, lblOrderID->text(), lblCustomerName->text(), outputWindowOf(this));
}

void frmOrders::cmdExport_Click()
{
    runOutputCommand(3, lblOrderID->text(), lblCustomerName->text(), outputWindowOf(this));
}

} // namespace Brellin
