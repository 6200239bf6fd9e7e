/*
 * Holds the design of the orders window as constant tables and answers lookups in them. Places,
 * captions, accessible names and tool tips are found by control name, and the line grid's columns
 * by index; the current edition's half of the row found is then returned. An unknown name or index
 * gives an empty or zero value and no error, so a misspelt name shows up only as a control without
 * place or text. The remaining functions return single texts or flags and use no table.
 */
#include "frmorders_edition.h"

namespace Brellin::OrdersEdition {

namespace {

// One control of the orders window: its name, designed place and caption per edition.
struct ControlDesign {
    // The lookup key, compared exactly and with case: "lblSUbtotal" is found only in this
    // spelling, and an indexed control needs its index in the key, as in "lblLabels(4)".
    const char16_t *name;
    // Both editions are written out because one can't be computed from the other. cmdFind is a
    // mirror image in the 7815 wide window (7815 - 6720 - 855 = 240), but lblStatus is not:
    // mirroring would give 1065 and the table has 6240. Some controls share a rectangle on purpose
    // of the design, such as cmdEdit with cmdUpdate and flxGrid with datGrid, so moving one of a
    // pair separates them.
    EditionTwips place;
    // In the English button captions an & stands before the mnemonic letter, in Qt's notation:
    // "Expor&t" underlines the t. The Arabic captions have no mnemonic.
    EditionText caption;
};

// Stands for "no text" in both editions, for captions here and for tool tips in the accessibility
// table. A lookup that meets it returns an empty string, just as for an unknown name.
constexpr EditionText none { u"", u"" };

// Places from the window designer; captions of the two editions side by side.
const ControlDesign kDesign[] = {
    { u"cmdExport", { { 3840, 4440, 855, 315 }, { 3120, 4440, 855, 315 } },
        { u"تصــدير", u"Expor&t" } },
    { u"flxGrid", { { 240, 1800, 7335, 1695 }, { 240, 1800, 7335, 1695 } }, none },
    { u"cmdFind", { { 6720, 4440, 855, 315 }, { 240, 4440, 855, 315 } }, { u"بحــــث", u"&Find" } },
    { u"cmdDelInvoice", { { 2880, 3660, 855, 315 }, { 4080, 3660, 855, 315 } },
        { u"حـــــذف", u"&Delete" } },
    { u"cmdClose", { { 2880, 4440, 855, 315 }, { 4080, 4440, 855, 315 } },
        { u"إنهـــــاء", u"&Close" } },
    { u"cmdPreview", { { 5760, 4440, 855, 315 }, { 1200, 4440, 855, 315 } },
        { u"عـــرض", u"Pre&view" } },
    { u"cmdEdit", { { 3840, 3660, 855, 315 }, { 3120, 3660, 855, 315 } },
        { u"تعـــديل", u"&Edit" } },
    { u"cmdAdd", { { 4800, 3660, 855, 315 }, { 2160, 3660, 855, 315 } }, { u"إضـــافة", u"&Add" } },
    { u"cmdPrint", { { 4800, 4440, 855, 315 }, { 2160, 4440, 855, 315 } },
        { u"طبـــاعة", u"&Print" } },
    { u"cmdLast", { { 5760, 3660, 420, 315 }, { 1635, 3660, 420, 315 } }, none },
    { u"cmdNext", { { 6195, 3660, 420, 315 }, { 1200, 3660, 420, 315 } }, none },
    { u"cmdPrevious", { { 6720, 3660, 420, 315 }, { 675, 3660, 420, 315 } }, none },
    { u"cmdFirst", { { 7155, 3660, 420, 315 }, { 240, 3660, 420, 315 } }, none },
    { u"OrdDate", { { 3000, 1410, 1335, 315 }, { 3480, 1410, 1335, 315 } }, none },
    { u"Picture2", { { 240, 120, 7335, 735 }, { 240, 120, 7335, 735 } }, none },
    { u"cmbCustomer", { { 4140, 240, 3015, 315 }, { 120, 240, 3015, 315 } }, none },
    { u"tmpPhone", { { 120, 240, 1815, 315 }, { 5340, 240, 1815, 315 } }, none },
    { u"tmpCity", { { 2130, 240, 1815, 315 }, { 3330, 240, 1815, 315 } }, none },
    { u"lblCustomerName", { { 4140, 240, 3015, 315 }, { 120, 240, 3015, 315 } }, none },
    { u"lblCity", { { 2130, 240, 1815, 315 }, { 3330, 210, 1815, 315 } }, none },
    { u"lblPhone", { { 120, 240, 1815, 315 }, { 5340, 210, 1815, 315 } }, none },
    { u"lblLabels(2)", { { 6120, 0, 1095, 225 }, { 120, 0, 1335, 225 } },
        { u"إسم العميــل", u"Customer Name:" } },
    { u"lblLabels(6)", { { 3330, 0, 615, 225 }, { 3360, 0, 495, 225 } },
        { u"المدينــة", u"City:" } },
    { u"lblLabels(7)", { { 1200, 0, 735, 225 }, { 5280, 0, 735, 225 } },
        { u"التليفــون", u"Phone:" } },
    { u"Picture1", { { 240, 3660, 2415, 1095 }, { 5160, 3660, 2415, 1095 } }, none },
    { u"txtFreight", { { 120, 390, 1215, 285 }, { 1080, 390, 1215, 285 } }, none },
    { u"lblFreight", { { 120, 390, 1215, 285 }, { 1080, 390, 1215, 285 } }, none },
    { u"lblLabels(4)", { { 1440, 390, 885, 255 }, { 390, 390, 615, 255 } },
        { u"أجرة الشحن", u"Freight:" } },
    { u"lblLabels(8)", { { 1440, 60, 885, 255 }, { 270, 60, 735, 255 } },
        { u"ثمن البضاعة", u"Subtotal:" } },
    { u"lblLabels(9)", { { 1350, 720, 975, 255 }, { 30, 720, 975, 255 } },
        { u"جملة الفاتورة", u"Invoice Total:" } },
    { u"lblSUbtotal", { { 120, 60, 1215, 285 }, { 1080, 60, 1215, 285 } }, none },
    { u"lblTotal", { { 120, 720, 1215, 285 }, { 1080, 720, 1215, 285 } }, none },
    { u"cmbEmployee", { { 240, 960, 3015, 315 }, { 1440, 960, 3015, 315 } }, none },
    { u"WantedDate", { { 240, 1410, 1335, 315 }, { 6240, 1410, 1335, 315 } }, none },
    { u"cmdUpdate", { { 3840, 3660, 855, 315 }, { 3120, 3660, 855, 315 } },
        { u"حــــفـظ", u"&Save" } },
    { u"cmdCancel", { { 2880, 3660, 855, 315 }, { 4080, 3660, 855, 315 } },
        { u"إلغــــاء", u"&Cancel" } },
    { u"cmbProducts", { { 3600, 120, 1815, 315 }, { 3600, 120, 1815, 315 } }, none },
    { u"datGrid", { { 240, 1800, 7335, 1695 }, { 240, 1800, 7335, 1695 } }, none },
    { u"cmdDelRow", { { 4800, 3660, 855, 315 }, { 2160, 3660, 855, 315 } },
        { u"حذف سطر", u"&Del Row" } },
    { u"txtCell", { { 5520, 120, 960, 210 }, { 5520, 120, 960, 210 } }, none },
    { u"lblStatus", { { 5400, 960, 1350, 315 }, { 6240, 960, 1350, 315 } }, none },
    { u"Label1", { { 6825, 960, 750, 195 }, { 5640, 960, 615, 255 } },
        { u"الفــاتورة", u"Invoice:" } },
    { u"lblOrderDate", { { 3000, 1410, 1335, 315 }, { 3480, 1410, 1335, 315 } }, none },
    { u"lblRequiredDate", { { 240, 1410, 1335, 315 }, { 6240, 1410, 1335, 315 } }, none },
    { u"lblOrderID", { { 5640, 1410, 1095, 315 }, { 1080, 1410, 1095, 315 } }, none },
    { u"lblSalesName", { { 240, 960, 3015, 315 }, { 1440, 960, 3015, 315 } }, none },
    { u"lblAutoNum", { { 5640, 1410, 1095, 315 }, { 1080, 1410, 1095, 315 } }, none },
    { u"lblLabels(5)", { { 1680, 1410, 975, 255 }, { 5040, 1410, 1095, 255 } },
        { u"تاريخ التسـليم", u"Required Date:" } },
    { u"lblLabels(3)", { { 3360, 960, 855, 255 }, { 240, 960, 1095, 255 } },
        { u"إسم البـائع", u"Sales Name:" } },
    { u"lblLabels(1)", { { 4320, 1410, 975, 255 }, { 2520, 1410, 855, 255 } },
        { u"تاريخ الطللـب", u"Order Date:" } },
    { u"lblLabels(0)", { { 6840, 1410, 735, 255 }, { 240, 1410, 735, 255 } },
        { u"رقم الطلـب", u"Order ID:" } },
    // Lines: from (left, top) to (left + width, top).
    { u"Line1", { { 2880, 4215, 4680, 0 }, { 240, 4215, 4680, 0 } }, none },
    { u"Line2", { { 2880, 4200, 4680, 0 }, { 240, 4200, 4680, 0 } }, none },
};

// The accessible name and tool tip of a control without a caption, per edition.
struct ControlAccessibility {
    // Must be spelt as in kDesign, since callers use one control name for both tables.
    const char16_t *name;
    EditionText accessibleName;
    // Filled for the four navigation buttons, where it repeats the accessible name and adds the
    // key in brackets; the other rows use none.
    EditionText toolTip;
};

// Kept apart from kDesign because few controls need it. A control with a visible caption has no
// row here and gets empty strings. datGrid and flxGrid carry the same name, as they show the same
// kind of content in the same rectangle.
const ControlAccessibility kAccessibility[] = {
    { u"cmdFirst", { u"الطلب الأول", u"First order" },
        { u"الطلب الأول (Home)", u"First order (Home)" } },
    { u"cmdPrevious", { u"الطلب السابق", u"Previous order" },
        { u"الطلب السابق (↑)", u"Previous order (Up)" } },
    { u"cmdNext", { u"الطلب التالي", u"Next order" },
        { u"الطلب التالي (↓)", u"Next order (Down)" } },
    { u"cmdLast", { u"الطلب الأخير", u"Last order" },
        { u"الطلب الأخير (End)", u"Last order (End)" } },
    { u"datGrid", { u"أصناف الفاتورة", u"Invoice lines" }, none },
    { u"flxGrid", { u"أصناف الفاتورة", u"Invoice lines" }, none },
    { u"cmbCustomer", { u"إسم العميل", u"Customer name" }, none },
    { u"cmbEmployee", { u"إسم البائع", u"Sales name" }, none },
    { u"OrdDate", { u"تاريخ الطلب", u"Order date" }, none },
    { u"WantedDate", { u"تاريخ التسليم", u"Required date" }, none },
    { u"txtFreight", { u"أجرة الشحن", u"Freight" }, none },
    { u"cmbProducts", { u"الصنف", u"Product" }, none },
    { u"txtCell", { u"قيمة الخانة", u"Cell value" }, none },
};

// Scans from the top and returns the first match, or nullptr if there is none. The pointer leads
// into the constant table, so it stays valid and must not be deleted.
const ControlAccessibility *findAccessibility(QStringView control)
{
    for (const ControlAccessibility &a : kAccessibility) {
        if (control == QStringView(a.name))
            return &a;
    }
    return nullptr;
}

// One column of the line grid: its heading and width per edition.
struct LineColumn {
    // Empty for column 0, which is hidden.
    EditionText heading;
    // The visible widths add up to 6870 in both editions, 465 less than the grid's 7335. Arabic:
    // 840 + 2310 + 900 + 780 + 780 + 1260; English takes 60 from the price column and gives it to
    // the last one. Widening one column uses up that remainder unless another shrinks.
    int widthArabic;
    int widthEnglish;
};

// The position in this table is the grid's column number. The first row has to stay although it is
// hidden, or "Product ID" would move from column 1 to 0 and the later headings with it.
const LineColumn kLineColumns[] = {
    { { u"", u"" }, 0, 0 }, // OrderID, hidden
    { { u"رقم الصنف", u"Product ID" }, 840, 840 },
    { { u"بيان الصنف", u"Product Name" }, 2310, 2310 },
    { { u"سعر الوحدة", u"Unit Price" }, 900, 840 },
    { { u"الكميــة", u"Quantity" }, 780, 780 },
    { { u"الخصــم", u"Discount" }, 780, 780 },
    { { u"صافى الثمن", u"Extended Price" }, 1260, 1320 },
};

// Works like findAccessibility, on the design table. With two rows of one name the second could
// not be reached, so names have to be unique.
const ControlDesign *find(QStringView control)
{
    for (const ControlDesign &d : kDesign) {
        if (control == QStringView(d.name))
            return &d;
    }
    return nullptr;
}

} // namespace

QString windowCaption()
{
    return EditionText { u"الطلبـــات", u"Orders" }.value();
}

// A default Twips means the name has no row; check for it if a name is not a fixed one.
Twips place(QStringView control)
{
    const ControlDesign *d = find(control);
    return d ? d->place.value() : Twips {};
}

// A control listed with none and a name that is not listed both give a string for which isEmpty()
// is true, so the result does not tell whether the control exists.
QString caption(QStringView control)
{
    const ControlDesign *d = find(control);
    return d ? d->caption.value() : QString();
}

// Looks only in kAccessibility: for "cmdFind" it returns an empty string although that control has
// a caption.
QString accessibleName(QStringView control)
{
    const ControlAccessibility *a = findAccessibility(control);
    return a ? a->accessibleName.value() : QString();
}

// Empty also for rows that have an accessible name but no tip: "datGrid" has the first and not the
// second.
QString toolTip(QStringView control)
{
    const ControlAccessibility *a = findAccessibility(control);
    return a ? a->toolTip.value() : QString();
}

// Qt swaps AlignLeft and AlignRight in widgets laid out right to left. AlignAbsolute switches that
// off; without it the Arabic edition's AlignRight would put the text at the left edge.
Qt::Alignment textAlignment()
{
    return editionValue(Qt::Alignment(Qt::AlignRight | Qt::AlignAbsolute),
        Qt::Alignment(Qt::AlignLeft | Qt::AlignAbsolute));
}

QString openingText()
{
    return EditionText { u"جاري فتح قاعدة البيانات...", u"Opening the database..." }.value();
}

// The spaces belong to the text, so the numbers can be joined to it directly: "3" + " of " + "12"
// gives "3 of 12".
QString statusSeparator()
{
    return EditionText { u" من ", u" of " }.value();
}

// Takes the place of the position text, so it has no number or separator.
QString addingStatus()
{
    return EditionText { u"إضــافة", u"Add..." }.value();
}

QString editingStatus()
{
    return EditionText { u"تعــديل", u"Edit..." }.value();
}

// Ends in a yes or no question whose Yes loses the user's changes, so the buttons offered with it
// have to fit that wording. The blank line (\n\n) sets the report of what happened apart from the
// question.
QString saveChangedByAnotherUserText()
{
    return EditionText {
        u"قام مستخدم آخر بتعديل هذه الفاتورة بعد أن بدأت تعديلها، ولم يُحفظ شيء.\n\n"
        u"هل تريد إعادة تحميل الفاتورة كما هي محفوظة الآن؟ ستُفقد تعديلاتك.",
        u"Another user changed this invoice after you began editing it. Nothing was saved.\n\n"
        u"Do you want to reload the invoice as it is stored now? Your changes will be lost."
    }
        .value();
}

// Differs from the text above in what Yes does: the invoice is gone, so the whole list is reloaded
// without it.
QString saveDeletedByAnotherUserText()
{
    return EditionText { u"قام مستخدم آخر بحذف هذه الفاتورة بعد أن بدأت تعديلها، ولم يُحفظ شيء.\n\n"
                         u"هل تريد إعادة تحميل الفواتير بدونها؟ ستُفقد تعديلاتك.",
        u"Another user deleted this invoice after you began editing it. Nothing was saved.\n\n"
        u"Do you want to reload the invoices without it? Your changes will be lost." }
        .value();
}

// Warns of no lost changes, unlike the two save texts, because a deletion starts from an invoice
// that is only shown.
QString deleteChangedByAnotherUserText()
{
    return EditionText { u"قام مستخدم آخر بتعديل هذه الفاتورة بعد عرضها، ولم تُحذف.\n\n"
                         u"هل تريد عرض الفاتورة كما هي محفوظة الآن؟",
        u"Another user changed this invoice after it was shown. It was not deleted.\n\n"
        u"Do you want to see the invoice as it is stored now?" }
        .value();
}

// A plain statement without a question: nothing is left to choose, so it needs just one button.
QString deleteDeletedByAnotherUserText()
{
    return EditionText { u"قام مستخدم آخر بحذف هذه الفاتورة بالفعل.",
        u"Another user has already deleted this invoice." }
        .value();
}

// The range check comes before the indexing, so -1 and 7 give an empty string instead of reading
// outside the table. Column 0 passes the check and is empty too. The cast to int keeps the
// comparison between signed values.
QString lineHeading(int column)
{
    if (column < 0 || column >= int(std::size(kLineColumns)))
        return {};
    return kLineColumns[column].heading.value();
}

// Zero for a column outside 0 to 6 and also for the hidden column 0. Column 3 is 900 wide in
// Arabic and 840 in English.
int lineWidth(int column)
{
    if (column < 0 || column >= int(std::size(kLineColumns)))
        return 0;
    return editionValue(kLineColumns[column].widthArabic, kLineColumns[column].widthEnglish);
}

} // namespace Brellin::OrdersEdition
