#include "pages_edition.h"

namespace Brellin::PagesEdition {

QString invoiceFileCaption()
{
    return QStringLiteral("InvoiceFile");
}

const QList<PageControl> &invoiceFileControls()
{
    static const QList<PageControl> controls {
        {"Picture1", u"", {120, 120, 5685, 2595}},
        {"lblInvoiceDatabaseFile", u"Invoice File:", {120, 2760, 1005, 240}},
        {"txtInvoiceDatabaseFile", u"", {1320, 2760, 3405, 315}},
        {"cmdLoadInvFile", u"Browse", {4800, 2760, 975, 315}},
        {"Label1", u"Invoice Image:", {120, 3120, 1125, 240}},
        {"txtInvoiceImage", u"", {1320, 3120, 3405, 315}},
        {"cmdLoadImage", u"Browse", {4800, 3120, 975, 315}},
    };
    return controls;
}

QString imageDialogTitle()
{
    return QStringLiteral("Open Image File (will be convert to 120x80 pixel)...");
}

QString imageDialogFilter()
{
    return QStringLiteral("All Image Formats|*.BMP;*.GIF;*.JPG;*.PNG|BMP (*.BMP)|*.BMP|GIF (*.GIF)|*.GIF|"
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
    static const SampleInvoiceTexts arabic {
        QStringLiteral("فاتورة مبيعات"),
        QStringLiteral("العميل:"),
        QStringLiteral("شركة النخيل للتجارة"),
        QStringLiteral("التاريخ:"),
        QStringLiteral("1996/07/04"),
        {QStringLiteral("الصنف"), QStringLiteral("الكمية"), QStringLiteral("السعر"), QStringLiteral("القيمة")},
        {
            {QStringLiteral("شاي من مصر"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("168")},
            {QStringLiteral("عسل من اليمن"), QStringLiteral("10"), QStringLiteral("9.8"), QStringLiteral("98")},
            {QStringLiteral("تمر من الأردن"), QStringLiteral("5"), QStringLiteral("34.8"), QStringLiteral("174")},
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
        {QStringLiteral("Product"), QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("Amount")},
        {
            {QStringLiteral("Classic Tea"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("168")},
            {QStringLiteral("Golden Honey"), QStringLiteral("10"), QStringLiteral("9.8"), QStringLiteral("98")},
            {QStringLiteral("Country Dates"), QStringLiteral("5"), QStringLiteral("34.8"), QStringLiteral("174")},
        },
        QStringLiteral("Total:"),
        QStringLiteral("440"),
    };
    return editionValue(arabic, english);
}

QString invoiceOptionsCaption()
{
    return QStringLiteral("InvoiceOptions");
}

const QList<PageControl> &invoiceOptionsControls()
{
    static const QList<PageControl> controls {
        {"lblInvoiceTitle", u"Invoice Title:", {90, 75, 2700, 240}},
        {"txtInvoiceTitle", u"", {90, 330, 5685, 330}},
        {"lblInvoiceSubTitle1", u"Invoice SubTitle1:", {120, 960, 2700, 240}},
        {"txtInvoiceSubTitle1", u"", {120, 1200, 2700, 315}},
        {"lblInvoiceSubTitle2", u"Invoice SubTitle2:", {120, 1800, 2700, 240}},
        {"txtInvoiceSubTitle2", u"", {120, 2040, 2700, 315}},
        {"lblInvoiceSubTitle3", u"Invoice SubTitle3:", {120, 2640, 2700, 240}},
        {"txtInvoiceSubTitle3", u"", {120, 2880, 2700, 315}},
        {"chkShowInvoiceDate", u"Invoice Date", {3120, 960, 1980, 285}},
        {"chkHeadlinesBackground", u"Headlines Background", {3120, 1320, 2100, 285}},
        {"lblInvoicePageNumber", u"Caption of Invoice Page Number:", {3090, 1800, 2700, 240}},
        {"txtInvoicePageNumber", u"", {3120, 2040, 2700, 315}},
        {"lblInvoicesNumber", u"Caption of Invoices Number:", {3090, 2640, 2700, 240}},
        {"txtInvoicesNumber", u"", {3120, 2880, 2700, 315}},
    };
    return controls;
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
