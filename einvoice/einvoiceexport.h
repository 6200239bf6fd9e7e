#pragma once

#include "einvoiceterms.h"

#include "platform/core/numberrules.h"
#include "platform/report/reportexport.h"
#include "reports/invoiceexport.h"

#include <QPageSize>

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace Brellin {

class Connection;
struct EInvoice;

// The XML forms of an e-invoice.
enum class EInvoiceSyntax { Cii, Ubl };

// The e-invoice of one order of the open database on the terms; throws Failure naming the
// order and what it lacks.
EInvoice orderEInvoice(Connection &connection, OrderNumber orderId, const EInvoiceTerms &terms);

// The XML of an e-invoice in the syntax.
QByteArray eInvoiceXml(const EInvoice &invoice, EInvoiceSyntax syntax);

// Writes bytes to a file as a whole: into a new temporary file beside it, moved over the
// target at the end, so a failure leaves an existing file as it was. Throws Failure.
void writeWholeFile(const QString &fileName, const QByteArray &bytes);

// The files written for the orders of a customer: one per invoice, named after the order.
struct EInvoiceFiles {
    std::vector<QString> files;
};

// Writes the XML of every order of the customers of the company name into the folder,
// "<order>.xml" each. Every invoice is made first, so an order that cannot be made an
// e-invoice refuses the whole run and nothing is written.
EInvoiceFiles writeCustomerEInvoices(Connection &connection, const QString &companyName,
    const EInvoiceTerms &terms, EInvoiceSyntax syntax, const QString &folder);

// The printed invoice of one order with what its e-invoice adds (einvoicereport.h): with
// facturX a Factur-X PDF (the format must be Pdf), with qrCode the Saudi QR code. The
// e-invoice is made first: an order that cannot make one is refused and nothing is written.
InvoiceBatchResult exportEInvoiceReport(const QString &databaseFile, OrderNumber orderId,
    const EInvoiceTerms &terms, bool facturX, bool qrCode, ExportFormat format,
    const QString &fileName, const std::optional<QPageSize> &pageSize = std::nullopt);

// The Factur-X PDFs of every order of the customers of the company name, "<order>.pdf" each
// in the folder; every invoice is made first, so nothing is written when one is refused.
EInvoiceFiles writeCustomerFacturX(const QString &databaseFile, const QString &companyName,
    const EInvoiceTerms &terms, bool qrCode, const QString &folder,
    const std::optional<QPageSize> &pageSize = std::nullopt);

} // namespace Brellin
