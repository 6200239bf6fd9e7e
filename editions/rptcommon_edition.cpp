/*
 * Turns the rows shared by the report designs into finished controls for one edition. The row
 * functions give each control's places and captions for both editions; rptControls() hands each
 * row to rptControl(), which picks one edition's side and adds the style that styleOf() gives its
 * text role, and then applies the settings tied to certain control names. These builders take the
 * edition as a parameter, whereas rptTitleBesideLogo(), rptDateCaption() and rptPageNumberTokens()
 * follow the current edition.
 */
#include "rptcommon_edition.h"

#include <QLocale>

namespace Brellin {

const RptReportSettings &rptReportSettings()
{
    static const RptReportSettings settings;
    return settings;
}

RptTitlePlace rptTitleBesideLogo()
{
    // 60 and 2220 are also the left ends of lblTitle in rptReportHeaderRows(), so the two must be
    // changed together. They keep the title clear of the logo: in Arabic it ends at 60 + 6435 =
    // 6495, before the logo at 6840; in English the logo ends at 1860.
    return editionValue(
        RptTitlePlace { 60, RptAlign::Right }, RptTitlePlace { 2220, RptAlign::Left });
}

RptTitlePlace rptTitleWithoutLogo()
{
    return { 1163, RptAlign::Center };
}

QString rptDateSeparator(const QLocale &locale)
{
    // The first printing mark between the fields: the direction marks that right-to-left
    // locales put beside it ("d\u200f/M\u200f/yyyy") are not the separator.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Letters are the date fields, and quotes enclose literal text. A format such as "dd.MM.yyyy"
    // gives ".", and one without any printing mark falls through to "/".
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'' && c.category() != QChar::Other_Format)
            return QString(c);
    return QStringLiteral("/");
}

// Only the separator comes from the system's locale; the order year, month, day is fixed. With "/"
// as separator, 4 July 1996 becomes 1996/07/04 after the Arabic caption.
std::optional<QString> rptDateCaption(const QDate &today)
{
    if (currentEdition() == EditionId::English)
        return std::nullopt; // "Date: %d" stays
    const QString sep = rptDateSeparator(QLocale::system());
    return QString::fromUtf16(u"التـاريخ: ") + today.toString(QStringLiteral("yyyy")) + sep
        + today.toString(QStringLiteral("MM")) + sep + today.toString(QStringLiteral("dd"));
}

QString rptPageNumberTokens()
{
    // %p and %P are returned unfilled. Naming the pointer type lets the two literals differ in
    // length, which deduced array types would not allow.
    return QString::fromUtf16(editionValue<const char16_t *>(u"%p من %P", u"%p of %P"));
}

QString rptErrorTitle()
{
    return QStringLiteral("Invoice Report");
}

namespace {

// The text attributes of one text role in one edition.
struct RoleStyle {
    // Empty when the role sets no font of its own; rptControl() passes the empty value on to the
    // control.
    std::optional<RptFontDesign> font;
    RptAlign align;
    bool rightToLeft;
};

RptFontDesign arial(double size, bool bold)
{
    return { QStringLiteral("Arial"), size, bold };
}
RptFontDesign tahoma()
{
    return { QStringLiteral("Tahoma"), 8.25, false };
}

// Looks up the style from role and edition alone. Alignment mostly swaps sides between the
// editions, and the right-to-left flag is set only for Arabic, though not for its title, page
// number and invoice count.
RoleStyle styleOf(RptTextRole role, EditionId edition)
{
    const bool ar = edition == EditionId::Arabic;
    switch (role) {
    case RptTextRole::Title:
        return { arial(14.25, true), ar ? RptAlign::Center : RptAlign::Left, false };
    case RptTextRole::SubTitle:
        return ar ? RoleStyle { tahoma(), RptAlign::Right, true }
                  : RoleStyle { std::nullopt, RptAlign::Left, false };
    case RptTextRole::Date:
        return ar ? RoleStyle { tahoma(), RptAlign::Left, true }
                  : RoleStyle { std::nullopt, RptAlign::Right, false };
    case RptTextRole::FieldCaption:
        // Each caption is aligned towards its value box, which lies to the left of the caption in
        // Arabic and to its right in English.
        return ar ? RoleStyle { arial(9, true), RptAlign::Left, true }
                  : RoleStyle { arial(8.25, true), RptAlign::Right, false };
    case RptTextRole::ColumnHeading:
        return ar ? RoleStyle { arial(9.75, true), RptAlign::Right, true }
                  : RoleStyle { arial(8.25, true), RptAlign::Left, false };
    case RptTextRole::Value:
        return ar ? RoleStyle { tahoma(), RptAlign::Right, true }
                  : RoleStyle { std::nullopt, RptAlign::Left, false };
    case RptTextRole::TotalCaption:
        return ar ? RoleStyle { arial(9, true), RptAlign::Left, true }
                  : RoleStyle { std::nullopt, RptAlign::Right, false };
    case RptTextRole::PageNumber:
        return ar ? RoleStyle { tahoma(), RptAlign::Left, false }
                  : RoleStyle { std::nullopt, RptAlign::Right, false };
    case RptTextRole::InvoiceCount:
        return ar ? RoleStyle { tahoma(), RptAlign::Right, false }
                  : RoleStyle { std::nullopt, RptAlign::Left, false };
    case RptTextRole::None:
        break;
    }
    // Reached by rows without text, such as the logo image and Line1, whose role is None.
    return { std::nullopt, RptAlign::Left, false };
}

} // namespace

RptControlDesign rptControl(const RptControlRow &row, bool canGrow, EditionId edition)
{
    RptControlDesign c;
    c.name = QString::fromLatin1(row.name);
    c.kind = row.kind;
    // rptPick() goes by the edition passed in, so a design can be built for either edition
    // whichever one is current.
    c.place = rptPick(edition, row.arabic, row.english);
    const char16_t *caption = rptPick(edition, row.arabicCaption, row.englishCaption);
    // A null caption marks a control whose text is not part of the design; its caption then keeps
    // its default.
    if (caption)
        c.caption = QString::fromUtf16(caption);
    const RoleStyle style = styleOf(row.role, edition);
    c.font = style.font;
    c.align = style.align;
    c.rightToLeft = style.rightToLeft;
    c.canGrow = canGrow;
    return c;
}

// Keeps the order of the rows in the result. grows is called once for each row, so it must hold a
// callable function: an empty std::function would throw.
std::vector<RptControlDesign> rptControls(EditionId edition, const std::vector<RptControlRow> &rows,
    const std::function<bool(const QString &name)> &grows,
    std::initializer_list<RptLineBorder> lines)
{
    std::vector<RptControlDesign> controls;
    for (const RptControlRow &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        RptControlDesign c = rptControl(row, grows(name), edition);
        // Matched by name, like the cases below: renaming the row in rptDetailRows() would
        // silently drop the percent format.
        if (name == u"prdDiscount")
            c.dataFormat = QStringLiteral("0%");
        if (name == u"CustShape" || name == u"ProductShape") {
            c.opaque = true;
            c.border = RptBorder::None;
            c.backColor = name == u"CustShape" ? kCustomerBandColor : kHeadingBandColor;
        }
        // Runs after the band settings, so an entry in lines overrides the None border set above.
        // If a name is listed twice, the last entry wins.
        for (const RptLineBorder &line : lines) {
            if (name == QLatin1String(line.name))
                c.border = line.border;
        }
        controls.push_back(std::move(c));
    }
    return controls;
}

std::vector<RptControlRow> rptReportHeaderRows(int titleTop)
{
    using K = RptControlKind;
    using R = RptTextRole;
    // Each row gives name, kind, Arabic place, English place, Arabic caption, English caption and
    // role. titleTop moves only the title. lblDate has no Arabic caption because rptDateCaption()
    // supplies that text, while in English it returns nothing and "Date: %d" stays.
    return {
        { "lblTitle", K::Label, { 60, titleTop, 6435, 405 }, { 2220, titleTop, 6435, 405 }, nullptr,
            nullptr, R::Title },
        { "lblSubTitle1", K::Label, { 4125, 1335, 4575, 240 }, { 60, 1305, 4575, 240 }, nullptr,
            nullptr, R::SubTitle },
        { "lblSubTitle2", K::Label, { 4125, 1635, 4575, 240 }, { 60, 1605, 4575, 240 }, nullptr,
            nullptr, R::SubTitle },
        { "lblSubTitle3", K::Label, { 4125, 1935, 4575, 240 }, { 60, 1905, 4575, 240 }, nullptr,
            nullptr, R::SubTitle },
        { "lblDate", K::Label, { 60, 1920, 2025, 240 }, { 6630, 1905, 2025, 240 }, nullptr,
            u"Date: %d", R::Date },
        { "imgInvoice", K::Image, { 6840, 30, 1800, 1200 }, { 60, 30, 1800, 1200 }, nullptr,
            nullptr, R::None },
        { "Line1", K::Line, { 0, 2220, 8700, 0 }, { 0, 2220, 8700, 0 }, nullptr, nullptr, R::None },
    };
}

std::vector<RptControlRow> rptCustomerRows()
{
    using K = RptControlKind;
    using R = RptTextRole;
    // The Arabic captions start 65 twips above their value boxes (0 and 65, 250 and 315); in
    // English both share one top.
    return {
        { "Label7", K::Label, { 7635, 0, 1035, 240 }, { 90, 30, 1125, 240 }, u"رقم العميل:",
            u"Customer ID:", R::FieldCaption },
        { "CustID", K::TextBox, { 6330, 65, 1260, 240 }, { 1260, 30, 1200, 240 }, nullptr, nullptr,
            R::Value },
        { "Label8", K::Label, { 3555, 0, 1125, 240 }, { 4155, 30, 1455, 240 }, u"إسم العميل:",
            u"Customer Name:", R::FieldCaption },
        { "CustName", K::TextBox, { 165, 65, 3330, 240 }, { 5640, 30, 3000, 240 }, nullptr, nullptr,
            R::Value },
        { "Label9", K::Label, { 7635, 250, 1035, 240 }, { 780, 315, 435, 240 }, u"المدينــة:",
            u"City:", R::FieldCaption },
        { "CustCity", K::TextBox, { 4655, 315, 2925, 240 }, { 1260, 315, 3000, 240 }, nullptr,
            nullptr, R::Value },
        { "Label10", K::Label, { 3555, 250, 1065, 240 }, { 4980, 315, 630, 240 }, u"التليفــون:",
            u"Phone:", R::FieldCaption },
        { "CustPhone", K::TextBox, { 975, 315, 2520, 240 }, { 5640, 315, 2655, 240 }, nullptr,
            nullptr, R::Value },
    };
}

// The Arabic captions are placed at top - 65, so a top below 65 would put them above the section's
// edge. arabicOrderIdCaption is kept as a pointer and must outlive the rows; the English caption
// is fixed.
std::vector<RptControlRow> rptOrderRows(int top, const char16_t *arabicOrderIdCaption)
{
    using K = RptControlKind;
    using R = RptTextRole;
    return {
        { "Label11", K::Label, { 7635, top - 65, 1050, 240 }, { 60, top, 780, 240 },
            arabicOrderIdCaption, u"Order ID:", R::FieldCaption },
        { "OrdID", K::TextBox, { 6465, top, 1125, 240 }, { 870, top, 1020, 240 }, nullptr, nullptr,
            R::Value },
        { "Label12", K::Label, { 5295, top - 65, 1110, 240 }, { 2130, top, 1005, 240 },
            u"تاريخ الطلب:", u"Order Date:", R::FieldCaption },
        { "OrdDate", K::TextBox, { 3915, top, 1335, 240 }, { 3165, top, 1200, 240 }, nullptr,
            nullptr, R::Value },
        { "Label13", K::Label, { 2805, top - 65, 1035, 240 }, { 4605, top, 1050, 240 },
            u"إسم البائع:", u"Sales Name:", R::FieldCaption },
        { "EmpName", K::TextBox, { 60, top, 2700, 240 }, { 5700, top, 2910, 240 }, nullptr, nullptr,
            R::Value },
    };
}

std::vector<RptControlRow> rptColumnHeadingRows(int top)
{
    using K = RptControlKind;
    using R = RptTextRole;
    // The Arabic headings start 60 higher but are 60 taller, so both editions end at top + 240.
    // The Arabic columns mirror the English ones across 8700 twips: Product ID at 60 with width
    // 930 moves to 8700 - 60 - 930 = 7710.
    return {
        { "Label1", K::Label, { 7710, top - 60, 930, 300 }, { 60, top, 930, 240 }, u"رقم الصـنف",
            u"Product ID", R::ColumnHeading },
        { "Label2", K::Label, { 5205, top - 60, 2355, 300 }, { 1140, top, 2355, 240 },
            u"بيـــان الصــنف", u"Product Name", R::ColumnHeading },
        { "Label3", K::Label, { 3855, top - 60, 1200, 300 }, { 3645, top, 1200, 240 },
            u"سعر الوحــدة", u"Unit Price", R::ColumnHeading },
        { "Label4", K::Label, { 2610, top - 60, 1095, 300 }, { 4995, top, 1095, 240 },
            u"الكميــــة", u"Quantity", R::ColumnHeading },
        { "Label5", K::Label, { 1620, top - 60, 840, 300 }, { 6240, top, 840, 240 }, u"الخصــــم",
            u"Discount", R::ColumnHeading },
        { "Label6", K::Label, { 60, top - 60, 1410, 300 }, { 7230, top, 1410, 240 },
            u"صافى الثمـــن", u"Extended Price", R::ColumnHeading },
    };
}

std::vector<RptControlRow> rptDetailRows()
{
    using K = RptControlKind;
    using R = RptTextRole;
    // Left ends and widths repeat those of rptColumnHeadingRows() column by column, so a column
    // moved or resized here must be changed there too, or the values no longer stand under their
    // headings.
    return {
        { "prdID", K::TextBox, { 7710, 15, 930, 240 }, { 60, 15, 930, 240 }, nullptr, nullptr,
            R::Value },
        { "prdName", K::TextBox, { 5205, 15, 2355, 240 }, { 1140, 15, 2355, 240 }, nullptr, nullptr,
            R::Value },
        { "prdUnitPrice", K::TextBox, { 3855, 15, 1200, 240 }, { 3645, 15, 1200, 240 }, nullptr,
            nullptr, R::Value },
        { "prdQuantity", K::TextBox, { 2610, 15, 1095, 240 }, { 4995, 15, 1095, 240 }, nullptr,
            nullptr, R::Value },
        { "prdDiscount", K::TextBox, { 1620, 15, 840, 240 }, { 6240, 15, 840, 240 }, nullptr,
            nullptr, R::Value },
        { "prdAmount", K::TextBox, { 60, 15, 1410, 240 }, { 7230, 15, 1410, 240 }, nullptr, nullptr,
            R::Value },
    };
}

} // namespace Brellin
