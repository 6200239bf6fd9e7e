#pragma once

// The control's properties, each declared once in BRELLIN_CONTROL_PROPERTIES. Every place that
// handles the properties expands this table: the control's Qt properties, getters, setters,
// stored values, copies into InvoiceSettings and the host's property bag (control/), the
// slots of the default interface of each edition and the browse page of each property
// (control_edition.cpp), and the InvoiceOptions page's layout and the boxes it reads and
// writes, and those of the EInvoice page (pages_edition.cpp, pages/propertytablepage.cpp). Qt
// Designer's property editor and the colour and font pages read the Qt properties.
//
// Adding a property is a row here, plus its field in InvoiceSettingsRecord
// (state/invoicesettings.h) when the reports read it.
//
// Columns of P(...):
//   Name         the Qt property (the order of the rows is the order of the Qt properties and
//                the order the property bag is written in)
//   Type         its Qt type: QString, bool, uint (a colour) or QFont
//   Kind         how the control keeps it (PropertyKind)
//   Setting      its field in InvoiceSettingsRecord (the title font fills the TitleFont* fields)
//   Default      the value of a new control and of a property missing from the bag, an
//                expression in the control's scope
//   DispatchId   the identifier its getter and setter share
//   Parameter    the name of the setter's value parameter
//   ArabicGet, ArabicPut, EnglishGet, EnglishPut
//                the 1-based slots of getter and setter in each edition's default interface
//   ArabicPage, EnglishPage
//                the page its browse button in a host's property list opens, "" when it is
//                edited in place
//   OptionsOrder its place on the property page of EnglishPage (InvoiceOptions or EInvoice;
//                0: on no page); a page edits a boolean with a check box, a text with a
//                caption above a text box
//   Box, Caption, CaptionPlace, BoxPlace
//                the page's box (objectName), its caption or the caption of the label above
//                it (objectName "lbl" + Name) and their places in twips

// clang-format off
#define BRELLIN_CONTROL_PROPERTIES(P) \
    /* Name, Type, Kind, Setting, Default, DispatchId, Parameter, \
       ArabicGet, ArabicPut, EnglishGet, EnglishPut, ArabicPage, EnglishPage, \
       OptionsOrder, Box, Caption, CaptionPlace, BoxPlace */ \
    P(InvoiceDatabaseFile, QString, Address, InvoiceDatabaseFile, QString(), 0x68030005, NewFile, \
      25, 27, 26, 28, "InvoiceFile", "InvoiceFile", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(InvoiceTitle, QString, Text, InvoiceTitle, QString(), 0x68030003, NewInvoiceTitle, \
      29, 36, 30, 37, "InvoiceOptions", "InvoiceOptions", \
      1, "txtInvoiceTitle", u"Invoice Title:", (Twips {90, 75, 2700, 240}), (Twips {90, 330, 5685, 330})) \
    P(InvoiceSubTitle1, QString, Text, SubTitles[0], QString(), 0x68030002, NewInvoiceSubTitle1, \
      30, 31, 31, 32, "InvoiceOptions", "InvoiceOptions", \
      2, "txtInvoiceSubTitle1", u"Invoice SubTitle1:", (Twips {120, 960, 2700, 240}), (Twips {120, 1200, 2700, 315})) \
    P(InvoiceSubTitle2, QString, Text, SubTitles[1], QString(), 0x68030001, NewInvoiceSubTitle2, \
      32, 33, 33, 34, "InvoiceOptions", "InvoiceOptions", \
      3, "txtInvoiceSubTitle2", u"Invoice SubTitle2:", (Twips {120, 1800, 2700, 240}), (Twips {120, 2040, 2700, 315})) \
    P(InvoiceSubTitle3, QString, Text, SubTitles[2], QString(), 0x68030000, NewInvoiceSubTitle3, \
      34, 35, 35, 36, "InvoiceOptions", "InvoiceOptions", \
      4, "txtInvoiceSubTitle3", u"Invoice SubTitle3:", (Twips {120, 2640, 2700, 240}), (Twips {120, 2880, 2700, 315})) \
    P(InvoiceImage, QString, Path, InvoiceImage, QString(), 0x68030004, NewFile, \
      26, 28, 27, 29, "InvoiceFile", "InvoiceFile", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(TitleFont, QFont, Font, TitleFontName, ambientFont(), 0x68030006, NewTitleFont, \
      22, 23, 23, 24, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(TitleForeColor, uint, FontColour, TitleForeColor, 0u, 0x6803000E, NewTitleForeColor, \
      7, 8, 7, 8, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(SubTitleForeColor, uint, Colour, SubTitleForeColor, 0u, 0x68030007, NewSubTitleForeColor, \
      20, 21, 21, 22, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(DateForeColor, uint, Colour, DateForeColor, 0u, 0x6803000D, NewDateForeColor, \
      9, 10, 9, 10, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(FieldsNameColor, uint, Colour, FieldsNameColor, 0u, 0x6803000C, NewFieldsNameColor, \
      11, 12, 11, 13, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(TotalCaptionColor, uint, Colour, TotalCaptionColor, 0u, 0x6803000B, NewTotalColor, \
      37, 13, 12, 14, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(HeadlinesBackground, bool, Flag, HeadlinesBackground, true, 0x6803000A, NewHeadlinesBackground, \
      14, 15, 15, 16, "", "InvoiceOptions", \
      6, "chkHeadlinesBackground", u"Headlines Background", (Twips {}), (Twips {3120, 1320, 2100, 285})) \
    P(PageNumberColor, uint, Colour, PageNumberColor, 0u, 0x68030008, NewPageNumberColor, \
      18, 19, 19, 20, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(InvoicesNumberColor, uint, Colour, InvoicesNumberColor, 0u, 0x68030009, NewInvoicesNumberColor, \
      16, 17, 17, 18, "", "", \
      0, "", u"", (Twips {}), (Twips {})) \
    P(InvoicePageNumber, QString, Text, InvoicePageNumber, defaultInvoicePageNumber(), 0x68030010, NewInvPageNumber, \
      3, 4, 3, 4, "InvoiceOptions", "InvoiceOptions", \
      7, "txtInvoicePageNumber", u"Caption of Invoice Page Number:", (Twips {3090, 1800, 2700, 240}), (Twips {3120, 2040, 2700, 315})) \
    P(InvoicesNumber, QString, Text, InvoicesNumber, defaultInvoicesNumber(), 0x6803000F, NewInvoicesNumber, \
      5, 6, 5, 6, "InvoiceOptions", "InvoiceOptions", \
      8, "txtInvoicesNumber", u"Caption of Invoices Number:", (Twips {3090, 2640, 2700, 240}), (Twips {3120, 2880, 2700, 315})) \
    P(InvoiceDate, bool, Flag, InvoiceDate, true, 0x68030011, NewInvoiceDate, \
      1, 2, 1, 2, "", "InvoiceOptions", \
      5, "chkShowInvoiceDate", u"Invoice Date", (Twips {}), (Twips {3120, 960, 1980, 285})) \
    P(SellerName, QString, Text, SellerName, QString(), 0x68030012, NewSellerName, \
      39, 40, 39, 40, "EInvoice", "EInvoice", \
      1, "txtSellerName", u"Seller Name:", (Twips {120, 60, 2700, 240}), (Twips {120, 285, 2700, 285})) \
    P(SellerStreet, QString, Text, SellerStreet, QString(), 0x68030013, NewSellerStreet, \
      41, 42, 41, 42, "EInvoice", "EInvoice", \
      2, "txtSellerStreet", u"Seller Street:", (Twips {120, 540, 2700, 240}), (Twips {120, 765, 2700, 285})) \
    P(SellerPostcode, QString, Text, SellerPostcode, QString(), 0x68030014, NewSellerPostcode, \
      43, 44, 43, 44, "EInvoice", "EInvoice", \
      3, "txtSellerPostcode", u"Seller Postcode:", (Twips {120, 1020, 2700, 240}), (Twips {120, 1245, 2700, 285})) \
    P(SellerCity, QString, Text, SellerCity, QString(), 0x68030015, NewSellerCity, \
      45, 46, 45, 46, "EInvoice", "EInvoice", \
      4, "txtSellerCity", u"Seller City:", (Twips {120, 1500, 2700, 240}), (Twips {120, 1725, 2700, 285})) \
    P(SellerCountry, QString, Text, SellerCountry, QString(), 0x68030016, NewSellerCountry, \
      47, 48, 47, 48, "EInvoice", "EInvoice", \
      5, "txtSellerCountry", u"Seller Country (ISO code):", (Twips {120, 1980, 2700, 240}), (Twips {120, 2205, 2700, 285})) \
    P(SellerVatId, QString, Text, SellerVatId, QString(), 0x68030017, NewSellerVatId, \
      49, 50, 49, 50, "EInvoice", "EInvoice", \
      6, "txtSellerVatId", u"Seller VAT ID:", (Twips {120, 2460, 2700, 240}), (Twips {120, 2685, 2700, 285})) \
    P(SellerEmail, QString, Text, SellerEmail, QString(), 0x68030018, NewSellerEmail, \
      51, 52, 51, 52, "EInvoice", "EInvoice", \
      7, "txtSellerEmail", u"Seller E-mail:", (Twips {120, 2940, 2700, 240}), (Twips {120, 3165, 2700, 285})) \
    P(InvoiceCurrency, QString, Text, InvoiceCurrency, QString(), 0x68030019, NewInvoiceCurrency, \
      53, 54, 53, 54, "EInvoice", "EInvoice", \
      8, "txtInvoiceCurrency", u"Invoice Currency (ISO code):", (Twips {3120, 60, 2700, 240}), (Twips {3120, 285, 2700, 285})) \
    P(PaymentTerms, QString, Text, PaymentTerms, QString(), 0x6803001A, NewPaymentTerms, \
      55, 56, 55, 56, "EInvoice", "EInvoice", \
      9, "txtPaymentTerms", u"Payment Terms:", (Twips {3120, 540, 2700, 240}), (Twips {3120, 765, 2700, 285})) \
    P(PaymentDays, QString, Text, PaymentDays, QString(), 0x6803001B, NewPaymentDays, \
      57, 58, 57, 58, "EInvoice", "EInvoice", \
      10, "txtPaymentDays", u"Payment Days:", (Twips {3120, 1020, 2700, 240}), (Twips {3120, 1245, 2700, 285})) \
    P(VatCategory, QString, Text, VatCategory, QString(), 0x6803001C, NewVatCategory, \
      59, 60, 59, 60, "EInvoice", "EInvoice", \
      11, "txtVatCategory", u"VAT Category (S, Z, E, AE, K, G, O):", (Twips {3120, 1500, 2700, 240}), (Twips {3120, 1725, 2700, 285})) \
    P(VatRate, QString, Text, VatRate, QString(), 0x6803001D, NewVatRate, \
      61, 62, 61, 62, "EInvoice", "EInvoice", \
      12, "txtVatRate", u"VAT Rate (%):", (Twips {3120, 1980, 2700, 240}), (Twips {3120, 2205, 2700, 285})) \
    P(VatExemptionReason, QString, Text, VatExemptionReason, QString(), 0x6803001E, NewVatExemptionReason, \
      63, 64, 63, 64, "EInvoice", "EInvoice", \
      13, "txtVatExemptionReason", u"VAT Exemption Reason:", (Twips {3120, 2460, 2700, 240}), (Twips {3120, 2685, 2700, 285})) \
    P(InvoiceQrCode, bool, Flag, InvoiceQrCode, defaultInvoiceQrCode(), 0x6803001F, NewInvoiceQrCode, \
      65, 66, 65, 66, "EInvoice", "EInvoice", \
      14, "chkInvoiceQrCode", u"Saudi QR Code", (Twips {}), (Twips {3120, 3060, 2700, 285}))
// clang-format on

namespace Brellin {

// How the control keeps a property.
enum class PropertyKind {
    Address, // the database file or server address: read back from InvoiceSettings, shown
             // and saved without a password
    Path, // a file: read back from InvoiceSettings
    Text, // a text copied into InvoiceSettings
    Font, // the title font, copied into the TitleFont* fields with the FontColour ones
    FontColour, // a colour that reaches InvoiceSettings only with the title font
    Colour, // a colour (0x00BBGGRR) copied into InvoiceSettings
    Flag, // a switch, kept and copied as a truth value
};

// The number of properties in the table.
#define BRELLIN_COUNT_PROPERTY(...) +1
constexpr int controlPropertyCount = 0 BRELLIN_CONTROL_PROPERTIES(BRELLIN_COUNT_PROPERTY);
#undef BRELLIN_COUNT_PROPERTY

// The type of a property's value in the default interface ("text", "boolean", "colour",
// "font").
constexpr const char *interfaceValueType(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Address:
    case PropertyKind::Path:
    case PropertyKind::Text:
        return "text";
    case PropertyKind::Font:
        return "font";
    case PropertyKind::FontColour:
    case PropertyKind::Colour:
        return "colour";
    case PropertyKind::Flag:
        return "boolean";
    }
    return "";
}

} // namespace Brellin
