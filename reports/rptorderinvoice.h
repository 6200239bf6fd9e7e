#pragma once

#include "invoicereport.h"

namespace Brellin {

// rptOrderInvoice: one invoice, bound to the two-level single-invoice source (ParentCMD with
// its lines ChildCMD), with the total of the shown order from ProcessState.
class RptOrderInvoice final : public InvoiceReport {
public:
    // Built from the edition's design and set up at once.
    RptOrderInvoice();

    // The set-up steps, public so that each can be exercised alone.
    void bindLineFields();
    void bindOrderHeader();
    void bindInvoiceTotals();

protected:
    std::vector<std::function<void()>> steps() override;
};

// The process's one rptOrderInvoice: the existing object set up again, or a new one (set up
// as it is created).
RptOrderInvoice &fetchOrderInvoiceReport();
// The existing object, or nullptr.
RptOrderInvoice *orderInvoiceReport();
// Discards the object (after its preview closed); the next use creates a new one.
void discardOrderInvoiceReport();

} // namespace Brellin
