#pragma once

#include "platform/core/numberrules.h"

#include <QString>

#include <array>
#include <cstdint>

namespace Brellin {

// A colour in the platform's colour format: 0x00BBGGRR for explicit colours, high byte set
// for system colours.
using OleColor = std::uint32_t;

// The process-wide mirror of the control's style and file properties. The control writes it;
// the orders window reads the database path from it and the reports read every style value
// from it. One instance per loaded edition library.
struct InvoiceSettingsRecord {
    QString TitleFontName;
    std::int16_t TitleFontSize = 0;
    Truth TitleFontBold = False;
    Truth TitleFontItalic = False;
    Truth TitleFontStrikethrough = False;
    Truth TitleFontUnderline = False;
    QString InvoiceDatabaseFile;
    QString InvoiceImage;
    Truth HeadlinesBackground = False;
    QString InvoiceTitle;
    std::array<QString, 3> SubTitles; // elements 1, 2, 3 are indexes 0, 1, 2
    Truth InvoiceDate = False;
    QString InvoicePageNumber;
    QString InvoicesNumber;
    OleColor TitleForeColor = 0;
    OleColor SubTitleForeColor = 0;
    OleColor DateForeColor = 0;
    OleColor FieldsNameColor = 0;
    OleColor InvoicesNumberColor = 0;
    OleColor PageNumberColor = 0;
    OleColor TotalCaptionColor = 0;
    // The e-invoice's seller, currency, payment and VAT treatment, and the Saudi QR code.
    QString SellerName;
    QString SellerStreet;
    QString SellerPostcode;
    QString SellerCity;
    QString SellerCountry;
    QString SellerVatId;
    QString SellerEmail;
    QString InvoiceCurrency;
    QString PaymentTerms;
    QString PaymentDays;
    QString VatCategory;
    QString VatRate;
    QString VatExemptionReason;
    Truth InvoiceQrCode = False;
};

InvoiceSettingsRecord &InvoiceSettings();

} // namespace Brellin
