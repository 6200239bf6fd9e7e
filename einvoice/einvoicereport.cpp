/*
 * Changes the totals section of the invoice report for one output and puts it back afterwards. The
 * constructor first saves the PDF data, the section height and the total's caption, then adds
 * controls modelled on the existing total and records their names. The destructor removes the
 * controls by those names and restores the saved values, so scopes on one report must end in the
 * reverse order of their start.
 */
#include "einvoicereport.h"

#include "ciiwriter.h"
#include "facturx.h"
#include "saudiqrcode.h"

#include "editions/edition.h"
#include "editions/rptorderinvoice_edition.h"
#include "platform/report/qrcodeimage.h"
#include "reports/invoicereport.h"
#include "state/invoicesettings.h"

namespace Brellin {

namespace {

const QString kTotals = QStringLiteral("Section7");
// The rows below the invoice total and the QR code's square, in twips.
constexpr int kRowHeight = 285;
constexpr int kQrSize = 1380;
constexpr int kQrMargin = 60;

} // namespace

EInvoiceReportScope::EInvoiceReportScope(
    InvoiceReport &report, const EInvoice &invoice, Parts parts)
    : m_report(report)
{
    Report &r = report.report();
    ReportSection &totals = r.section(kTotals);
    m_pdf = r.Pdf;
    m_height = totals.Height;
    ReportControl &total = totals.control(QStringLiteral("InvoiceTotal"));
    m_total = total.Caption;
    // The invoice total the e-invoice states, to the cent.
    total.Caption = centsText(invoice.totals.taxBasisTotal);

    // Copies, so the rows below need no reference into the section's controls while addControl
    // adds to them.
    const ReportControl caption = totals.control(QStringLiteral("Label16"));
    const ReportControl value = total;
    int bottom = value.Top + value.Height;
    if (invoice.vat.category == u"S" && !invoice.vat.rate.isEmpty()) {
        const std::pair<QString, QString> rows[] = {
            { eInvoiceVatCaption().arg(invoice.vat.rate), centsText(invoice.totals.taxTotal) },
            { eInvoiceGrossCaption(), centsText(invoice.totals.grandTotal) },
        };
        int top = value.Top;
        int index = 0;
        for (const auto &[text, amount] : rows) {
            // With a total at top 1000 and height 255, the rows sit at 1285 and 1570, and bottom
            // ends at 1825.
            top += kRowHeight;
            ++index;
            ReportControl &label
                = totals.addControl(QStringLiteral("lblEInvoice%1").arg(index), caption.Kind);
            // The copy brings the design's look but also its name, so the new name is set again;
            // without that the destructor would not find the control.
            label = caption;
            label.Name = QStringLiteral("lblEInvoice%1").arg(index);
            label.Caption = text;
            label.Top = top;
            // Wider than the total's caption, growing away from the amount.
            const int extra = 1500;
            // With the caption left of the amount, Left moves back by the same 1500, so the right
            // edge stays put; in a mirrored layout Left stays and the label grows to the right.
            label.Width = caption.Width + extra;
            if (caption.Left < value.Left)
                label.Left = caption.Left - extra;
            ReportControl &figure
                = totals.addControl(QStringLiteral("txtEInvoice%1").arg(index), value.Kind);
            figure = value;
            figure.Name = QStringLiteral("txtEInvoice%1").arg(index);
            figure.Caption = amount;
            figure.Top = top;
            m_added << label.Name << figure.Name;
            bottom = top + value.Height;
        }
    }
    if (parts.qrCode) {
        const QByteArray text
            = saudiQrText(saudiQrFields(invoice, InvoiceSettings().SellerVatId.trimmed()));
        ReportControl &qr = totals.addControl(QStringLiteral("imgQrCode"), ControlKind::Image);
        qr.Picture = qrCodeImage(text);
        qr.PictureSizeMode = SizeMode::Stretch;
        qr.Width = kQrSize;
        qr.Height = kQrSize;
        // Integer division gives 71, so the square ends at 1451 and the section becomes at least
        // 1511 high.
        qr.Top = kRowHeight / 4;
        // Beside the totals, on the side away from them: the left in the English layout, the
        // right in the Arabic one.
        qr.Left = value.Left > r.Geometry.reportWidth / 2
            ? kQrMargin
            : r.Geometry.reportWidth - kQrMargin - kQrSize;
        m_added << qr.Name;
        bottom = std::max(bottom, qr.Top + qr.Height);
    }
    totals.Height = std::max(m_height, bottom + kQrMargin);
    if (parts.facturX)
        makeFacturX(r.Pdf, ciiXml(invoice));
    r.invalidate();
}

EInvoiceReportScope::~EInvoiceReportScope()
{
    Report &r = m_report.report();
    ReportSection &totals = r.section(kTotals);
    auto &controls = totals.controls();
    for (auto it = controls.begin(); it != controls.end();) {
        if (m_added.contains(it->Name))
            it = controls.erase(it);
        else
            ++it;
    }
    totals.Height = m_height;
    if (ReportControl *total = totals.findControl(QStringLiteral("InvoiceTotal")))
        total->Caption = m_total;
    // Drops the attachment and the XMP texts that makeFacturX appended.
    r.Pdf = m_pdf;
    r.invalidate();
}

bool settingsAskForQrCode()
{
    // Tests the trimmed number, the same form the constructor writes into the code.
    return isTrue(InvoiceSettings().InvoiceQrCode)
        && isSaudiVatNumber(InvoiceSettings().SellerVatId.trimmed());
}

} // namespace Brellin
