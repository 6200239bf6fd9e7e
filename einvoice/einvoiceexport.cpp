/*
 * Produces the e-invoice output of orders: XML bytes, XML files, or the printed invoice with the
 * e-invoice parts added. The routes that start from an order go through orderEInvoice(), which
 * reads its figures and lets makeEInvoice() check them and build the model, throwing when the
 * order is refused. The batch functions do this for all their orders before they write the first
 * file. The XML batch works on the caller's connection, while the two report functions open their
 * own from a database file name.
 */
#include "einvoiceexport.h"

#include "ciiwriter.h"
#include "einvoicemodel.h"
#include "einvoicereport.h"
#include "orderfigures.h"
#include "ublwriter.h"

#include "platform/data/connection.h"
#include "reports/invoicereport.h"
#include "state/processstate.h"

#include "platform/core/failure.h"

#include <QDir>
#include <QSaveFile>

namespace Brellin {

EInvoice orderEInvoice(Connection &connection, OrderNumber orderId, const EInvoiceTerms &terms)
{
    OrderFigures figures;
    try {
        figures = readOrderFigures(connection, orderId);
    } catch (const Failure &failure) {
        // The source computes the line amounts in the currency type, which has a range.
        if (failure.description() == u"Overflow")
            throw Failure(refusalPrefix(orderId)
                + QStringLiteral("its amounts are beyond the range of an amount."));
        // Other failures go on unchanged; only the overflow is reworded, so that it names the
        // order like the refusals of makeEInvoice().
        throw;
    }
    return makeEInvoice(figures, terms);
}

QByteArray eInvoiceXml(const EInvoice &invoice, EInvoiceSyntax syntax)
{
    return syntax == EInvoiceSyntax::Cii ? ciiXml(invoice) : ublXml(invoice);
}

void writeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // The order of the conditions counts: commit() runs only after a complete write. On a failure
    // before it, the destructor of QSaveFile discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("Cannot write the file '") + fileName + QStringLiteral("': ")
            + file.errorString());
}

EInvoiceFiles writeCustomerEInvoices(Connection &connection, const QString &companyName,
    const EInvoiceTerms &terms, EInvoiceSyntax syntax, const QString &folder)
{
    // Holds the XML of the whole run in memory, so a refusal in this loop comes before any write.
    // A write that fails later leaves the files already written in place.
    std::vector<std::pair<QString, QByteArray>> made;
    for (const OrderNumber orderId : customerOrderNumbers(connection, companyName))
        made.emplace_back(QDir(folder).filePath(QString::number(orderId) + QStringLiteral(".xml")),
            eInvoiceXml(orderEInvoice(connection, orderId, terms), syntax));
    EInvoiceFiles files;
    for (const auto &[name, bytes] : made) {
        writeWholeFile(name, bytes);
        files.files.push_back(name);
    }
    return files;
}

namespace {

InvoiceBatchResult writeDecorated(Connection &connection, const EInvoice &invoice,
    OrderNumber orderId, EInvoiceReportScope::Parts parts, ExportFormat format,
    const QString &fileName, const std::optional<QPageSize> &pageSize)
{
    InvoiceReport &report = prepareOrderInvoice(connection, orderId);
    if (pageSize)
        report.report().setPageSize(*pageSize);
    // A named local, so it lives through the export and the page count below, and ends on return
    // or when the export throws.
    const EInvoiceReportScope scope(report, invoice, parts);
    report.report().exportToFile(fileName, format);
    return { report.report().pages().pageCount(), ProcessState().ReportInvoiceCount };
}

} // namespace

InvoiceBatchResult exportEInvoiceReport(const QString &databaseFile, OrderNumber orderId,
    const EInvoiceTerms &terms, bool facturX, bool qrCode, ExportFormat format,
    const QString &fileName, const std::optional<QPageSize> &pageSize)
{
    Connection connection;
    openInvoiceDatabase(connection, databaseFile);
    const EInvoice invoice = orderEInvoice(connection, orderId, terms);
    return writeDecorated(
        connection, invoice, orderId, { facturX, qrCode }, format, fileName, pageSize);
}

EInvoiceFiles writeCustomerFacturX(const QString &databaseFile, const QString &companyName,
    const EInvoiceTerms &terms, bool qrCode, const QString &folder,
    const std::optional<QPageSize> &pageSize)
{
    Connection connection;
    openInvoiceDatabase(connection, databaseFile);
    // The order number is kept with its invoice because the second loop needs it to prepare the
    // printed report and to name the file.
    std::vector<std::pair<OrderNumber, EInvoice>> invoices;
    for (const OrderNumber orderId : customerOrderNumbers(connection, companyName))
        invoices.emplace_back(orderId, orderEInvoice(connection, orderId, terms));
    EInvoiceFiles files;
    for (const auto &[orderId, invoice] : invoices) {
        const QString name
            = QDir(folder).filePath(QString::number(orderId) + QStringLiteral(".pdf"));
        writeDecorated(
            connection, invoice, orderId, { true, qrCode }, ExportFormat::Pdf, name, pageSize);
        files.files.push_back(name);
    }
    return files;
}

} // namespace Brellin
