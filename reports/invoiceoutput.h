#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace Brellin {

// What the report output takes from the orders window: its connect step (which replaces
// ProcessState.Connection and shows its own message when the file cannot be opened), whether
// the database's customer keys are numeric, and the window to put dialogs over.
class InvoiceReport;

struct OutputWindow {
    std::function<void()> openConnection;
    // What the output of the current invoice adds to the bound report for as long as the
    // output runs (the e-invoice's QR code, its export choices); the holder it returns is
    // released when the output ends. Empty: nothing.
    std::function<std::shared_ptr<void>(InvoiceReport &report)> prepareCurrentInvoice;
    bool customerIdIsNumeric = false;
    QWidget *parent = nullptr;
};

// The click of cmdPreview (kind 1), cmdPrint (2) or cmdExport (3): takes the shown order's
// number and customer name into ProcessState, asks in frmChoice for the current invoice or all
// invoices of the customer and runs that output. An order number beyond the range of the
// order number column is refused with a message naming it and the range.
void runOutputCommand(std::int16_t outputKind, const QString &orderIdCaption,
    const QString &customerNameCaption, const OutputWindow &window);

// The two outputs, framed by the notice window before and the credits window after. Any
// failure restores the pointer, shows its description and skips the credits window; a print
// or export dialog that the user cancels ends the output quietly.
void outputCurrentInvoice(const OutputWindow &window);
void outputCustomerInvoices(const OutputWindow &window);

// True while an output runs, from its notice window to its credits window: the busy pointer
// it sets stays until the output gives way to the user, so a window activated meanwhile (the
// orders window, when the notice window closes) leaves the pointer alone.
bool outputInProgress();

} // namespace Brellin
