#include "control_edition.h"

#include "controlproperties.h"
#include "edition.h"
#include "productinfo.h"

#include <QByteArray>

#include <array>
#include <cstring>

namespace Brellin {

namespace {

// Entries are positional, so their order must match ServerIdentities. The property pages have the
// same names in both editions and differ by identifier. Callers get the copy made by
// withDescription(), not this constant, whose description is null.
const ControlIdentities kArabic = {
    { "Pandrel", "{89888C05-B899-4D7F-8325-8FB8BA6F1F8B}" },
    nullptr, // the description is made from the product information
    { "Tarvel", BRELLIN_CLSID_TARVEL },
    { "_Tarvel", "{89C939A9-E1AF-447F-AB19-E48ADCFFFE62}" },
    { "__Tarvel", "{044332B3-43BD-4D1A-809E-1024DD1438B4}" },
    { "InvoiceFile", "{2A485201-0DC0-46EB-BC21-979C3E3F45F2}" },
    { "_InvoiceFile", "{69ED3BDE-27AF-434C-ADB2-46A8C5C422C1}" },
    { "InvoiceOptions", "{C05BE494-E29D-40D3-9D4F-9459F80996DB}" },
    { "_InvoiceOptions", "{0A9B5ECD-C879-46AE-9083-B18E41AF03FA}" },
};

const ControlIdentities kEnglish = {
    { "Wistrel", "{F62DB74E-27D6-46CB-92E1-6FE0B9045156}" },
    nullptr,
    { "Sorvel", BRELLIN_CLSID_SORVEL },
    { "_Sorvel", "{58F20D10-3D26-46F3-A2D0-A42801FC181B}" },
    { "__Sorvel", "{C52A5BCD-87A0-4116-AB41-6F75E162B5B9}" },
    { "InvoiceFile", "{4BB7EA5A-CCAA-41EE-AC6A-28F32DA6858B}" },
    { "_InvoiceFile", "{9002E643-5266-465D-8246-09EACD17F62D}" },
    { "InvoiceOptions", "{7AFFAAFB-B60E-41C9-9A6B-92CE267027D1}" },
    { "_InvoiceOptions", "{0748D56C-A428-4857-9FCB-4EC949A948AF}" },
};

constexpr int Get = BRELLIN_MEMBER_GET;
constexpr int Put = BRELLIN_MEMBER_PUT;
constexpr int PutRef = BRELLIN_MEMBER_PUTREF;
constexpr int Method = BRELLIN_MEMBER_METHOD;
constexpr std::int32_t kAboutBoxId = -552; // the standard about-box identifier

// The table has 18 properties with a getter and a setter each, plus AboutBox and ViewInvoice: 2 *
// 18 + 2 = 38.
constexpr std::size_t kMemberCount = 2 * controlPropertyCount + 2;

// One slot of the default interface, placed at its 1-based position; a slot given twice or a
// position past the end stops the build.
constexpr void place(std::array<BrellinMember, kMemberCount> &members, const BrellinMember &member)
{
    // The tables are filled in constant evaluation, where reaching a throw is a compile error.
    // Position 39 would stop here.
    if (member.position < 1 || member.position > int(kMemberCount))
        throw "slot position out of range";
    BrellinMember &slot = members[std::size_t(member.position - 1)];
    // A null name marks a free slot.
    if (slot.name != nullptr)
        throw "slot given twice";
    slot = member;
}

// Each edition's slots: a getter and a setter for every property where the property table
// puts them, and the two methods. The English edition's TotalCaptionColor getter stands right
// after the FieldsNameColor getter, and every later member up to InvoiceTitle put moves down
// by one.
constexpr std::array<BrellinMember, kMemberCount> editionMembers(bool arabic)
{
    // The empty braces set every name to null, which place() and the final check rely on.
    std::array<BrellinMember, kMemberCount> members {};
// Each row yields two members that share one DispatchId and differ in kind. TotalCaptionColor, for
// example, goes to slots 37 and 13 in Arabic and to 12 and 14 in English. The font's setter is a
// put by reference, since COM passes a font as an object.
#define BRELLIN_PROPERTY_SLOTS(Name, Type, Kind, Setting, Default, DispatchId, Parameter,          \
    ArabicGet, ArabicPut, EnglishGet, EnglishPut, ...)                                             \
    place(members,                                                                                 \
        { arabic ? ArabicGet : EnglishGet, #Name, Get, interfaceValueType(PropertyKind::Kind), "", \
            DispatchId, "" });                                                                     \
    place(members,                                                                                 \
        { arabic ? ArabicPut : EnglishPut, #Name,                                                  \
            PropertyKind::Kind == PropertyKind::Font ? PutRef : Put,                               \
            interfaceValueType(PropertyKind::Kind), #Parameter, DispatchId, "" });
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_PROPERTY_SLOTS)
#undef BRELLIN_PROPERTY_SLOTS
    place(members, { arabic ? 24 : 25, "AboutBox", Method, "", "", kAboutBoxId, "About Brellin." });
    // The last slot in both editions. A new property row raises kMemberCount by two, to 40, and
    // the slot numbers must then cover 1 to 40 without a gap.
    place(members, { 38, "ViewInvoice", Method, "", "", 0x60030013, "" });
    for (const BrellinMember &member : members) {
        if (member.name == nullptr)
            throw "slot left empty";
    }
    return members;
}

constexpr std::array<BrellinMember, kMemberCount> kArabicMembers = editionMembers(true);
constexpr std::array<BrellinMember, kMemberCount> kEnglishMembers = editionMembers(false);

const EditionText kInvoicePageNumber = { u"صفحة رقم", u"Page Number" };
const EditionText kInvoicesNumber = { u"عدد الفواتير", u"Number of Invoices" };

constexpr std::array<const char *, 5> kPropertyPages
    = { "InvoiceFile", "InvoiceOptions", "EInvoice", "StandardFont", "StandardColor" };

// The type library's one-line description names the product and its maker (in English, the
// type library's locale).
ControlIdentities withDescription(ControlIdentities ids, const char *edition, QByteArray *storage)
{
    const ProductInfo &product = productInfo();
    *storage = (product.productName + QStringLiteral(" invoice control, ") + QLatin1String(edition)
        + QStringLiteral(" edition (") + QString::fromUtf16(product.makerName.english) + u')')
                   .toUtf8();
    // The identities keep a bare pointer into *storage, so that byte array must outlive them and
    // stay unchanged.
    ids.typeLibraryDescription = storage->constData();
    return ids;
}

} // namespace

const ControlIdentities &controlIdentities()
{
    // Static, because the identities below point into these bytes. Both descriptions are made
    // once, at the first call, whichever edition is current.
    static QByteArray arabicDescription;
    static QByteArray englishDescription;
    static const ControlIdentities arabic = withDescription(kArabic, "Arabic", &arabicDescription);
    static const ControlIdentities english
        = withDescription(kEnglish, "English", &englishDescription);
    return editionValue(arabic, english);
}

std::span<const BrellinMember> controlMembers()
{
    // The span refers to an array of static lifetime, so it stays valid after a switch of edition
    // but goes on showing the old one.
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

bool defaultInvoiceQrCode()
{
    // The Saudi QR code is the Arabic edition's: on there, off in the English one.
    return editionValue(true, false);
}

QString propertyBrowsePage(const QString &propertyName)
{
// Expands to one case-sensitive name test per property. The type of editionValue is spelled out
// because the two page literals can be arrays of different lengths, from which no common T could
// be deduced.
#define BRELLIN_BROWSE_PAGE(Name, Type, Kind, Setting, Default, DispatchId, Parameter, ArabicGet,  \
    ArabicPut, EnglishGet, EnglishPut, ArabicPage, EnglishPage, ...)                               \
    if (propertyName == QLatin1String(#Name))                                                      \
        return QString::fromLatin1(editionValue<const char *>(ArabicPage, EnglishPage));
    BRELLIN_CONTROL_PROPERTIES(BRELLIN_BROWSE_PAGE)
#undef BRELLIN_BROWSE_PAGE
    return {};
}

std::span<const char *const> controlPropertyPages()
{
    return kPropertyPages;
}

} // namespace Brellin
