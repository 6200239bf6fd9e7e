#include "invoiceoutput.h"
#include "invoicediagnosis.h"

#include "frmchoice.h"
#include "invoiceexport.h"
#include "invoicesources.h"
#include "rptinvoice.h"
#include "rptorderinvoice.h"

#include "about/aboutwindows.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/data/connection.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progressscope.h"
#include "state/processstate.h"

#include <QLocale>

#include <exception>
#include <optional>

namespace Brellin {

namespace {

bool g_outputInProgress = false;

// Marks an output as running for its lifetime.
class OutputInProgress {
public:
    OutputInProgress() : m_outer(g_outputInProgress) { g_outputInProgress = true; }
    ~OutputInProgress() { g_outputInProgress = m_outer; }
    OutputInProgress(const OutputInProgress &) = delete;
    OutputInProgress &operator=(const OutputInProgress &) = delete;

private:
    bool m_outer;
};

// The framing common to both outputs: notice, busy pointer, fresh connection, then the
// output's own steps; the credits window when they ended normally.
void runOutput(const OutputWindow &window, const std::function<bool()> &steps)
{
    const OutputInProgress running;
    try {
        showNoticeWindow();
        interaction().setPointer(Pointer::Busy);
        interaction().processEvents();
        if (window.openConnection)
            window.openConnection();
        if (!steps())
            return; // the user cancelled the print or export dialog
        showCreditsWindow();
    } catch (const Failure &failure) {
        interaction().setPointer(Pointer::Default);
        showMessage(window.parent, failure.description(), {}, failure.detail());
    } catch (const std::exception &e) {
        interaction().setPointer(Pointer::Default);
        showMessage(window.parent, QString::fromUtf8(e.what()));
    }
}

// Previews, prints or exports a set-up report by the output kind; false when the user
// cancelled a dialog or the report engine reported an error of its own.
bool produce(InvoiceReport &report, const std::function<void()> &discard)
{
    // The pages are laid out under the output's busy pointer; the normal one comes back
    // when the user has the preview window or a dialog in front of him. Laying out a long
    // report shows progress; Cancel there ends the output quietly.
    const int kind = ProcessState().OutputKind;
    try {
        if (kind == 1) {
            report.report().refresh();
        } else if (kind == 2 || kind == 3) {
            try {
                report.report().pages();
            } catch (const Failure &) {
                // Reported by the report itself when it prints or exports.
            }
        }
    } catch (const ProgressCancelled &) {
        interaction().setPointer(Pointer::Default);
        if (kind == 1)
            discard();
        return false;
    }
    switch (kind) {
    case 1:
        interaction().setPointer(Pointer::Default);
        report.report().show();
        interaction().setPointer(Pointer::Default);
        // A preview's report object goes with its window.
        discard();
        return true;
    case 2:
        interaction().setPointer(Pointer::Default);
        return report.report().printReport(true) == Report::Outcome::Done;
    case 3:
        interaction().setPointer(Pointer::Default);
        return report.report().exportReport() == Report::Outcome::Done;
    default:
        return true;
    }
}

// The leading number of the order number label, which shows it in the general number form
// with the system's decimal point and digits.
double orderNumberOf(const QString &caption)
{
    QString text = caption;
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(point, QStringLiteral("."));
    for (QChar &c : text)
        if (c.unicode() > 0x7F && c.digitValue() >= 0)
            c = QChar(u'0' + c.digitValue());
    return leadingNumber(text);
}

} // namespace

bool outputInProgress()
{
    return g_outputInProgress;
}

void runOutputCommand(std::int16_t outputKind, const QString &orderIdCaption,
    const QString &customerNameCaption, const OutputWindow &window)
{
    const double number = orderNumberOf(orderIdCaption);
    const std::optional<OrderNumber> orderId = toOrderNumber(number);
    if (!orderId) {
        showMessage(window.parent, orderNumberRangeMessage(number));
        return;
    }
    ProcessState().ReportOrderId = *orderId;
    ProcessState().CustomerName = customerNameCaption;
    ProcessState().OutputKind = outputKind;
    const int choice = askOutputChoice(window.parent);
    if (choice == 1)
        outputCurrentInvoice(window);
    else if (choice == 2)
        outputCustomerInvoices(window);
}

void outputCurrentInvoice(const OutputWindow &window)
{
    runOutput(window, [&window] {
        Connection &connection = sharedConnection();
        Recordset source;
        try {
            source = openSingleInvoiceSource(connection, ProcessState().ReportOrderId);
        } catch (const Failure &failure) {
            rethrowNamingTheValue(
                orderValueFault(connection, ProcessState().ReportOrderId), failure);
        }
        // A Freight the engine reads but no amount can hold makes no invoice either.
        if (auto fault = freightFault(connection, ProcessState().ReportOrderId))
            throw *fault;
        // An order left out of its invoice for a missing customer or sales person says so; one
        // that is gone altogether gives an empty invoice.
        if (source.recordCount() == 0)
            if (auto fault = missingPartyFault(connection, ProcessState().ReportOrderId))
                throw *fault;
        ProcessState().ReportInvoiceCount = invoiceCountInRange(source.recordCount());
        RptOrderInvoice &report = fetchOrderInvoiceReport();
        {
            RecordsetRows rows(source, QStringLiteral("ParentCMD"));
            report.setDataSource(&rows);
        }
        // Released before a preview discards the report object.
        std::shared_ptr<void> added = window.prepareCurrentInvoice && source.recordCount() > 0
            ? window.prepareCurrentInvoice(report)
            : nullptr;
        const bool done = produce(report, [&added] {
            added.reset();
            discardOrderInvoiceReport();
        });
        source.close();
        return done;
    });
}

void outputCustomerInvoices(const OutputWindow &window)
{
    runOutput(window, [&window] {
        Connection &connection = sharedConnection();
        Recordset source;
        try {
            source = openCustomerInvoicesSource(connection, ProcessState().CustomerName);
        } catch (const Failure &failure) {
            rethrowNamingTheValue(
                customerValueFault(connection, ProcessState().CustomerName), failure);
        }
        if (auto fault = customerFreightFault(connection, ProcessState().CustomerName))
            throw *fault;
        // No customer of the shown name: the shown order's customer may be missing altogether.
        if (!source.hasCurrent())
            if (auto fault = missingPartyFault(connection, ProcessState().ReportOrderId))
                throw *fault;
        // An order of the customer without its sales person would be counted but not shown.
        if (auto fault = customerMissingSalesPersonFault(connection, ProcessState().CustomerName))
            throw *fault;
        {
            // The orders of the first customer of that name: its CustomerID, as the database
            // keeps it.
            Recordset count = openCustomerOrderCount(
                connection, source.value(QStringLiteral("CustomerID")), window.customerIdIsNumeric);
            ProcessState().ReportInvoiceCount = invoiceCountInRange(count.recordCount());
            count.close();
        }
        RptInvoice &report = fetchCustomerInvoicesReport();
        {
            RecordsetRows rows(source, QString());
            report.setDataSource(&rows);
        }
        const bool done = produce(report, discardCustomerInvoicesReport);
        source.close();
        return done;
    });
}

} // namespace Brellin
