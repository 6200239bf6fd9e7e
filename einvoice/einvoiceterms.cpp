/*
 * Copies the invoice settings into the terms as they stand, with no trimming or checking, and
 * tests whether a number has the Saudi form.
 */
#include "einvoiceterms.h"

#include "state/invoicesettings.h"

namespace Brellin {

EInvoiceTerms termsFromSettings()
{
    const InvoiceSettingsRecord &s = InvoiceSettings();
    EInvoiceTerms terms;
    terms.sellerName = s.SellerName;
    terms.sellerStreet = s.SellerStreet;
    terms.sellerPostcode = s.SellerPostcode;
    terms.sellerCity = s.SellerCity;
    terms.sellerCountry = s.SellerCountry;
    terms.sellerVatId = s.SellerVatId;
    terms.sellerEmail = s.SellerEmail;
    terms.currency = s.InvoiceCurrency;
    terms.paymentTerms = s.PaymentTerms;
    terms.paymentDays = s.PaymentDays;
    terms.vatCategory = s.VatCategory;
    terms.vatRate = s.VatRate;
    terms.vatExemptionReason = s.VatExemptionReason;
    return terms;
}

bool isSaudiVatNumber(const QString &vatId)
{
    if (vatId.size() != 15)
        return false;
    // Only the ASCII digits pass; QChar::isDigit would also accept others, such as the
    // Arabic-Indic ones.
    for (QChar c : vatId)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace Brellin
