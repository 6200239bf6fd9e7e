/*
 * Supplies the captions, dialog texts and control layouts of the property pages. The InvoiceFile
 * layout is written out by hand, while the InvoiceOptions and EInvoice layouts are derived from
 * the property table: optionsRows() expands the table and keeps one page's rows, then
 * pageControls() and pageProperties() sort them in two different ways. Layouts are built on first
 * use and then shared by reference; only the sample invoice depends on the edition.
 */
#include "pages_edition.h"

#include "controlproperties.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Brellin::PagesEdition {

QString invoiceFileCaption()
{
    return QStringLiteral("InvoiceFile");
}

const QList<PageControl> &invoiceFileControls()
{
    // The texts share a column from 120, the boxes run from 1320 to 4725 and the buttons from 4800
    // to 5775, which keeps them inside pageWidth (5925). A changed width has to be checked against
    // the next column.
    static const QList<PageControl> controls {
        { "Picture1", u"", { 120, 120, 5685, 2595 } },
        { "lblInvoiceDatabaseFile", u"Invoice File:", { 120, 2760, 1005, 240 } },
        { "txtInvoiceDatabaseFile", u"", { 1320, 2760, 3405, 315 } },
        { "cmdLoadInvFile", u"Browse", { 4800, 2760, 975, 315 } },
        { "Label1", u"Invoice Image:", { 120, 3120, 1125, 240 } },
        { "txtInvoiceImage", u"", { 1320, 3120, 3405, 315 } },
        { "cmdLoadImage", u"Browse", { 4800, 3120, 975, 315 } },
    };
    return controls;
}

QString imageDialogTitle()
{
    return QStringLiteral("Open Image File (will be convert to 120x80 pixel)...");
}

QString imageDialogFilter()
{
    // Each description must be followed by its own patterns: an odd number of parts would shift
    // every later pair.
    return QStringLiteral(
        "All Image Formats|*.BMP;*.GIF;*.JPG;*.PNG|BMP (*.BMP)|*.BMP|GIF (*.GIF)|*.GIF|"
        "JPEG (*.JPG)|*.JPG|Fireworks (*.PNG)|*.PNG");
}

QString databaseDialogTitle()
{
    return QStringLiteral("Open Data File...");
}

QString databaseDialogFilter()
{
    return QStringLiteral("Microsoft Access Database (*.mdb)|*.mdb");
}

QString sqliteDialogFilter()
{
    return QStringLiteral("SQLite Database (*.db;*.sqlite;*.sqlite3)|*.db;*.sqlite;*.sqlite3");
}

QString browseFailureTitle()
{
    return QStringLiteral("Open Data File.");
}

SampleInvoiceTexts sampleInvoiceTexts()
{
    // The figures are plain text that nothing calculates, so they must be kept consistent by hand:
    // 12 x 14 = 168, 10 x 9.8 = 98, 5 x 34.8 = 174, and together 440.
    static const SampleInvoiceTexts arabic {
        QStringLiteral("فاتورة مبيعات"),
        QStringLiteral("العميل:"),
        QStringLiteral("شركة النخيل للتجارة"),
        QStringLiteral("التاريخ:"),
        QStringLiteral("1996/07/04"),
        { QStringLiteral("الصنف"), QStringLiteral("الكمية"), QStringLiteral("السعر"),
            QStringLiteral("القيمة") },
        {
            { QStringLiteral("شاي من مصر"), QStringLiteral("12"), QStringLiteral("14"),
                QStringLiteral("168") },
            { QStringLiteral("عسل من اليمن"), QStringLiteral("10"), QStringLiteral("9.8"),
                QStringLiteral("98") },
            { QStringLiteral("تمر من الأردن"), QStringLiteral("5"), QStringLiteral("34.8"),
                QStringLiteral("174") },
        },
        QStringLiteral("الإجمالي:"),
        QStringLiteral("440"),
    };
    static const SampleInvoiceTexts english {
        QStringLiteral("Sales Invoice"),
        QStringLiteral("Customer:"),
        QStringLiteral("Harbor Traders"),
        QStringLiteral("Date:"),
        QStringLiteral("04/07/1996"),
        { QStringLiteral("Product"), QStringLiteral("Quantity"), QStringLiteral("Price"),
            QStringLiteral("Amount") },
        {
            { QStringLiteral("Classic Tea"), QStringLiteral("12"), QStringLiteral("14"),
                QStringLiteral("168") },
            { QStringLiteral("Golden Honey"), QStringLiteral("10"), QStringLiteral("9.8"),
                QStringLiteral("98") },
            { QStringLiteral("Country Dates"), QStringLiteral("5"), QStringLiteral("34.8"),
                QStringLiteral("174") },
        },
        QStringLiteral("Total:"),
        QStringLiteral("440"),
    };
    // Both records stay in memory and the choice is made on each call, so the texts follow a later
    // selectEdition(). The caller gets its own copy.
    return editionValue(arabic, english);
}

QString invoiceOptionsCaption()
{
    return QStringLiteral("InvoiceOptions");
}

namespace {

// A row of the property table as the page of its EnglishPage sees it.
struct OptionsRow {
    const char *page;
    int order; // 0: not on the page
    // Sort key of pageProperties(); the layout uses order instead.
    std::int32_t dispatchId;
    // A check box carries its own caption and becomes one control; any other kind becomes a label
    // and a box.
    bool checkBox;
    const char *property;
    const char *label;
    const char *box;
    const char16_t *caption;
    // Read only for rows with a separate label; a check box uses boxPlace alone.
    Twips captionPlace;
    Twips boxPlace;
};

QList<OptionsRow> optionsRows(const char *page)
{
    // The macro turns each table entry into one OptionsRow, so its parameters must stay in step
    // with the table's columns. #Name makes the property name a string and "lbl" is joined to it:
    // a property Foo would give "Foo" and the label "lblFoo".
    QList<OptionsRow> rows {
#define BRELLIN_OPTIONS_ROW(Name, Type, Kind, Setting, Default, DispatchId, Parameter, ArabicGet,  \
    ArabicPut, EnglishGet, EnglishPut, ArabicPage, EnglishPage, OptionsOrder, Box, Caption,        \
    CaptionPlace, BoxPlace)                                                                        \
    { EnglishPage, OptionsOrder, DispatchId, PropertyKind::Kind == PropertyKind::Flag, #Name,      \
        "lbl" #Name, Box, Caption, CaptionPlace, BoxPlace },
        BRELLIN_CONTROL_PROPERTIES(BRELLIN_OPTIONS_ROW)
#undef BRELLIN_OPTIONS_ROW
    };
    // The page names are compared by content, since equal string literals need not share an
    // address. The match is case-sensitive, and a page name found in no row gives an empty list.
    rows.removeIf([page](const OptionsRow &row) {
        return row.order == 0 || std::strcmp(row.page, page) != 0;
    });
    return rows;
}

QList<PageControl> pageControls(const char *page)
{
    QList<OptionsRow> rows = optionsRows(page);
    // std::sort does not keep the order of equal keys, so two rows of a page need different order
    // numbers for a predictable layout.
    std::sort(rows.begin(), rows.end(),
        [](const OptionsRow &a, const OptionsRow &b) { return a.order < b.order; });
    QList<PageControl> result;
    for (const OptionsRow &row : rows) {
        if (row.checkBox) {
            result.append(PageControl { row.box, row.caption, row.boxPlace });
        } else {
            // The label goes directly before its box and takes the caption, so a row that is not a
            // check box adds two controls.
            result.append(PageControl { row.label, row.caption, row.captionPlace });
            result.append(PageControl { row.box, u"", row.boxPlace });
        }
    }
    return result;
}

// Goes through the same rows as pageControls() but sorts by dispatch identifier, so the sequence
// of properties does not depend on where their boxes stand.
QList<PageProperty> pageProperties(const char *page)
{
    QList<OptionsRow> rows = optionsRows(page);
    std::sort(rows.begin(), rows.end(),
        [](const OptionsRow &a, const OptionsRow &b) { return a.dispatchId < b.dispatchId; });
    QList<PageProperty> result;
    for (const OptionsRow &row : rows)
        result.append(PageProperty { row.property, row.box });
    return result;
}

} // namespace

const QList<PageControl> &invoiceOptionsControls()
{
    // Built on the first call and kept until the program ends. The entries hold pointers to the
    // table's strings, not copies of them.
    static const QList<PageControl> controls = pageControls("InvoiceOptions");
    return controls;
}

const QList<PageProperty> &invoiceOptionsProperties()
{
    static const QList<PageProperty> properties = pageProperties("InvoiceOptions");
    return properties;
}

QString eInvoiceCaption()
{
    return QStringLiteral("EInvoice");
}

const QList<PageControl> &eInvoiceControls()
{
    static const QList<PageControl> controls = pageControls("EInvoice");
    return controls;
}

const QList<PageProperty> &eInvoiceProperties()
{
    static const QList<PageProperty> properties = pageProperties("EInvoice");
    return properties;
}

QString siteTitle()
{
    return QStringLiteral("Property Pages");
}

QString fontPageCaption()
{
    return QStringLiteral("Font");
}

QString colorPageCaption()
{
    return QStringLiteral("Color");
}

QString okCaption()
{
    return QStringLiteral("OK");
}

QString cancelCaption()
{
    return QStringLiteral("Cancel");
}

QString applyCaption()
{
    return QStringLiteral("Apply");
}

} // namespace Brellin::PagesEdition
