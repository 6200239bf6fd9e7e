/*
 * Dresses the shown invoice report for one output and undoes it when the returned holder is
 * released. With the QR setting on, a scope changes the pages at once; for output kind 3, three
 * export closures are also hung on the report. The closures read the order and the settings anew
 * on each call, and the Factur-X one keeps a reference to the report, which must outlive the
 * holder.
 */
#include "einvoiceoutput.h"

#include "ciiwriter.h"
#include "einvoiceexport.h"
#include "einvoicemodel.h"
#include "einvoicereport.h"
#include "facturx.h"

#include "reports/invoicereport.h"
#include "state/processstate.h"

namespace Brellin {

namespace {

// Takes off what was added when the output ends.
struct ShownInvoiceAdditions {
    Report *report = nullptr;
    std::unique_ptr<EInvoiceReportScope> qrCode;
    ~ShownInvoiceAdditions()
    {
        // Runs before the qrCode member is destroyed, so the export choices go first and the scope
        // then restores the pages. A null report means that no choices were added.
        if (report)
            report->ExtraExports.clear();
    }
};

} // namespace

std::shared_ptr<void> prepareShownInvoiceOutput(
    InvoiceReport &report, OrderNumber orderId, int outputKind)
{
    auto added = std::make_shared<ShownInvoiceAdditions>();
    if (settingsAskForQrCode())
        added->qrCode = std::make_unique<EInvoiceReportScope>(report,
            orderEInvoice(sharedConnection(), orderId, termsFromSettings()),
            EInvoiceReportScope::Parts { false, true });
    if (outputKind != 3)
        return added;
    added->report = &report.report();
    const bool decorated = bool(added->qrCode);
    auto facturX = [&report, orderId, decorated](const QString &fileName) {
        const EInvoice invoice = orderEInvoice(sharedConnection(), orderId, termsFromSettings());
        Report &r = report.report();
        // A second full scope here would print the tax rows twice, under control names already in
        // use.
        if (decorated) {
            // The figures and the QR code are on the pages already: only the attachment.
            const PdfArchiveInfo plain = r.Pdf;
            makeFacturX(r.Pdf, ciiXml(invoice));
            try {
                r.exportToFile(fileName, ExportFormat::Pdf);
            } catch (...) {
                r.Pdf = plain;
                throw;
            }
            // Put back on success too, or the next Factur-X export would carry two attachments.
            r.Pdf = plain;
        } else {
            const EInvoiceReportScope scope(report, invoice, { true, false });
            r.exportToFile(fileName, ExportFormat::Pdf);
        }
    };
    auto xml = [orderId](EInvoiceSyntax syntax) {
        return [orderId, syntax](const QString &fileName) {
            writeWholeFile(fileName,
                eInvoiceXml(
                    orderEInvoice(sharedConnection(), orderId, termsFromSettings()), syntax));
        };
    };
    report.report().ExtraExports = {
        { QStringLiteral("Factur-X PDF (*.pdf)"), QStringLiteral("pdf"), facturX },
        { QStringLiteral("E-invoice XML (CII) (*.xml)"), QStringLiteral("xml"),
            xml(EInvoiceSyntax::Cii) },
        { QStringLiteral("E-invoice XML (UBL) (*.xml)"), QStringLiteral("xml"),
            xml(EInvoiceSyntax::Ubl) },
    };
    return added;
}

} // namespace Brellin
