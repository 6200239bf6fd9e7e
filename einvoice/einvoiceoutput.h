#pragma once

#include "platform/core/numberrules.h"

#include <memory>

namespace Brellin {

class InvoiceReport;

// What the orders window's output of the shown invoice adds to the bound single-invoice
// report, for as long as the holder it returns lives: the Saudi QR code when the settings ask
// for it (the output is refused with the e-invoice's message when the invoice cannot make
// one), and for an export (output kind 3) the export dialog's choices "Factur-X PDF",
// "E-invoice XML (CII)" and "E-invoice XML (UBL)", made from the shared connection and the
// settings in force when the user chooses them.
std::shared_ptr<void> prepareShownInvoiceOutput(
    InvoiceReport &report, OrderNumber orderId, int outputKind);

} // namespace Brellin
