/*
 * Hands an output request of the orders window to runOutputCommand, together with the window's
 * captions and two callbacks. One callback connects by way of connect, which first lets the window
 * follow a replaced database file and ends the output with a Failure if it did; the other prepares
 * the shown invoice.
 */
#include "orderoutput.h"

#include "einvoice/einvoiceoutput.h"
#include "platform/core/failure.h"
#include "reports/invoiceoutput.h"
#include "state/processstate.h"

namespace Brellin {

namespace {

const QString kReplacedBeforeOutput
    = QStringLiteral("The database file was replaced, moved or deleted after the window read its "
                     "orders, so nothing was "
                     "output. The window has read the database path again.");

} // namespace

OrderOutput::OrderOutput(
    QWidget *window, std::function<bool()> followReplacedFile, std::function<void()> openConnection)
    : m_window(window), m_followReplacedFile(std::move(followReplacedFile)),
      m_openConnection(std::move(openConnection))
{
}

void OrderOutput::run(Kind kind, const QString &orderIdCaption, const QString &customerNameCaption,
    bool customerIdIsNumeric) const
{
    OutputWindow output;
    output.openConnection = [this] { connect(); };
    output.customerIdIsNumeric = customerIdIsNumeric;
    output.parent = m_window;
    // The e-invoice's QR code and export choices for the shown invoice.
    output.prepareCurrentInvoice = [kind](InvoiceReport &report) {
        // The order number is read from the process state when this callback runs, not when run
        // sets it up.
        return prepareShownInvoiceOutput(report, ProcessState().ReportOrderId, int(kind));
    };
    runOutputCommand(std::int16_t(kind), orderIdCaption, customerNameCaption, output);
}

void OrderOutput::connect() const
{
    if (m_followReplacedFile())
        throw Failure(kReplacedBeforeOutput);
    m_openConnection();
}

} // namespace Brellin
