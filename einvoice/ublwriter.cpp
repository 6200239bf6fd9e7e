/*
 * Writes one invoice model as a UBL 2 XML document. The write method goes through the invoice from
 * top to bottom and hands parties, delivery, totals and lines to helpers, which build on start,
 * text, amount and end. The UBL schema fixes the order of sibling elements, so the order of these
 * calls is part of the format. Each start needs its own end, as the stream writer closes whichever
 * element is open. No figure is worked out here; they come ready from the model.
 */
#include "ublwriter.h"

#include "einvoicemodel.h"

#include <QXmlStreamWriter>

namespace Brellin {

namespace {

const QString kInvoice = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString kCac
    = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString kCbc
    = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");

// Writes the elements of one invoice in the cac and cbc vocabularies.
class UblWriter {
public:
    // Output goes straight into the caller's array, which must outlive this object.
    UblWriter(QByteArray *out) : m_xml(out) { m_xml.setAutoFormatting(true); }

    void write(const EInvoice &invoice)
    {
        // Set before any amount is written, as decimalAmount puts it on each one.
        m_currency = invoice.currency;
        m_xml.writeStartDocument();
        // Declared ahead of the root so that they land on it; the elements below then use the cac
        // and cbc prefixes without declaring them again.
        m_xml.writeDefaultNamespace(kInvoice);
        m_xml.writeNamespace(kCac, QStringLiteral("cac"));
        m_xml.writeNamespace(kCbc, QStringLiteral("cbc"));
        m_xml.writeStartElement(kInvoice, QStringLiteral("Invoice"));
        text("CustomizationID", QStringLiteral("urn:cen.eu:en16931:2017"));
        text("ID", invoice.number);
        text("IssueDate", isoDate(invoice.issueDate));
        if (invoice.dueDate)
            text("DueDate", isoDate(*invoice.dueDate));
        text("InvoiceTypeCode", invoice.typeCode);
        text("DocumentCurrencyCode", invoice.currency);
        start("AccountingSupplierParty");
        writeParty(invoice.seller, true);
        end();
        start("AccountingCustomerParty");
        writeParty(invoice.buyer, false);
        end();
        writeDelivery(invoice);
        if (!invoice.paymentTerms.isEmpty()) {
            start("PaymentTerms");
            text("Note", invoice.paymentTerms);
            end();
        }
        for (const EInvoiceCharge &charge : invoice.charges) {
            start("AllowanceCharge");
            // True marks an amount added to the invoice; a line's price discount uses the same
            // element with false.
            text("ChargeIndicator", QStringLiteral("true"));
            text("AllowanceChargeReasonCode", charge.reasonCode);
            text("AllowanceChargeReason", charge.reason);
            amount("Amount", charge.amount);
            // A charge shares the VAT treatment of the lines. The exemption is left to the
            // breakdown in writeTaxTotal.
            taxCategory("TaxCategory", invoice.vat, false);
            end();
        }
        writeTaxTotal(invoice);
        writeMonetaryTotal(invoice.totals);
        for (const EInvoiceLine &line : invoice.lines)
            writeLine(invoice, line);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    static QString isoDate(const QDate &date) { return date.toString(Qt::ISODate); }
    void start(const char *name) { m_xml.writeStartElement(kCac, QLatin1StringView(name)); }
    void end() { m_xml.writeEndElement(); }
    void text(const char *name, const QString &value)
    {
        // The stream writer escapes markup characters itself, but xmlText has to remove those that
        // XML cannot hold at all.
        m_xml.writeTextElement(kCbc, QLatin1StringView(name), xmlText(value));
    }
    void optionalText(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            text(name, value);
    }
    // For figures kept in cents: 186340 is written as 1863.40. Unit prices are decimal texts
    // already and go to decimalAmount directly.
    void amount(const char *name, Cents cents) { decimalAmount(name, centsText(cents)); }
    void decimalAmount(const char *name, const QString &value)
    {
        m_xml.writeStartElement(kCbc, QLatin1StringView(name));
        m_xml.writeAttribute(QStringLiteral("currencyID"), m_currency);
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }
    void taxScheme(const QString &id)
    {
        start("TaxScheme");
        text("ID", id);
        end();
    }
    // A tax category with its rate (none for O) and, in the breakdown, its exemption.
    void taxCategory(const char *name, const EInvoiceVat &vat, bool withExemption)
    {
        start(name);
        text("ID", vat.category);
        // Category O has an empty rate, so Percent is left out rather than written empty.
        optionalText("Percent", vat.rate);
        if (withExemption) {
            optionalText("TaxExemptionReasonCode", vat.exemptionCode);
            optionalText("TaxExemptionReason", vat.exemptionReason);
        }
        taxScheme(QStringLiteral("VAT"));
        end();
    }

    void writeAddress(const char *name, const EInvoiceParty &party)
    {
        start(name);
        optionalText("StreetName", party.street);
        optionalText("CityName", party.city);
        optionalText("PostalZone", party.postcode);
        // Written even when the country is empty, unlike the fields above, so the model has to
        // supply it.
        start("Country");
        text("IdentificationCode", party.country);
        end();
        end();
    }

    void writeParty(const EInvoiceParty &party, bool seller)
    {
        start("Party");
        if (!party.email.isEmpty()) {
            // Written by hand because the text helper has no way to add the schemeID attribute.
            m_xml.writeStartElement(kCbc, QStringLiteral("EndpointID"));
            m_xml.writeAttribute(QStringLiteral("schemeID"), QStringLiteral("EM"));
            m_xml.writeCharacters(xmlText(party.email));
            m_xml.writeEndElement();
        }
        if (!party.id.isEmpty()) {
            start("PartyIdentification");
            text("ID", party.id);
            end();
        }
        writeAddress("PostalAddress", party);
        if (!party.vatId.isEmpty()) {
            start("PartyTaxScheme");
            text("CompanyID", party.vatId);
            taxScheme(QStringLiteral("VAT"));
            end();
        }
        // A seller may get two PartyTaxScheme elements; the scheme id tells the tax number from
        // the VAT identifier. A tax number on the buyer is not written.
        if (seller && !party.taxNumber.isEmpty()) {
            start("PartyTaxScheme");
            text("CompanyID", party.taxNumber);
            taxScheme(QStringLiteral("FC"));
            end();
        }
        start("PartyLegalEntity");
        text("RegistrationName", party.name);
        end();
        end();
    }

    void writeDelivery(const EInvoice &invoice)
    {
        // With neither a date nor a deliver-to address the element would be empty, so it is left
        // out.
        if (!invoice.deliveryDate && !invoice.deliverToBuyer)
            return;
        start("Delivery");
        if (invoice.deliveryDate)
            text("ActualDeliveryDate", isoDate(*invoice.deliveryDate));
        if (invoice.deliverToBuyer) {
            start("DeliveryLocation");
            writeAddress("Address", invoice.buyer);
            end();
            start("DeliveryParty");
            start("PartyName");
            text("Name", invoice.buyer.name);
            end();
            end();
        }
        end();
    }

    void writeTaxTotal(const EInvoice &invoice)
    {
        start("TaxTotal");
        // The whole tax and the tax of the one breakdown are the same figure. Both come from vat,
        // so the model must keep vat.tax equal to totals.taxTotal, which this writer does not
        // read.
        amount("TaxAmount", invoice.vat.tax);
        start("TaxSubtotal");
        amount("TaxableAmount", invoice.vat.basis);
        amount("TaxAmount", invoice.vat.tax);
        taxCategory("TaxCategory", invoice.vat, true);
        end();
        end();
    }

    void writeMonetaryTotal(const EInvoiceTotals &t)
    {
        start("LegalMonetaryTotal");
        // For lines of 1000.00, freight of 50.00, VAT at 19 percent and nothing prepaid, a
        // consistent model gives 1000.00, 1050.00, 1249.50, 0.00, 50.00 and 1249.50 in this order.
        amount("LineExtensionAmount", t.lineTotal);
        amount("TaxExclusiveAmount", t.taxBasisTotal);
        amount("TaxInclusiveAmount", t.grandTotal);
        amount("AllowanceTotalAmount", t.allowanceTotal);
        amount("ChargeTotalAmount", t.chargeTotal);
        amount("PayableAmount", t.duePayable);
        end();
    }

    void writeLine(const EInvoice &invoice, const EInvoiceLine &line)
    {
        start("InvoiceLine");
        text("ID", QString::number(line.lineId));
        m_xml.writeStartElement(kCbc, QStringLiteral("InvoicedQuantity"));
        m_xml.writeAttribute(QStringLiteral("unitCode"), QStringLiteral("C62"));
        m_xml.writeCharacters(line.quantity);
        m_xml.writeEndElement();
        amount("LineExtensionAmount", line.netAmount);
        start("Item");
        text("Name", line.productName);
        if (!line.productId.isEmpty()) {
            start("SellersItemIdentification");
            text("ID", line.productId);
            end();
        }
        taxCategory("ClassifiedTaxCategory", invoice.vat, false);
        end();
        start("Price");
        // PriceAmount already has the discount off; the allowance only shows how it came about. A
        // price of 14.4 with a discount of 1.44 gives PriceAmount 12.96, Amount 1.44 and
        // BaseAmount 14.4.
        decimalAmount("PriceAmount", line.netPrice);
        if (!line.priceDiscount.isEmpty()) {
            start("AllowanceCharge");
            text("ChargeIndicator", QStringLiteral("false"));
            decimalAmount("Amount", line.priceDiscount);
            decimalAmount("BaseAmount", line.grossPrice);
            end();
        }
        end();
        end();
    }

    QXmlStreamWriter m_xml;
    QString m_currency;
};

} // namespace

QByteArray ublXml(const EInvoice &invoice)
{
    QByteArray out;
    UblWriter(&out).write(invoice);
    return out;
}

} // namespace Brellin
