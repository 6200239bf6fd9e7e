/*
 * Prepares one order's invoice, or the invoices of a company name, as a bound report and writes it
 * to a file. Each export opens its own connection; the prepare step then reads the source rows,
 * looks for values and parties that would spoil an invoice, stores the count in ProcessState and
 * binds the rows to a fetched report. The write step takes the invoice count back from
 * ProcessState, so it has to follow a prepare step in the same run.
 */
#include "invoiceexport.h"

#include "invoicediagnosis.h"
#include "invoicesources.h"
#include "rptinvoice.h"
#include "rptorderinvoice.h"

#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/data/providertypes.h"
#include "platform/data/sqldialect.h"
#include "state/processstate.h"

#include <limits>

namespace Brellin {

// Lines and freight come from two statements, and a part whose statement returns no row counts as
// 0. Lines of 100.50 with a freight of 12.25 give 112.75; without lines the result is 12.25.
double orderGrandTotal(Connection &connection, OrderNumber orderId)
{
    Recordset header;
    header.open(connection, connection.dialect().orderHeaderStatement(), { orderId });
    const double freight
        = header.recordCount() > 0 ? header.value(QStringLiteral("Freight")).toDouble() : 0.0;
    Recordset totals;
    totals.open(connection, connection.dialect().orderTotalStatement(), { orderId });
    const double lines
        = totals.recordCount() > 0 ? totals.value(QStringLiteral("OrderTotal")).toDouble() : 0.0;
    return lines + freight;
}

std::int32_t invoiceCountInRange(qint64 count)
{
    // Compared in 64 bits before the cast: 2147483647 passes, while 2147483648 throws instead of
    // being narrowed to a wrong count.
    if (count > std::numeric_limits<std::int32_t>::max())
        throw Failure(QStringLiteral("The report holds %1 invoices; at most %2 invoices can be "
                                     "counted in one report.")
                          .arg(count)
                          .arg(std::numeric_limits<std::int32_t>::max()));
    return std::int32_t(count);
}

// An order without source rows is no failure here: the count becomes 0 and the report is bound to
// an empty set, which the caller has to check.
InvoiceReport &prepareOrderInvoice(Connection &connection, OrderNumber orderId)
{
    Recordset source;
    // The grand total is read inside the same try, so a value that breaks the sum is also told by
    // its line and field.
    try {
        source = openSingleInvoiceSource(connection, orderId);
        ProcessState().ReportInvoiceCount = invoiceCountInRange(source.recordCount());
        ProcessState().OrderTotal = orderGrandTotal(connection, orderId);
    } catch (const Failure &failure) {
        // This call never returns, so the code below runs only with an opened source.
        rethrowNamingTheValue(orderValueFault(connection, orderId), failure);
    }
    // A Freight the engine reads but no amount can hold makes no invoice either.
    if (auto fault = freightFault(connection, orderId))
        throw *fault;
    // Fetched after the checks, so a refused order leaves the report object untouched.
    RptOrderInvoice &report = fetchOrderInvoiceReport();
    RecordsetRows rows(source, QStringLiteral("ParentCMD"));
    report.setDataSource(&rows);
    source.close();
    return report;
}

InvoiceReport &prepareCustomerInvoices(Connection &connection, const QString &companyName)
{
    Recordset source;
    try {
        source = openCustomerInvoicesSource(connection, companyName);
    } catch (const Failure &failure) {
        rethrowNamingTheValue(customerValueFault(connection, companyName), failure);
    }
    if (auto fault = customerFreightFault(connection, companyName))
        throw *fault;
    // Needed before the CustomerID is read below, which takes it from the current row.
    if (!source.hasCurrent())
        throw Failure(QStringLiteral("No customer has the company name '%1'.").arg(companyName));
    // An order without its sales person would be counted but not shown.
    if (auto fault = customerMissingSalesPersonFault(connection, companyName))
        throw *fault;
    // No orders window tells the key's type in a batch run, so it is taken from the source's own
    // field.
    const bool numeric = isNumericProviderType(source.fieldType(QStringLiteral("CustomerID")));
    Recordset count
        = openCustomerOrderCount(connection, source.value(QStringLiteral("CustomerID")), numeric);
    ProcessState().ReportInvoiceCount = invoiceCountInRange(count.recordCount());
    count.close();
    RptInvoice &report = fetchCustomerInvoicesReport();
    RecordsetRows rows(source, QString());
    report.setDataSource(&rows);
    source.close();
    return report;
}

void openInvoiceDatabase(Connection &connection, const QString &databaseFile)
{
    try {
        connection.open(databaseFile);
    } catch (const Failure &failure) {
        // The connection's description moves into the detail, followed on a new line by its own
        // detail if it has one; the main text names only the database.
        throw Failure(QStringLiteral("The database '") + ServerAddress::shown(databaseFile)
                + QStringLiteral("' cannot be opened."),
            failure.detail().isEmpty() ? failure.description()
                                       : failure.description() + u'\n' + failure.detail());
    }
}

namespace {

InvoiceBatchResult write(InvoiceReport &report, ExportFormat format, const QString &fileName,
    const std::optional<QPageSize> &pageSize)
{
    // Set before the export so that the pages are laid out to this size; without a value the
    // report keeps the size it has.
    if (pageSize)
        report.report().setPageSize(*pageSize);
    report.report().exportToFile(fileName, format);
    return { report.report().pages().pageCount(), ProcessState().ReportInvoiceCount };
}

} // namespace

InvoiceBatchResult exportOrderInvoice(const QString &databaseFile, OrderNumber orderId,
    ExportFormat format, const QString &fileName, const std::optional<QPageSize> &pageSize)
{
    Connection connection;
    openInvoiceDatabase(connection, databaseFile);
    InvoiceReport &report = prepareOrderInvoice(connection, orderId);
    // Zero invoices has two causes: the order exists but lacks its customer or sales person, which
    // is asked first, or there is no such order.
    if (ProcessState().ReportInvoiceCount == 0) {
        if (auto fault = missingPartyFault(connection, orderId))
            throw *fault;
        throw Failure(QStringLiteral("No order has the number %1.").arg(orderId));
    }
    return write(report, format, fileName, pageSize);
}

InvoiceBatchResult exportCustomerInvoices(const QString &databaseFile, const QString &companyName,
    ExportFormat format, const QString &fileName, const std::optional<QPageSize> &pageSize)
{
    Connection connection;
    openInvoiceDatabase(connection, databaseFile);
    // An unknown company name has already thrown in the prepare step, so no check for it is needed
    // here.
    return write(prepareCustomerInvoices(connection, companyName), format, fileName, pageSize);
}

} // namespace Brellin
