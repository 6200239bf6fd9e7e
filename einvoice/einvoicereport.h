#pragma once

#include "einvoicemodel.h"

#include "platform/report/pdfarchive.h"

#include <QStringList>

namespace Brellin {

class InvoiceReport;

// What an e-invoice adds to the printed single invoice (rptOrderInvoice) for one output, and
// takes off again when the output ends, so the next output of the report starts from its
// design: under the invoice total the VAT at its rate and the total including VAT (category S
// with a rate), the invoice total as the e-invoice's total without VAT; the Saudi QR code
// beside the totals when asked; and, for Factur-X, the CII attached with its XMP properties.
class EInvoiceReportScope {
public:
    struct Parts {
        bool facturX = false; // attach the CII as factur-x.xml
        bool qrCode = false; // print the Saudi QR code
    };
    EInvoiceReportScope(InvoiceReport &report, const EInvoice &invoice, Parts parts);
    ~EInvoiceReportScope();
    EInvoiceReportScope(const EInvoiceReportScope &) = delete;
    EInvoiceReportScope &operator=(const EInvoiceReportScope &) = delete;

private:
    InvoiceReport &m_report;
    PdfArchiveInfo m_pdf;
    int m_height = 0;
    QString m_total;
    QStringList m_added;
};

// True when the settings ask for the Saudi QR code: InvoiceQrCode on and SellerVatId a
// Saudi number of 15 digits.
bool settingsAskForQrCode();

} // namespace Brellin
