/*
 * Turns an invoice into a Cross Industry Invoice XML document held in a byte array. ciiXml() lets
 * a CiiWriter stream the document in one pass: context and document header, then the lines, and
 * after them the agreement, delivery and settlement parts. The schema fixes the order of the
 * elements, so the order of the calls is part of the format. Small helpers open, fill and close
 * elements, and each start() needs its own end(). Prices and totals are taken from the invoice as
 * they are; nothing is calculated or checked here.
 */
#include "ciiwriter.h"

#include "einvoicemodel.h"

#include <QXmlStreamWriter>

namespace Brellin {

namespace {

// These addresses, not the prefixes, identify the vocabularies to a reader, so they must stay
// exactly as they are.
const QString kRsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString kRam = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString kUdt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");

// Writes the elements of one invoice; every element of the ram and udt vocabularies.
class CiiWriter {
public:
    // The writer only borrows the array, which must outlive it. Auto-formatting adds line breaks
    // and indentation between elements.
    CiiWriter(QByteArray *out) : m_xml(out) { m_xml.setAutoFormatting(true); }

    void write(const EInvoice &invoice)
    {
        m_xml.writeStartDocument();
        // Declared before the root element so that the declarations land on it and all elements
        // below share the prefixes. Without them the stream writer would make up prefixes of its
        // own.
        m_xml.writeNamespace(kRsm, QStringLiteral("rsm"));
        m_xml.writeNamespace(kRam, QStringLiteral("ram"));
        m_xml.writeNamespace(kUdt, QStringLiteral("udt"));
        m_xml.writeStartElement(kRsm, QStringLiteral("CrossIndustryInvoice"));

        m_xml.writeStartElement(kRsm, QStringLiteral("ExchangedDocumentContext"));
        start("GuidelineSpecifiedDocumentContextParameter");
        text("ID", QStringLiteral("urn:cen.eu:en16931:2017"));
        end();
        m_xml.writeEndElement();

        m_xml.writeStartElement(kRsm, QStringLiteral("ExchangedDocument"));
        text("ID", invoice.number);
        text("TypeCode", invoice.typeCode);
        date("IssueDateTime", invoice.issueDate);
        m_xml.writeEndElement();

        m_xml.writeStartElement(kRsm, QStringLiteral("SupplyChainTradeTransaction"));
        // The schema wants the lines ahead of the three header parts. The invoice goes along
        // because a line takes its VAT from there.
        for (const EInvoiceLine &line : invoice.lines)
            writeLine(invoice, line);
        writeAgreement(invoice);
        writeDelivery(invoice);
        writeSettlement(invoice);
        m_xml.writeEndElement();

        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void start(const char *name) { m_xml.writeStartElement(kRam, QLatin1StringView(name)); }
    // Closes the innermost open element, whatever its name, so a missing or surplus call shifts
    // everything written after it.
    void end() { m_xml.writeEndElement(); }
    void text(const char *name, const QString &value)
    {
        m_xml.writeTextElement(kRam, QLatin1StringView(name), xmlText(value));
    }
    // Leaves the element out when the value is empty, whereas text() would write an empty element.
    void optionalText(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            text(name, value);
    }
    // The format attribute 102 announces the yyyyMMdd form, with month and day padded to two
    // digits, so the two must change together. An invalid date would give an empty string.
    void date(const char *name, const QDate &value)
    {
        start(name);
        m_xml.writeStartElement(kUdt, QStringLiteral("DateTimeString"));
        m_xml.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        m_xml.writeCharacters(value.toString(QStringLiteral("yyyyMMdd")));
        m_xml.writeEndElement();
        end();
    }
    // True marks a charge that is added, false an allowance that is taken off.
    void indicator(bool charge)
    {
        start("ChargeIndicator");
        m_xml.writeTextElement(kUdt, QStringLiteral("Indicator"),
            charge ? QStringLiteral("true") : QStringLiteral("false"));
        end();
    }
    // TypeCode, CategoryCode and the rate of a line or a charge.
    void category(const EInvoiceVat &vat)
    {
        text("TypeCode", QStringLiteral("VAT"));
        text("CategoryCode", vat.category);
        optionalText("RateApplicablePercent", vat.rate);
    }

    void writeLine(const EInvoice &invoice, const EInvoiceLine &line)
    {
        start("IncludedSupplyChainTradeLineItem");
        start("AssociatedDocumentLineDocument");
        text("LineID", QString::number(line.lineId));
        end();
        start("SpecifiedTradeProduct");
        optionalText("SellerAssignedID", line.productId);
        text("Name", line.productName);
        end();
        start("SpecifiedLineTradeAgreement");
        // A gross price is written only along with a discount. With a gross price of 10.00, a
        // discount of 1.00 and a net price of 9.00, this block writes the first two and the net
        // price follows below; that they agree is up to whoever fills the line.
        if (!line.priceDiscount.isEmpty()) {
            start("GrossPriceProductTradePrice");
            text("ChargeAmount", line.grossPrice);
            start("AppliedTradeAllowanceCharge");
            indicator(false);
            text("ActualAmount", line.priceDiscount);
            end();
            end();
        }
        start("NetPriceProductTradePrice");
        text("ChargeAmount", line.netPrice);
        end();
        end();
        start("SpecifiedLineTradeDelivery");
        m_xml.writeStartElement(kRam, QStringLiteral("BilledQuantity"));
        // An attribute can only be added right after its start tag, before any content, which is
        // why such elements bypass text().
        m_xml.writeAttribute(QStringLiteral("unitCode"), QStringLiteral("C62"));
        m_xml.writeCharacters(line.quantity);
        m_xml.writeEndElement();
        end();
        start("SpecifiedLineTradeSettlement");
        start("ApplicableTradeTax");
        // Lines have no VAT of their own: each repeats the category and rate of the whole invoice.
        category(invoice.vat);
        end();
        start("SpecifiedTradeSettlementLineMonetarySummation");
        text("LineTotalAmount", centsText(line.netAmount));
        end();
        end();
        end();
    }

    void writeAddress(const EInvoiceParty &party)
    {
        // Postcode, street and city are skipped when empty; the country is written regardless.
        start("PostalTradeAddress");
        optionalText("PostcodeCode", party.postcode);
        optionalText("LineOne", party.street);
        optionalText("CityName", party.city);
        text("CountryID", party.country);
        end();
    }

    void writeParty(const char *name, const EInvoiceParty &party)
    {
        start(name);
        optionalText("ID", party.id);
        text("Name", party.name);
        writeAddress(party);
        if (!party.email.isEmpty()) {
            start("URIUniversalCommunication");
            m_xml.writeStartElement(kRam, QStringLiteral("URIID"));
            m_xml.writeAttribute(QStringLiteral("schemeID"), QStringLiteral("EM"));
            m_xml.writeCharacters(xmlText(party.email));
            m_xml.writeEndElement();
            end();
        }
        // A party may have both numbers, one or neither; the scheme tells them apart, VA for the
        // VAT number and FC for the tax number.
        taxRegistration(party.vatId, "VA");
        taxRegistration(party.taxNumber, "FC");
        end();
    }

    void taxRegistration(const QString &id, const char *scheme)
    {
        // Returns before anything is opened, so an empty number leaves no element behind.
        if (id.isEmpty())
            return;
        start("SpecifiedTaxRegistration");
        m_xml.writeStartElement(kRam, QStringLiteral("ID"));
        m_xml.writeAttribute(QStringLiteral("schemeID"), QLatin1StringView(scheme));
        m_xml.writeCharacters(xmlText(id));
        m_xml.writeEndElement();
        end();
    }

    void writeAgreement(const EInvoice &invoice)
    {
        start("ApplicableHeaderTradeAgreement");
        writeParty("SellerTradeParty", invoice.seller);
        writeParty("BuyerTradeParty", invoice.buyer);
        end();
    }

    void writeDelivery(const EInvoice &invoice)
    {
        start("ApplicableHeaderTradeDelivery");
        // The delivery party repeats only the buyer's name and address, without id, e-mail or tax
        // numbers. The surrounding delivery element is written even if it stays empty.
        if (invoice.deliverToBuyer) {
            start("ShipToTradeParty");
            text("Name", invoice.buyer.name);
            writeAddress(invoice.buyer);
            end();
        }
        if (invoice.deliveryDate) {
            start("ActualDeliverySupplyChainEvent");
            date("OccurrenceDateTime", *invoice.deliveryDate);
            end();
        }
        end();
    }

    void amount(const char *name, Cents cents) { text(name, centsText(cents)); }

    void writeSettlement(const EInvoice &invoice)
    {
        start("ApplicableHeaderTradeSettlement");
        text("InvoiceCurrencyCode", invoice.currency);
        const EInvoiceVat &vat = invoice.vat;
        start("ApplicableTradeTax");
        amount("CalculatedAmount", vat.tax);
        // category() can't be used here, because the exemption reason and the basis amount have to
        // stand between the type code and the category code.
        text("TypeCode", QStringLiteral("VAT"));
        optionalText("ExemptionReason", vat.exemptionReason);
        amount("BasisAmount", vat.basis);
        text("CategoryCode", vat.category);
        optionalText("ExemptionReasonCode", vat.exemptionCode);
        optionalText("RateApplicablePercent", vat.rate);
        end();
        // Each charge gets its own element and is taxed with the invoice's single VAT category and
        // rate.
        for (const EInvoiceCharge &charge : invoice.charges) {
            start("SpecifiedTradeAllowanceCharge");
            indicator(true);
            amount("ActualAmount", charge.amount);
            text("ReasonCode", charge.reasonCode);
            text("Reason", charge.reason);
            start("CategoryTradeTax");
            category(vat);
            end();
            end();
        }
        // Opened if there is a text or a due date, so the element is never empty; either one may
        // be missing.
        if (!invoice.paymentTerms.isEmpty() || invoice.dueDate) {
            start("SpecifiedTradePaymentTerms");
            optionalText("Description", invoice.paymentTerms);
            if (invoice.dueDate)
                date("DueDateDateTime", *invoice.dueDate);
            end();
        }
        const EInvoiceTotals &t = invoice.totals;
        start("SpecifiedTradeSettlementHeaderMonetarySummation");
        amount("LineTotalAmount", t.lineTotal);
        amount("ChargeTotalAmount", t.chargeTotal);
        amount("AllowanceTotalAmount", t.allowanceTotal);
        amount("TaxBasisTotalAmount", t.taxBasisTotal);
        // Written by hand because this total carries the currency as an attribute, which amount()
        // can't add.
        m_xml.writeStartElement(kRam, QStringLiteral("TaxTotalAmount"));
        m_xml.writeAttribute(QStringLiteral("currencyID"), invoice.currency);
        m_xml.writeCharacters(centsText(t.taxTotal));
        m_xml.writeEndElement();
        amount("GrandTotalAmount", t.grandTotal);
        amount("DuePayableAmount", t.duePayable);
        end();
        end();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

QByteArray ciiXml(const EInvoice &invoice)
{
    QByteArray out;
    // The writer is a temporary that is gone after this statement, so the array is complete and no
    // longer in use when it is returned.
    CiiWriter(&out).write(invoice);
    return out;
}

} // namespace Brellin
