#pragma once

#include "platform/core/numberrules.h"
#include "platform/report/reportexport.h"

#include <QPageSize>
#include <QString>

#include <optional>

namespace Brellin {

class Connection;
class InvoiceReport;

// The batch path of the invoice reports: one invoice, or all invoices of a company name,
// from a database file to a file, with whatever InvoiceSettings hold. No window is shown.

// What a batch output made: the pages written and the invoices they hold.
struct InvoiceBatchResult {
    int pages = 0;
    int invoices = 0;
};

// Opens the database of a run without a window: a file that cannot be opened is named with the
// cause the connection tells; a server address is named with its password masked.
void openInvoiceDatabase(Connection &connection, const QString &databaseFile);

// The grand total of an order as the orders window computes it: its lines, each kept to four
// decimals, plus its freight (the freight alone when the order has no lines).
double orderGrandTotal(Connection &connection, OrderNumber orderId);

// The invoice count for a report, refused with a message naming it when it does not fit the
// 32 bits the count line is kept in.
std::int32_t invoiceCountInRange(qint64 count);

// Sets up rptOrderInvoice for the order and binds it (count and total in ProcessState);
// throws Failure.
InvoiceReport &prepareOrderInvoice(Connection &connection, OrderNumber orderId);
// Sets up rptInvoice for the company name and binds it; throws Failure when no customer has
// that name.
InvoiceReport &prepareCustomerInvoices(Connection &connection, const QString &companyName);

InvoiceBatchResult exportOrderInvoice(const QString &databaseFile, OrderNumber orderId,
    ExportFormat format, const QString &fileName,
    const std::optional<QPageSize> &pageSize = std::nullopt);
InvoiceBatchResult exportCustomerInvoices(const QString &databaseFile, const QString &companyName,
    ExportFormat format, const QString &fileName,
    const std::optional<QPageSize> &pageSize = std::nullopt);

} // namespace Brellin
