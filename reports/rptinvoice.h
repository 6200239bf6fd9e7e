#pragma once

#include "invoicereport.h"

namespace Brellin {

// rptInvoice: all invoices of a customer, bound to the three-level customer source (the
// customers, their orders rstOrders, the orders' lines rstOrderDetails), with per-order and
// grand totals.
class RptInvoice final : public InvoiceReport {
public:
    // Built from the edition's design and set up at once.
    RptInvoice();

    // The set-up steps, public so that each can be exercised alone.
    void bindLineFields();
    void bindReportTotals();
    void bindOrderHeader();
    void bindOrderTotals();
    void bindCustomerHeader();

protected:
    std::vector<std::function<void()>> steps() override;
};

// The process's one rptInvoice: the existing object set up again, or a new one.
RptInvoice &fetchCustomerInvoicesReport();
// The existing object, or nullptr.
RptInvoice *customerInvoicesReport();
// Discards the object (after its preview closed).
void discardCustomerInvoicesReport();

} // namespace Brellin
