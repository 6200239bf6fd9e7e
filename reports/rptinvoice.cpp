/*
 * Sets up the report that covers all orders of a customer and keeps the single instance the
 * process uses. The binding steps tie each section to a level of the customer source: lines in the
 * detail, order fields and order totals in the order sections, customer fields in the customer
 * header, grand totals in the report footer. Callers fetch the instance, which creates it or runs
 * its set-up again, and discard it when they are done.
 */
#include "rptinvoice.h"

#include "reportstyling.h"

#include "editions/rptinvoice_edition.h"
#include "state/invoicesettings.h"

#include <memory>

namespace Brellin {

namespace {

// The holder is created on first use and returned by reference, so the functions below can fill,
// read and empty the same pointer.
std::unique_ptr<RptInvoice> &instance()
{
    static std::unique_ptr<RptInvoice> report;
    return report;
}

const QString kOrder = QStringLiteral("Section6");
const QString kOrderTotals = QStringLiteral("Section7");
const QString kCustomer = QStringLiteral("Section8");
const QString kReportFooter = QStringLiteral("Section5");

} // namespace

// At this point the base part is complete and the virtual call inside setUp reaches the steps() of
// this class, which the base constructor could not do.
RptInvoice::RptInvoice() : InvoiceReport(QStringLiteral("rptInvoice"), rptInvoiceDesign())
{
    setUp();
}

void RptInvoice::bindLineFields()
{
    bindProductLines(report(), QStringLiteral("rstOrderDetails"));
}

// The two totals use different levels. Amount belongs to the lines, while Freight is read at order
// level, where it stands once per order; an order with three lines therefore does not bring its
// freight in three times.
void RptInvoice::bindReportTotals()
{
    ReportControl &price = report().control(kReportFooter, QStringLiteral("TotalPrice"));
    price.DataMember = QStringLiteral("rstOrderDetails");
    price.DataField = QStringLiteral("Amount");
    ReportControl &freight = report().control(kReportFooter, QStringLiteral("TotalFreight"));
    freight.DataMember = QStringLiteral("rstOrders");
    freight.DataField = QStringLiteral("Freight");
    // Follows the bindings on purpose of order: if the count line throws, both totals are already
    // bound and only the caption colours are missed.
    styleCountLine(report());
    colourControls(report(), kReportFooter,
        { QStringLiteral("Label16"), QStringLiteral("Label17") },
        InvoiceSettings().TotalCaptionColor);
}

void RptInvoice::bindOrderHeader()
{
    const QStringList controls
        = { QStringLiteral("OrdID"), QStringLiteral("OrdDate"), QStringLiteral("EmpName") };
    const QStringList fields
        = { QStringLiteral("OrderID"), QStringLiteral("OrderDate"), QStringLiteral("SalesName") };
    for (const QString &name : controls)
        report().control(kOrder, name).DataMember = QStringLiteral("rstOrders");
    // The two lists are paired by index, so they must keep the same length and order: index 2
    // binds EmpName to SalesName.
    for (qsizetype i = 0; i < controls.size(); ++i)
        report().control(kOrder, controls[i]).DataField = fields[i];
    styleBand(report(), kOrder, QStringLiteral("ProductShape"));
    colourControls(report(), kOrder,
        { QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label3"),
            QStringLiteral("Label4"), QStringLiteral("Label5"), QStringLiteral("Label6") },
        InvoiceSettings().FieldsNameColor);
}

// Uses the same members and fields as the grand totals, but in the order's own footer section.
void RptInvoice::bindOrderTotals()
{
    ReportControl &subTotal = report().control(kOrderTotals, QStringLiteral("InvSubTotal"));
    subTotal.DataMember = QStringLiteral("rstOrderDetails");
    subTotal.DataField = QStringLiteral("Amount");
    ReportControl &freight = report().control(kOrderTotals, QStringLiteral("txtFreight"));
    freight.DataMember = QStringLiteral("rstOrders");
    freight.DataField = QStringLiteral("Freight");
    colourControls(report(), kOrderTotals, { QStringLiteral("Label14"), QStringLiteral("Label15") },
        InvoiceSettings().TotalCaptionColor);
}

// Sets no DataMember, unlike the order and line bindings: the customer fields sit on the top level
// of the source, and only the nested levels are named.
void RptInvoice::bindCustomerHeader()
{
    const std::pair<const char *, const char *> bindings[] = { { "CustID", "CustomerID" },
        { "CustName", "CompanyName" }, { "CustCity", "City" }, { "CustPhone", "Phone" } };
    for (const auto &[control, field] : bindings)
        report().control(kCustomer, QString::fromLatin1(control)).DataField
            = QString::fromLatin1(field);
    styleBand(report(), kCustomer, QStringLiteral("CustShape"));
}

// The functions capture this, so they must not outlive the report; setUp uses them up within its
// own loop. The colours and captions are read from the settings when a function runs, not when the
// list is built.
std::vector<std::function<void()>> RptInvoice::steps()
{
    return {
        [this] { bindLineFields(); },
        [this] { stylePageNumber(report()); },
        [this] { styleHeader(report()); },
        [this] { bindReportTotals(); },
        [this] { bindOrderHeader(); },
        [this] { bindOrderTotals(); },
        [this] { bindCustomerHeader(); },
        [this] { applyTitleFont(report()); },
    };
}

// An existing report goes through setUp again, so settings and the invoice count changed since the
// last output take effect. If building a new one throws, the holder stays empty and the next call
// tries again.
RptInvoice &fetchCustomerInvoicesReport()
{
    auto &report = instance();
    if (report)
        report->setUp();
    else
        report = std::make_unique<RptInvoice>();
    return *report;
}

RptInvoice *customerInvoicesReport()
{
    return instance().get();
}

// Destroys the report, so references and pointers obtained from the two functions above become
// invalid. Calling it with no report present does nothing.
void discardCustomerInvoicesReport()
{
    instance().reset();
}

} // namespace Brellin
