#pragma once

#include <QString>

namespace Brellin {

// What an e-invoice takes from the control rather than from the database: the seller, the
// currency, the payment terms and the VAT treatment of every invoice. All texts as the
// control's properties hold them; an empty text is a property not set. Nothing here has a
// default: an e-invoice that needs a value that is not set is refused, naming the property.
struct EInvoiceTerms {
    QString sellerName; // SellerName
    QString sellerStreet; // SellerStreet
    QString sellerPostcode; // SellerPostcode
    QString sellerCity; // SellerCity
    QString sellerCountry; // SellerCountry, ISO 3166-1 alpha-2
    QString sellerVatId; // SellerVatId: with its country prefix (DE123456789), or a Saudi
                         // number as its 15 digits
    QString sellerEmail; // SellerEmail, the seller's electronic address
    QString currency; // InvoiceCurrency, ISO 4217
    QString paymentTerms; // PaymentTerms, a text
    QString paymentDays; // PaymentDays: the due date is the issue date plus these days
    QString vatCategory; // VatCategory, UNTDID 5305: S, Z, E, AE, K, G, O
    QString vatRate; // VatRate, percent
    QString vatExemptionReason; // VatExemptionReason
};

// The terms the control's settings hold now (InvoiceSettings).
EInvoiceTerms termsFromSettings();

// True when a VAT number is a Saudi one: 15 digits.
bool isSaudiVatNumber(const QString &vatId);

} // namespace Brellin
