/*
 * Sets up the report for one order and holds the process's single instance of it. Its source has
 * two levels, so customer and order fields both come from the order's row and only the product
 * lines and their sum name the child member. The invoice total is no bound field but text taken
 * from ProcessState during set-up, which makes the order of work matter: state first, then fetch,
 * then output.
 */
#include "rptorderinvoice.h"

#include "reportstyling.h"

#include "editions/rptorderinvoice_edition.h"
#include "platform/core/numberrules.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"

#include <memory>

namespace Brellin {

namespace {

std::unique_ptr<RptOrderInvoice> &instance()
{
    static std::unique_ptr<RptOrderInvoice> report;
    return report;
}

const QString kOrder = QStringLiteral("Section6");
const QString kTotals = QStringLiteral("Section7");

} // namespace

// Calls setUp here and not in the base class, where the steps of this class could not be reached
// yet.
RptOrderInvoice::RptOrderInvoice()
    : InvoiceReport(QStringLiteral("rptOrderInvoice"), rptOrderInvoiceDesign())
{
    setUp();
}

void RptOrderInvoice::bindLineFields()
{
    bindProductLines(report(), QStringLiteral("ChildCMD"));
}

// All seven fields stand on the top level of the source, so no DataMember is set. The customer and
// order blocks share one section here, which is why both shaded bands are switched in this step.
void RptOrderInvoice::bindOrderHeader()
{
    const std::pair<const char *, const char *> bindings[] = { { "CustID", "CustomerID" },
        { "CustName", "CompanyName" }, { "CustCity", "City" }, { "CustPhone", "Phone" },
        { "OrdID", "OrderID" }, { "OrdDate", "OrderDate" }, { "EmpName", "SalesName" } };
    for (const auto &[control, field] : bindings)
        report().control(kOrder, QString::fromLatin1(control)).DataField
            = QString::fromLatin1(field);
    styleBand(report(), kOrder, QStringLiteral("ProductShape"));
    styleBand(report(), kOrder, QStringLiteral("CustShape"));
    colourControls(report(), kOrder,
        { QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label3"),
            QStringLiteral("Label4"), QStringLiteral("Label5"), QStringLiteral("Label6") },
        InvoiceSettings().FieldsNameColor);
}

void RptOrderInvoice::bindInvoiceTotals()
{
    ReportControl &subTotal = report().control(kTotals, QStringLiteral("InvSubTotal"));
    subTotal.DataMember = QStringLiteral("ChildCMD");
    subTotal.DataField = QStringLiteral("Amount");
    report().control(kTotals, QStringLiteral("txtFreight")).DataField = QStringLiteral("Freight");
    // Written as fixed text, so it does not follow the bound rows. OrderTotal has to hold the
    // figure of the order being output before set-up runs, and a new order needs another set-up.
    report().control(kTotals, QStringLiteral("InvoiceTotal")).Caption
        = generalNumber(ProcessState().OrderTotal);
    colourControls(report(), kTotals,
        { QStringLiteral("Label14"), QStringLiteral("Label15"), QStringLiteral("Label16") },
        InvoiceSettings().TotalCaptionColor);
}

// The count line is a step of its own here, so a failure in it does not keep the invoice totals
// from being bound.
std::vector<std::function<void()>> RptOrderInvoice::steps()
{
    return {
        [this] { bindLineFields(); },
        [this] { stylePageNumber(report()); },
        [this] { styleHeader(report()); },
        [this] { styleCountLine(report()); },
        [this] { bindOrderHeader(); },
        [this] { bindInvoiceTotals(); },
        [this] { applyTitleFont(report()); },
    };
}

// Reusing the object still refreshes it: setUp rewrites the total, the count line and the styling
// from the current state. The reference is good until the report is discarded.
RptOrderInvoice &fetchOrderInvoiceReport()
{
    auto &report = instance();
    if (report)
        report->setUp();
    else
        report = std::make_unique<RptOrderInvoice>();
    return *report;
}

// Unlike the fetch, this neither creates a report nor runs its set-up, so it can be used to look
// at the current one without changing it.
RptOrderInvoice *orderInvoiceReport()
{
    return instance().get();
}

// After this the next fetch builds the report from its design again, instead of restyling the old
// object.
void discardOrderInvoiceReport()
{
    instance().reset();
}

} // namespace Brellin
