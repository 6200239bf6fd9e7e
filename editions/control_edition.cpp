#include "control_edition.h"

#include "edition.h"
#include "productinfo.h"

#include <QByteArray>

#include <array>
#include <cstring>

namespace Brellin {

namespace {

const ControlIdentities kArabic = {
    {"Pandrel", "{89888C05-B899-4D7F-8325-8FB8BA6F1F8B}"},
    nullptr, // the description is made from the product information
    {"Tarvel", BRELLIN_CLSID_TARVEL},
    {"_Tarvel", "{89C939A9-E1AF-447F-AB19-E48ADCFFFE62}"},
    {"__Tarvel", "{044332B3-43BD-4D1A-809E-1024DD1438B4}"},
    {"InvoiceFile", "{2A485201-0DC0-46EB-BC21-979C3E3F45F2}"},
    {"_InvoiceFile", "{69ED3BDE-27AF-434C-ADB2-46A8C5C422C1}"},
    {"InvoiceOptions", "{C05BE494-E29D-40D3-9D4F-9459F80996DB}"},
    {"_InvoiceOptions", "{0A9B5ECD-C879-46AE-9083-B18E41AF03FA}"},
};

const ControlIdentities kEnglish = {
    {"Wistrel", "{F62DB74E-27D6-46CB-92E1-6FE0B9045156}"},
    nullptr,
    {"Sorvel", BRELLIN_CLSID_SORVEL},
    {"_Sorvel", "{58F20D10-3D26-46F3-A2D0-A42801FC181B}"},
    {"__Sorvel", "{C52A5BCD-87A0-4116-AB41-6F75E162B5B9}"},
    {"InvoiceFile", "{4BB7EA5A-CCAA-41EE-AC6A-28F32DA6858B}"},
    {"_InvoiceFile", "{9002E643-5266-465D-8246-09EACD17F62D}"},
    {"InvoiceOptions", "{7AFFAAFB-B60E-41C9-9A6B-92CE267027D1}"},
    {"_InvoiceOptions", "{0748D56C-A428-4857-9FCB-4EC949A948AF}"},
};

constexpr int Get = BRELLIN_MEMBER_GET;
constexpr int Put = BRELLIN_MEMBER_PUT;
constexpr int PutRef = BRELLIN_MEMBER_PUTREF;
constexpr int Method = BRELLIN_MEMBER_METHOD;
constexpr std::int32_t kAboutBoxId = -552; // the standard about-box identifier

// The Arabic edition's slots.
constexpr std::array<BrellinMember, 38> kArabicMembers = {{
    {1, "InvoiceDate", Get, "boolean", "", 0x68030011, ""},
    {2, "InvoiceDate", Put, "boolean", "NewInvoiceDate", 0x68030011, ""},
    {3, "InvoicePageNumber", Get, "text", "", 0x68030010, ""},
    {4, "InvoicePageNumber", Put, "text", "NewInvPageNumber", 0x68030010, ""},
    {5, "InvoicesNumber", Get, "text", "", 0x6803000F, ""},
    {6, "InvoicesNumber", Put, "text", "NewInvoicesNumber", 0x6803000F, ""},
    {7, "TitleForeColor", Get, "colour", "", 0x6803000E, ""},
    {8, "TitleForeColor", Put, "colour", "NewTitleForeColor", 0x6803000E, ""},
    {9, "DateForeColor", Get, "colour", "", 0x6803000D, ""},
    {10, "DateForeColor", Put, "colour", "NewDateForeColor", 0x6803000D, ""},
    {11, "FieldsNameColor", Get, "colour", "", 0x6803000C, ""},
    {12, "FieldsNameColor", Put, "colour", "NewFieldsNameColor", 0x6803000C, ""},
    {13, "TotalCaptionColor", Put, "colour", "NewTotalColor", 0x6803000B, ""},
    {14, "HeadlinesBackground", Get, "boolean", "", 0x6803000A, ""},
    {15, "HeadlinesBackground", Put, "boolean", "NewHeadlinesBackground", 0x6803000A, ""},
    {16, "InvoicesNumberColor", Get, "colour", "", 0x68030009, ""},
    {17, "InvoicesNumberColor", Put, "colour", "NewInvoicesNumberColor", 0x68030009, ""},
    {18, "PageNumberColor", Get, "colour", "", 0x68030008, ""},
    {19, "PageNumberColor", Put, "colour", "NewPageNumberColor", 0x68030008, ""},
    {20, "SubTitleForeColor", Get, "colour", "", 0x68030007, ""},
    {21, "SubTitleForeColor", Put, "colour", "NewSubTitleForeColor", 0x68030007, ""},
    {22, "TitleFont", Get, "font", "", 0x68030006, ""},
    {23, "TitleFont", PutRef, "font", "NewTitleFont", 0x68030006, ""},
    {24, "AboutBox", Method, "", "", kAboutBoxId, "About Brellin."},
    {25, "InvoiceDatabaseFile", Get, "text", "", 0x68030005, ""},
    {26, "InvoiceImage", Get, "text", "", 0x68030004, ""},
    {27, "InvoiceDatabaseFile", Put, "text", "NewFile", 0x68030005, ""},
    {28, "InvoiceImage", Put, "text", "NewFile", 0x68030004, ""},
    {29, "InvoiceTitle", Get, "text", "", 0x68030003, ""},
    {30, "InvoiceSubTitle1", Get, "text", "", 0x68030002, ""},
    {31, "InvoiceSubTitle1", Put, "text", "NewInvoiceSubTitle1", 0x68030002, ""},
    {32, "InvoiceSubTitle2", Get, "text", "", 0x68030001, ""},
    {33, "InvoiceSubTitle2", Put, "text", "NewInvoiceSubTitle2", 0x68030001, ""},
    {34, "InvoiceSubTitle3", Get, "text", "", 0x68030000, ""},
    {35, "InvoiceSubTitle3", Put, "text", "NewInvoiceSubTitle3", 0x68030000, ""},
    {36, "InvoiceTitle", Put, "text", "NewInvoiceTitle", 0x68030003, ""},
    {37, "TotalCaptionColor", Get, "colour", "", 0x6803000B, ""},
    {38, "ViewInvoice", Method, "", "", 0x60030013, ""},
}};

// The English edition's slots: the TotalCaptionColor getter stands right after the
// FieldsNameColor getter, and every later member up to InvoiceTitle put moves down by one.
constexpr std::array<BrellinMember, 38> kEnglishMembers = {{
    {1, "InvoiceDate", Get, "boolean", "", 0x68030011, ""},
    {2, "InvoiceDate", Put, "boolean", "NewInvoiceDate", 0x68030011, ""},
    {3, "InvoicePageNumber", Get, "text", "", 0x68030010, ""},
    {4, "InvoicePageNumber", Put, "text", "NewInvPageNumber", 0x68030010, ""},
    {5, "InvoicesNumber", Get, "text", "", 0x6803000F, ""},
    {6, "InvoicesNumber", Put, "text", "NewInvoicesNumber", 0x6803000F, ""},
    {7, "TitleForeColor", Get, "colour", "", 0x6803000E, ""},
    {8, "TitleForeColor", Put, "colour", "NewTitleForeColor", 0x6803000E, ""},
    {9, "DateForeColor", Get, "colour", "", 0x6803000D, ""},
    {10, "DateForeColor", Put, "colour", "NewDateForeColor", 0x6803000D, ""},
    {11, "FieldsNameColor", Get, "colour", "", 0x6803000C, ""},
    {12, "TotalCaptionColor", Get, "colour", "", 0x6803000B, ""},
    {13, "FieldsNameColor", Put, "colour", "NewFieldsNameColor", 0x6803000C, ""},
    {14, "TotalCaptionColor", Put, "colour", "NewTotalColor", 0x6803000B, ""},
    {15, "HeadlinesBackground", Get, "boolean", "", 0x6803000A, ""},
    {16, "HeadlinesBackground", Put, "boolean", "NewHeadlinesBackground", 0x6803000A, ""},
    {17, "InvoicesNumberColor", Get, "colour", "", 0x68030009, ""},
    {18, "InvoicesNumberColor", Put, "colour", "NewInvoicesNumberColor", 0x68030009, ""},
    {19, "PageNumberColor", Get, "colour", "", 0x68030008, ""},
    {20, "PageNumberColor", Put, "colour", "NewPageNumberColor", 0x68030008, ""},
    {21, "SubTitleForeColor", Get, "colour", "", 0x68030007, ""},
    {22, "SubTitleForeColor", Put, "colour", "NewSubTitleForeColor", 0x68030007, ""},
    {23, "TitleFont", Get, "font", "", 0x68030006, ""},
    {24, "TitleFont", PutRef, "font", "NewTitleFont", 0x68030006, ""},
    {25, "AboutBox", Method, "", "", kAboutBoxId, "About Brellin."},
    {26, "InvoiceDatabaseFile", Get, "text", "", 0x68030005, ""},
    {27, "InvoiceImage", Get, "text", "", 0x68030004, ""},
    {28, "InvoiceDatabaseFile", Put, "text", "NewFile", 0x68030005, ""},
    {29, "InvoiceImage", Put, "text", "NewFile", 0x68030004, ""},
    {30, "InvoiceTitle", Get, "text", "", 0x68030003, ""},
    {31, "InvoiceSubTitle1", Get, "text", "", 0x68030002, ""},
    {32, "InvoiceSubTitle1", Put, "text", "NewInvoiceSubTitle1", 0x68030002, ""},
    {33, "InvoiceSubTitle2", Get, "text", "", 0x68030001, ""},
    {34, "InvoiceSubTitle2", Put, "text", "NewInvoiceSubTitle2", 0x68030001, ""},
    {35, "InvoiceSubTitle3", Get, "text", "", 0x68030000, ""},
    {36, "InvoiceSubTitle3", Put, "text", "NewInvoiceSubTitle3", 0x68030000, ""},
    {37, "InvoiceTitle", Put, "text", "NewInvoiceTitle", 0x68030003, ""},
    {38, "ViewInvoice", Method, "", "", 0x60030013, ""},
}};

const EditionText kInvoicePageNumber = {u"صفحة رقم", u"Page Number"};
const EditionText kInvoicesNumber = {u"عدد الفواتير", u"Number of Invoices"};

// The property page a property's browse button opens, per edition.
struct BrowsePage
{
    const char *property;
    const char *arabic;  // "" = edited in place
    const char *english;
};

constexpr std::array<BrowsePage, 10> kBrowsePages = {{
    {"InvoiceDatabaseFile", "InvoiceFile", "InvoiceFile"},
    {"InvoiceImage", "InvoiceFile", "InvoiceFile"},
    {"InvoiceTitle", "InvoiceOptions", "InvoiceOptions"},
    {"InvoiceSubTitle1", "InvoiceOptions", "InvoiceOptions"},
    {"InvoiceSubTitle2", "InvoiceOptions", "InvoiceOptions"},
    {"InvoiceSubTitle3", "InvoiceOptions", "InvoiceOptions"},
    {"InvoicePageNumber", "InvoiceOptions", "InvoiceOptions"},
    {"InvoicesNumber", "InvoiceOptions", "InvoiceOptions"},
    {"HeadlinesBackground", "", "InvoiceOptions"},
    {"InvoiceDate", "", "InvoiceOptions"},
}};

constexpr std::array<const char *, 4> kPropertyPages = {
    "InvoiceFile", "InvoiceOptions", "StandardFont", "StandardColor"};

// The type library's one-line description names the product and its maker (in English, the
// type library's locale).
ControlIdentities withDescription(ControlIdentities ids, const char *edition, QByteArray *storage)
{
    const ProductInfo &product = productInfo();
    *storage = (product.productName + QStringLiteral(" invoice control, ") + QLatin1String(edition)
                + QStringLiteral(" edition (") + QString::fromUtf16(product.makerName.english)
                + u')')
                   .toUtf8();
    ids.typeLibraryDescription = storage->constData();
    return ids;
}

} // namespace

const ControlIdentities &controlIdentities()
{
    static QByteArray arabicDescription;
    static QByteArray englishDescription;
    static const ControlIdentities arabic = withDescription(kArabic, "Arabic", &arabicDescription);
    static const ControlIdentities english = withDescription(kEnglish, "English", &englishDescription);
    return editionValue(arabic, english);
}


std::span<const BrellinMember> controlMembers()
{
    return editionValue(kArabicMembers, kEnglishMembers);
}

QString defaultInvoicePageNumber()
{
    return kInvoicePageNumber.value();
}

QString defaultInvoicesNumber()
{
    return kInvoicesNumber.value();
}

QString propertyBrowsePage(const QString &propertyName)
{
    for (const BrowsePage &page : kBrowsePages) {
        if (propertyName == QLatin1String(page.property))
            return QString::fromLatin1(editionValue(page.arabic, page.english));
    }
    return {};
}

std::span<const char *const> controlPropertyPages()
{
    return kPropertyPages;
}

} // namespace Brellin
