/*
 * Supplies the texts and twip layouts of the about, notice and credits windows, in Arabic or
 * English where the two differ. Layouts, remarks and the fixed notice lines are function statics
 * built once, while editionValue picks between them at each call, so a switch of edition shows at
 * the next call. Names and contact details are read from productInfo() each time and not cached
 * here.
 */
#include "about_edition.h"

#include "productinfo.h"

namespace Brellin::AboutEdition {

namespace {

// Copies each literal, up to its terminating zero, into a QString of its own, in the order given.
QStringList lines(std::initializer_list<const char16_t *> texts)
{
    QStringList result;
    for (const char16_t *text : texts)
        result.append(QString::fromUtf16(text));
    return result;
}

} // namespace

const AboutLayout &aboutLayout()
{
    // Values follow the field order of AboutLayout. The editions swap columns: the Arabic table
    // spans 120 to 2760 with the texts from 2880, the English texts span 120 to 2475 with the
    // table from 2640. lblRem is 240 twips taller in Arabic, where remarkLines() has eight lines
    // against seven.
    static const AboutLayout arabic {
        5370,
        4845,
        { 120, 120, 2640, 4575 },
        { 2880, 120, 2355, 285 },
        { 3840, 720, 510, 510 },
        { 2880, 1560, 2355, 1695 },
        { 2880, 3600, 2355, 525 },
        { 4350, 4365, 855, 315 },
    };
    static const AboutLayout english {
        5370,
        4845,
        { 2640, 120, 2640, 4575 },
        { 120, 120, 2355, 285 },
        { 1080, 720, 510, 510 },
        { 120, 1560, 2355, 1455 },
        { 120, 3600, 2355, 525 },
        { 120, 4365, 855, 315 },
    };
    // Refers to one of the statics, so the reference stays valid even after another edition is
    // selected.
    return editionValue(arabic, english);
}

QString aboutTitle()
{
    return EditionText { u"حول Brellin...", u"About Brellin" }.value();
}

QString demoText()
{
    return EditionText { u"<< تصميم وعرض الفاتورة >>", u"<< Create and view Invoice >>" }.value();
}

QStringList remarkLines()
{
    static const QStringList arabic = lines({
        u"سهولة فى تصميم وعرض الفاتورة",
        u"أو مجموعة الفواتير لأحد العملاء",
        u"Brellin يستقى المعلومات",
        u"من أي ملف بيانات بشرط",
        u"أن يحتوى على جداول",
        u"لها نفس الإسم الموضح جانبا",
        u"وهذه الجداول تحتوى على حقول",
        u"لها نفس الإسم الموضح جانبا",
    });
    static const QStringList english = lines({
        u"Easy to create Invoice for,",
        u"any Customer or all Invoices.",
        u"Brellin gets Data",
        u"from Database file as:",
        u"NORTHWIND or other.",
        u"Just keep name of Tables",
        u"and Fields as beside table.",
    });
    return editionValue(arabic, english);
}

QStringList makerLines()
{
    const ProductInfo &info = productInfo();
    // Arabic: "prepared by" and the maker's name, the contact address below it.
    // English: one line, the address in parentheses after two spaces.
    const QStringList arabic { QStringLiteral("إعداد ") + QString::fromUtf16(info.makerName.arabic),
        info.contactAddress };
    const QStringList english { QStringLiteral("By: ") + QString::fromUtf16(info.makerName.english)
        + QStringLiteral("  (") + info.contactAddress + QLatin1Char(')') };
    // Returns a copy, as both lists are locals. Callers get two entries in Arabic but one in
    // English.
    return editionValue(arabic, english);
}

QString okCaption()
{
    return QStringLiteral("OK");
}

QString tableNameHeading()
{
    return QStringLiteral("Table Name");
}

QString fieldNameHeading()
{
    return QStringLiteral("Field Name");
}

QList<RequiredTable> requiredTables()
{
    // The same in both editions. The brackets are part of the last table's string, because that
    // name contains a space.
    return {
        { QStringLiteral("Orders"),
            { QStringLiteral("OrderID"), QStringLiteral("CustomerID"), QStringLiteral("EmployeeID"),
                QStringLiteral("OrderDate"), QStringLiteral("RequiredDate"),
                QStringLiteral("Freight") } },
        { QStringLiteral("Customers"),
            { QStringLiteral("CustomerID"), QStringLiteral("CompanyName"), QStringLiteral("City"),
                QStringLiteral("Phone") } },
        { QStringLiteral("Employees"),
            { QStringLiteral("EmployeeID"), QStringLiteral("FirstName"),
                QStringLiteral("LastName") } },
        { QStringLiteral("Products"),
            { QStringLiteral("ProductID"), QStringLiteral("ProductName") } },
        { QStringLiteral("[Order Details]"),
            { QStringLiteral("OrderID"), QStringLiteral("ProductID"), QStringLiteral("UnitPrice"),
                QStringLiteral("Quantity"), QStringLiteral("Discount") } },
    };
}

const NoticeLayout &noticeLayout()
{
    static const NoticeLayout layout { 3855, 2040, { 1890, 90, 75, 195 },
        { 1500, 1560, 855, 315 } };
    return layout;
}

QString noticeTitle()
{
    return productInfo().productName;
}

QStringList noticeLines()
{
    static const QStringList arabic = lines({
        u"هذه الأداة لتصميم وطباعة الفواتير",
        u"على غرار التقارير",
    });
    static const QStringList english = lines({
        u"This ActiveX control for create invoice",
        u"and print it as Data Report.",
    });
    // The + makes a new list, so the statics keep their two lines however often this runs.
    return editionValue(arabic, english) + productInfo().usageNotice();
}

QStringList creditLines()
{
    const ProductInfo &info = productInfo();
    // Heading and maker's name follow the edition; the contact address is the same for both.
    return { EditionText { u"هذا المنتج من إعداد", u"This product by:" }.value(),
        info.makerName.value(), info.contactAddress };
}

const MovingLayout &movingLayout()
{
    static const MovingLayout layout { 3525, 1590 };
    return layout;
}

QString movingTitle()
{
    return productInfo().productName;
}

QStringList movingLines()
{
    const ProductInfo &info = productInfo();
    // Reads makerName.english directly instead of value(), which keeps the lines independent of
    // the edition.
    return { QStringLiteral("I hope my ActiveX is useful,"),
        QStringLiteral("please use it in your own projects."), QStringLiteral("Thanks,"),
        QString::fromUtf16(info.makerName.english), info.contactAddress };
}

} // namespace Brellin::AboutEdition
