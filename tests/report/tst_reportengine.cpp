// The report engine on its own: bands bound to shaped data, sums by scope, growing controls,
// pagination with page furniture, caption tokens, data formats and the export formats.

#include "editions/edition.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/report/report.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportpainter.h"
#include "platform/report/spooledbytes.h"
#include "tests/support/pdfarchivechecks.h"
#include "tests/support/scriptedinteraction.h"

#include "platform/report/reportpreview.h"
#include "platform/ui/twips.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace Brellin;

namespace {

// A report of customers, their orders and the orders' lines, with sums at every level.
void design(Report &report)
{
    // Positions and sizes are in twips, 1440 to the inch. The section and control names given here
    // are the keys by which the tests find bands and texts, and some heights come back as plain
    // numbers in their checks (285 for a line, 300 for a customer, 330 for the page foot), so a
    // change here has to be carried into those tests.
    ReportSection &rh = report.addSection(QStringLiteral("Head"), SectionKind::ReportHeader, 500);
    ReportControl &title = rh.addControl(QStringLiteral("lblTitle"), ControlKind::Label);
    title.Caption = QStringLiteral("Invoices on %d");
    title.Width = 6000;
    title.Height = 300;
    report.addSection(QStringLiteral("PageHead"), SectionKind::PageHeader, 0);
    // The customer's controls name no DataMember, so their fields are read from the top data set,
    // which data() creates with an empty name. The bands further in name rstOrders or
    // rstOrderDetails and read from the child rows below it.
    ReportSection &customer
        = report.addSection(QStringLiteral("Customer"), SectionKind::GroupHeader, 300);
    ReportControl &name = customer.addControl(QStringLiteral("CustName"), ControlKind::TextBox);
    name.DataField = QStringLiteral("CompanyName");
    name.Left = 100;
    name.Width = 1500;
    name.Height = 240;
    // The name box ends at 240 and the label below it starts at 250, inside a band of 300. This
    // gap of 10 twips is what growingTextMakesItsBandTaller measures again once the name has
    // wrapped.
    name.CanGrow = true;
    ReportControl &below = customer.addControl(QStringLiteral("Below"), ControlKind::Label);
    below.Caption = QStringLiteral("under the name");
    below.Top = 250;
    below.Width = 2000;
    below.Height = 40;
    ReportSection &order
        = report.addSection(QStringLiteral("Order"), SectionKind::GroupHeader, 300);
    ReportControl &id = order.addControl(QStringLiteral("OrdID"), ControlKind::TextBox);
    id.DataMember = QStringLiteral("rstOrders");
    id.DataField = QStringLiteral("OrderID");
    id.Width = 1000;
    id.Height = 240;
    ReportSection &detail = report.addSection(QStringLiteral("Line"), SectionKind::Detail, 285);
    ReportControl &amount = detail.addControl(QStringLiteral("prdAmount"), ControlKind::TextBox);
    amount.DataMember = QStringLiteral("rstOrderDetails");
    amount.DataField = QStringLiteral("Amount");
    amount.Width = 1000;
    amount.Height = 240;
    ReportControl &discount
        = detail.addControl(QStringLiteral("prdDiscount"), ControlKind::TextBox);
    discount.DataMember = QStringLiteral("rstOrderDetails");
    discount.DataField = QStringLiteral("Discount");
    discount.DataFormat = QStringLiteral("0%");
    discount.Left = 2000;
    discount.Width = 800;
    discount.Height = 240;
    ReportSection &orderFoot
        = report.addSection(QStringLiteral("OrderFoot"), SectionKind::GroupFooter, 300);
    // The same member and field are summed by three Function controls, here, in CustomerFoot and
    // in Foot. Nothing on the control says how far the sum reaches; the section it stands in
    // decides that. For amounts 1.5, 2.25 and 4 in two orders of one customer, the order feet show
    // 3.75 and 4 and the customer foot 7.75.
    ReportControl &sub = orderFoot.addControl(QStringLiteral("InvSubTotal"), ControlKind::Function);
    sub.DataMember = QStringLiteral("rstOrderDetails");
    sub.DataField = QStringLiteral("Amount");
    sub.Width = 1000;
    sub.Height = 240;
    ReportSection &custFoot
        = report.addSection(QStringLiteral("CustomerFoot"), SectionKind::GroupFooter, 300);
    ReportControl &custSum
        = custFoot.addControl(QStringLiteral("CustTotal"), ControlKind::Function);
    custSum.DataMember = QStringLiteral("rstOrderDetails");
    custSum.DataField = QStringLiteral("Amount");
    custSum.Width = 1000;
    custSum.Height = 240;
    ReportSection &pf = report.addSection(QStringLiteral("PageFoot"), SectionKind::PageFooter, 330);
    pf.addControl(QStringLiteral("Rule"), ControlKind::Line).Width = 8700;
    ReportControl &page = pf.addControl(QStringLiteral("lblPageNum"), ControlKind::Label);
    // %p becomes the page's own number and %P the number of pages, so the text of the first footer
    // already depends on where the last page ends.
    page.Caption = QStringLiteral("Page: %p of %P");
    page.Top = 30;
    page.Width = 3000;
    page.Height = 240;
    ReportSection &rf = report.addSection(QStringLiteral("Foot"), SectionKind::ReportFooter, 400);
    ReportControl &total = rf.addControl(QStringLiteral("TotalPrice"), ControlKind::Function);
    total.DataMember = QStringLiteral("rstOrderDetails");
    total.DataField = QStringLiteral("Amount");
    total.Width = 1000;
    total.Height = 240;
    // Freight belongs to the order row, not to its lines. The sum must take each order once
    // however many lines it has: three orders at 10.5 give 31.5, while adding it per line would
    // give 42 for the four lines in sumsFollowTheirScope.
    ReportControl &freight = rf.addControl(QStringLiteral("TotalFreight"), ControlKind::Function);
    freight.DataMember = QStringLiteral("rstOrders");
    freight.DataField = QStringLiteral("Freight");
    freight.Left = 2000;
    freight.Width = 1000;
    freight.Height = 240;
}

// customers -> orders (amounts of lines given per order)
std::unique_ptr<ReportDataSet> data(
    const QList<std::pair<QString, QList<QList<double>>>> &customers)
{
    // The tree has three levels: customers at the top, one rstOrders set under each customer row
    // and one rstOrderDetails set under each order row. The caller owns the result and must hold
    // it until setDataSource has run; the report works on its own copy from then on.
    auto top
        = std::make_unique<ReportDataSet>(QString(), QStringList { QStringLiteral("CompanyName") });
    // The number runs on across customers, so an order is told apart by its ID in the whole
    // report. With two orders for the first customer and one for the second, the IDs are 1, 2 and
    // 3.
    int orderId = 1;
    for (const auto &[company, orders] : customers) {
        const int c = top->addRow({ company });
        ReportDataSet &os = top->addChildren(c, QStringLiteral("rstOrders"),
            { QStringLiteral("OrderID"), QStringLiteral("Freight") });
        for (const QList<double> &lines : orders) {
            const int o = os.addRow({ orderId++, 10.5 });
            ReportDataSet &ls = os.addChildren(o, QStringLiteral("rstOrderDetails"),
                { QStringLiteral("Amount"), QStringLiteral("Discount") });
            // An empty list of amounts still leaves its order row and an empty set of lines. Each
            // line carries the same discount of 0.25, which the format 0% of the design prints as
            // 25%.
            for (double amount : lines)
                ls.addRow({ amount, 0.25 });
        }
    }
    return top;
}

// Collects the printed texts of one control over all pages, in the order findAll gives them.
// Comparing the whole list therefore checks the number of prints and their order as well as the
// values.
QStringList textsOf(const LaidOutReport &laid, const QString &section, const QString &control)
{
    QStringList texts;
    for (const auto &[page, placed] : laid.findAll(section, control))
        texts.append(placed->text);
    return texts;
}

} // namespace

// QTest runs each private slot as a test, and a slot whose name ends in _data fills the rows that
// the slot of the same name fetches with QFETCH. No Report is shared between tests; what can leak
// from one to the next is process-wide state, the default locale and the selected edition, and the
// tests that change it set it back.
class TestReportEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sumsFollowTheirScope()
    {
        Report report;
        design(report);
        // Customer A has two orders, of two lines and of one, and customer B has one order of one
        // line. The order sums are 1.5 + 2.25 = 3.75, 4 and 8, the customer sums 7.75 and 8, and
        // the report sum 15.75, so a sum that is not reset between groups, or is reset too early,
        // shows up at one of the levels.
        const auto source = data({ { QStringLiteral("A"), { { 1.5, 2.25 }, { 4 } } },
            { QStringLiteral("B"), { { 8 } } } });
        report.setDataSource(source.get());
        const LaidOutReport &laid = report.pages();
        QCOMPARE(textsOf(laid, QStringLiteral("Customer"), QStringLiteral("CustName")),
            QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Order"), QStringLiteral("OrdID")),
            QStringList({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
        QCOMPARE(textsOf(laid, QStringLiteral("OrderFoot"), QStringLiteral("InvSubTotal")),
            QStringList({ QStringLiteral("3.75"), QStringLiteral("4"), QStringLiteral("8") }));
        QCOMPARE(textsOf(laid, QStringLiteral("CustomerFoot"), QStringLiteral("CustTotal")),
            QStringList({ QStringLiteral("7.75"), QStringLiteral("8") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Foot"), QStringLiteral("TotalPrice")),
            QStringList({ QStringLiteral("15.75") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Foot"), QStringLiteral("TotalFreight")),
            QStringList({ QStringLiteral("31.5") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Line"), QStringLiteral("prdDiscount")).first(),
            QStringLiteral("25%"));
        // Bands follow one another down the page in print order.
        const auto lines = laid.findSections(0, QStringLiteral("Line"));
        QCOMPARE(lines.size(), size_t(4));
        // The first two line bands belong to the same order, so no header or footer stands between
        // them and their distance is the bare height of the detail section.
        QCOMPARE(lines[1]->top - lines[0]->top, 285);
    }

    void sumsAddAsDecimals_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("sum");
        // These lines add up to 2420.30000000001 as doubles.
        QList<double> invoice { 49.5, 37.5, 55, 507.75, 912 };
        // The parentheses matter: they make 77 copies of the value, where braces would make a list
        // of two numbers. The five single amounts give 1561.75, the 77 copies of 3.5 add 269.5 and
        // the 77 of 7.65 add 589.05, which is 2420.3 exactly in decimals.
        invoice.append(QList<double>(77, 3.5));
        invoice.append(QList<double>(77, 7.65));
        QTest::newRow("currency lines") << invoice << QStringLiteral("2420.3");
        // Ten times 0.1 added as doubles ends just below 1, at 0.9999999999999999, while the
        // decimal sum is exactly 1.
        QTest::newRow("tenths") << QList<double>(10, 0.1) << QStringLiteral("1");
        // Amounts with four decimal places must keep them while being added: 10451.1875 + 0.0625
        // is 10451.25, and 1.3 more gives 10452.55. Rounding each amount to two places first would
        // give another sum.
        QTest::newRow("four places")
            << QList<double> { 10451.1875, 0.0625, 1.3 } << QStringLiteral("10452.55");
        // A third has no finite decimal form, so there is nothing to make exact, and the sum has
        // to equal the plain double sum. Doubling a double is exact, so the expected text can be
        // taken from 2.0 / 3.0 without a rounding difference of its own.
        QTest::newRow("thirds stay as added")
            << QList<double> { 1.0 / 3.0, 1.0 / 3.0 } << generalNumber(2.0 / 3.0);
    }

    void sumsAddAsDecimals()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, sum);
        Report report;
        design(report);
        // One customer with a single order puts the same amounts in the scope of the order foot
        // and of the report foot, so both must print the same sum.
        const auto source = ::data({ { QStringLiteral("A"), { amounts } } });
        report.setDataSource(source.get());
        QCOMPARE(
            textsOf(report.pages(), QStringLiteral("OrderFoot"), QStringLiteral("InvSubTotal")),
            QStringList { sum });
        QCOMPARE(textsOf(report.pages(), QStringLiteral("Foot"), QStringLiteral("TotalPrice")),
            QStringList { sum });
    }

    void dataIsCopiedWhenBound()
    {
        Report report;
        design(report);
        auto source = data({ { QStringLiteral("A"), { { 1 } } } });
        // The source is destroyed before pages() is first called, so a report that kept a pointer
        // instead of a copy would read freed memory while laying out. The other tests keep their
        // source alive and would not notice.
        report.setDataSource(source.get());
        source.reset(); // the record set is closed right after binding
        QCOMPARE(textsOf(report.pages(), QStringLiteral("Foot"), QStringLiteral("TotalPrice")),
            QStringList({ QStringLiteral("1") }));
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The percent format multiplies the value by 100 before printing it, so 0.25 becomes 25%
        // and 0.05 becomes 5%.
        QTest::newRow("quarter") << QVariant(0.25) << QStringLiteral("0%") << QStringLiteral("25%");
        QTest::newRow("zero") << QVariant(0.0) << QStringLiteral("0%") << QStringLiteral("0%");
        QTest::newRow("five") << QVariant(0.05) << QStringLiteral("0%") << QStringLiteral("5%");
        QTest::newRow("general") << QVariant(1863.4) << QString() << QStringLiteral("1863.4");
        QTest::newRow("whole") << QVariant(440.0) << QString() << QStringLiteral("440");
        // The cast fixes the type held by the QVariant to a 64-bit integer, so this row goes
        // through whole numbers, where the rows before it hold doubles.
        QTest::newRow("integer") << QVariant(qlonglong(10248)) << QString()
                                 << QStringLiteral("10248");
        QTest::newRow("text") << QVariant(QStringLiteral("Bon app'")) << QString()
                              << QStringLiteral("Bon app'");
        // A null value prints as empty text even under a number format. It has to stay distinct
        // from zero, which prints as 0% in the row further up.
        QTest::newRow("null") << QVariant() << QStringLiteral("0%") << QString();
        // A date with a time of midnight prints as the date alone. The expected text comes from
        // reportShortDate, so the row holds under whatever locale the tests run in.
        QTest::newRow("date") << QVariant(QDateTime(QDate(1996, 7, 4), QTime(0, 0))) << QString()
                              << reportShortDate(QDate(1996, 7, 4));
    }

    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatReportValue(value, format), text);
    }

    void datesKeepTheirCentury()
    {
        // Short date formats of many locales write the year with two digits, and 96 could then be
        // 1996 or 2096. The list mixes orders of day and month and digit shapes: ar_EG may write
        // the year in Arabic-Indic digits, which is why either spelling is accepted. The locale's
        // name is the failure message.
        for (const char *locale : { "C", "en_US", "en_GB", "ar_EG", "de_DE" }) {
            QLocale::setDefault(QLocale(QLatin1String(locale)));
            QVERIFY2(reportShortDate(QDate(2096, 7, 4)).contains(u"2096")
                    || reportShortDate(QDate(2096, 7, 4)).contains(QString::fromUtf16(u"٢٠٩٦")),
                locale);
        }
        // setDefault acts on the whole process. Without this line the tests that follow would
        // print their dates and numbers under de_DE, the last locale of the loop.
        QLocale::setDefault(QLocale::system());
    }

    void growingTextMakesItsBandTaller()
    {
        Report report;
        design(report);
        const QString longName
            = QStringLiteral("A company name long enough to need several lines in its box");
        const auto source
            = data({ { longName, { { 1 } } }, { QStringLiteral("Short"), { { 1 } } } });
        report.setDataSource(source.get());
        const LaidOutReport &laid = report.pages();
        const auto bands = laid.findSections(0, QStringLiteral("Customer"));
        // Both customers fit on the first page, so index 0 is the long name and index 1 the short
        // one. The second band shows that growth belongs to one print of the section: the design
        // keeps its height of 300, and the next customer starts from that again.
        QCOMPARE(bands.size(), size_t(2));
        QVERIFY(bands[0]->height > 300);
        QCOMPARE(bands[1]->height, 300);
        const auto names = laid.find(0, QStringLiteral("Customer"), QStringLiteral("CustName"));
        QVERIFY(names[0]->rect.height() > 240);
        QCOMPARE(names[1]->rect.height(), 240);
        // The control below the growing one moves down with it.
        const auto below = laid.find(0, QStringLiteral("Customer"), QStringLiteral("Below"));
        // The label's offset in its band is its designed top of 250 plus what the name grew beyond
        // 240. Were the name box 720 high, the label would stand at 250 + 720 - 240 = 730, still
        // 10 twips below the name.
        QCOMPARE(below[0]->rect.top() - bands[0]->top, 250 + names[0]->rect.height() - 240);
    }

    void wideTextThatMayNotGrowIsCut()
    {
        Report report;
        design(report);
        // design() lets this box grow, so the switch has to be turned off before pages() lays the
        // report out. The box then keeps its 240 and the band its 300, and the text that does not
        // fit is marked as clipped instead of pushing anything down.
        report.control(QStringLiteral("Customer"), QStringLiteral("CustName")).CanGrow = false;
        const auto source
            = data({ { QStringLiteral("A company name far too long for its box of 1500 twips"),
                         { { 1 } } },
                { QStringLiteral("Short"), { { 1 } } } });
        report.setDataSource(source.get());
        const LaidOutReport &laid = report.pages();
        const auto names = laid.find(0, QStringLiteral("Customer"), QStringLiteral("CustName"));
        QVERIFY(names[0]->clipped);
        QCOMPARE(names[0]->rect.height(), 240);
        QCOMPARE(laid.findSections(0, QStringLiteral("Customer"))[0]->height, 300);
        QVERIFY(!names[1]->clipped);
    }

    void inkOfTextsAgainstTheirBoxes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("ink");
        const QString arabic = QString::fromUtf16(u"رقـم الطلب:");
        // A point is 20 twips, which explains the heights in these rows. Letters of 8.25 points
        // take 165 twips and their line fits a box of 240, whereas 24 points take 480 and stick
        // out of it. For the Arabic caption, 9 points are 180 twips: inside a box of 480, but more
        // than one of 150.
        QTest::newRow("latin line in its box")
            << QStringLiteral("Invoices") << 8.25 << 240 << false << int(InkFit::LineInsideBox);
        QTest::newRow("arabic caption, marks in the box")
            << arabic << 9.0 << 480 << true << int(InkFit::InsideBox);
        QTest::newRow("latin letters taller than the box")
            << QStringLiteral("Invoices") << 24.0 << 240 << false << int(InkFit::WithinWidth);
        QTest::newRow("arabic letters below a short box")
            << arabic << 9.0 << 150 << true << int(InkFit::WithinWidth);
        // This row differs from the tall Latin one by its trailing blank alone, and that is enough
        // to turn the answer from WithinWidth to Unknown.
        QTest::newRow("trailing blank: left to the painter")
            << QStringLiteral("Invoices ") << 24.0 << 240 << false << int(InkFit::Unknown);
    }

    void inkOfTextsAgainstTheirBoxes()
    {
        // A text whose line or marks fit its box is painted without a cut at the box; one whose
        // letters reach above or below it is cut across the page at the box's top and bottom,
        // which takes away what a cut at the box would.
        QFETCH(QString, caption);
        QFETCH(double, size);
        QFETCH(int, height);
        QFETCH(bool, rightToLeft);
        QFETCH(int, ink);
        Report report;
        design(report);
        ReportControl &title = report.control(QStringLiteral("Head"), QStringLiteral("lblTitle"));
        title.Caption = caption;
        title.Font = ReportFont { QStringLiteral("Arial"), size, true };
        title.Height = height;
        title.RightToLeft = rightToLeft;
        title.Alignment = rightToLeft ? TextAlignment::Right : TextAlignment::Left;
        // No data source is set here, and the report still lays out its first page with the report
        // header on it. Several tests rely on this to look at the title or at the page furniture
        // without any records.
        const LaidOutReport &laid = report.pages();
        const auto placed = laid.find(0, QStringLiteral("Head"), QStringLiteral("lblTitle"));
        QCOMPARE(placed.size(), size_t(1));
        // The clipped mark is a separate answer from ink. It stays false in every row, also where
        // the letters are taller than their box.
        QVERIFY(!placed[0]->clipped);
        QCOMPARE(int(placed[0]->ink), ink);
    }

    void pagesBreakWithFootersOnEach()
    {
        Report report;
        design(report);
        report.setPageSize(QPageSize(QPageSize::A4));
        QList<double> many;
        for (int i = 0; i < 200; ++i)
            many.append(1.0);
        // With one inch kept free at the foot and a footer of 330, bands on A4 end at about 15068
        // twips, so at most 52 lines of 285 fit on a page. 200 lines therefore need four pages or
        // more, whatever the headers take.
        const auto source = data({ { QStringLiteral("A"), { many } } });
        report.setDataSource(source.get());
        const LaidOutReport &laid = report.pages();
        QVERIFY(laid.pageCount() >= 4);
        // 1440 is the bottom margin of one inch and 330 the height of PageFoot in design(). The
        // footer stands at this fixed place on each page, also on the last one, where the body may
        // end far above it.
        const int footerTop = laid.paperTwips.height() - 1440 - 330;
        for (int p = 0; p < laid.pageCount(); ++p) {
            const auto footer
                = laid.find(p, QStringLiteral("PageFoot"), QStringLiteral("lblPageNum"));
            QCOMPARE(footer.size(), size_t(1));
            QCOMPARE(
                footer[0]->text, QStringLiteral("Page: %1 of %2").arg(p + 1).arg(laid.pageCount()));
            QCOMPARE(footer[0]->rect.top(), footerTop + 30);
            // Nothing of the body runs into the footer.
            for (const PlacedSection &s : laid.pages[size_t(p)].sections)
                if (s.section->Kind != SectionKind::PageFooter)
                    QVERIFY(s.top + s.height <= footerTop);
        }
        // The report header prints once and is not repeated with the pages, no line is lost or
        // printed twice at a break, and the sum runs on across the breaks to 200 times 1.
        QCOMPARE(
            laid.findAll(QStringLiteral("Head"), QStringLiteral("lblTitle")).size(), size_t(1));
        QCOMPARE(
            laid.findAll(QStringLiteral("Line"), QStringLiteral("prdAmount")).size(), size_t(200));
        QCOMPARE(textsOf(laid, QStringLiteral("Foot"), QStringLiteral("TotalPrice")),
            QStringList({ QStringLiteral("200") }));
    }

    // Laid out page by page, holding one page at a time, the report writes the same pages as
    // laid out whole: the same breaks, growing names, sums and page numbers of the count.
    void pageByPageWritesTheSamePages_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("text") << int(ExportFormat::Text);
        QTest::newRow("html") << int(ExportFormat::Html);
    }

    void pageByPageWritesTheSamePages()
    {
        QFETCH(int, format);
        Report report;
        design(report);
        report.setPageSize(QPageSize(QPageSize::A5));
        QList<double> many;
        for (int i = 0; i < 120; ++i)
            many.append(1.25 * i);
        const auto source
            = data({ { QStringLiteral("A name long enough to wrap in its box"), { many, { 2.5 } } },
                { QStringLiteral("B"), { many } } });
        report.setDataSource(source.get());
        QByteArray streamed;
        {
            QBuffer buffer(&streamed);
            buffer.open(QIODevice::WriteOnly);
            // The input is put together from the same report that is laid out whole further down:
            // its sections, default font, data, paper and geometry. Both ways thus start from
            // equal values, and a difference in the output comes from the layout itself.
            const ReportLayoutInput input { report.sections(), report.DefaultFont, report.data(),
                report.pageSize(), report.Geometry };
            // This runs before the test first calls pages(), so no finished layout has been asked
            // for yet. The return value is the number of pages written, which has to agree with
            // the count of the whole layout below.
            QCOMPARE(exportPageByPage(input, ExportFormat(format), &buffer), 9);
        }
        QByteArray whole;
        {
            QBuffer buffer(&whole);
            buffer.open(QIODevice::WriteOnly);
            QCOMPARE(report.pages().pageCount(), 9);
            exportReport(report.pages(), ExportFormat(format), &buffer);
        }
        // Two empty or cut-off outputs would also be equal. Finding the last footer first makes
        // sure that the comparison covers all nine pages.
        QVERIFY(whole.contains("Page: 9 of 9"));
        QCOMPARE(streamed, whole);
    }

    void groupHeadersStayWithTheirFirstRows()
    {
        Report report;
        design(report);
        report.setPageSize(QPageSize(QPageSize::A4));
        // Orders of one to five lines and customers of one to four orders, so that headers
        // fall at every height of the page.
        QList<std::pair<QString, QList<QList<double>>>> customers;
        for (int c = 0; c < 40; ++c) {
            QList<QList<double>> orders;
            // A customer gets c % 4 + 1 orders and an order (c + o) % 5 + 1 lines. Customer 6, for
            // example, has three orders, of 2, 3 and 4 lines. The parentheses of QList make that
            // many copies of 1.0.
            for (int o = 0; o <= c % 4; ++o)
                orders.append(QList<double>((c + o) % 5 + 1, 1.0));
            customers.append({ QStringLiteral("Customer %1").arg(c), orders });
        }
        const auto source = ::data(customers);
        report.setDataSource(source.get());
        const LaidOutReport &laid = report.pages();
        QVERIFY(laid.pageCount() >= 4);
        int headers = 0;
        for (int p = 0; p < laid.pageCount(); ++p) {
            const auto &bands = laid.pages[size_t(p)].sections;
            for (size_t i = 0; i < bands.size(); ++i) {
                const QString name = bands[i].section->Name;
                // Other bands may stand last on a page or before anything else, so they are passed
                // over.
                if (name != u"Customer" && name != u"Order")
                    continue;
                ++headers;
                // The band after a customer header is its first order; after an order header its
                // first line.
                QVERIFY2(i + 1 < bands.size(),
                    qPrintable(QStringLiteral("%1 at the foot of page %2").arg(name).arg(p + 1)));
                // The list of bands also holds the page footer. A header left alone at the foot
                // may have that footer after it and so pass the check above; comparing the next
                // band's name catches this case.
                QCOMPARE(bands[i + 1].section->Name,
                    name == u"Customer" ? QStringLiteral("Order") : QStringLiteral("Line"));
            }
        }
        // Forty customers, ten each with one, two, three and four orders, make 100 orders. The
        // exact count shows that each header is printed once, neither dropped when it moves to the
        // next page nor repeated there.
        QCOMPARE(headers, 40 + 100);
    }

    void exportsEveryFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << int(ExportFormat::Pdf) << QStringLiteral("out.pdf");
        QTest::newRow("html") << int(ExportFormat::Html) << QStringLiteral("out.html");
        QTest::newRow("txt") << int(ExportFormat::Text) << QStringLiteral("out.txt");
    }

    void exportsEveryFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, file);
        Report report;
        design(report);
        const auto source = data({ { QStringLiteral("Bon app' & <Co>"), { { 1.5, 2.25 } } } });
        report.setDataSource(source.get());
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        {
            // The block closes the file before the export opens the same path, so the old bytes
            // are on disk by then.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x')); // an existing file is replaced
        }
        report.exportToFile(path, ExportFormat(format));
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        // The old content is far longer than a small text or HTML page. A writer that opened the
        // file without truncating it would leave a tail of x behind its own output.
        QVERIFY(!bytes.contains("xxxxxxxxxx"));
        switch (ExportFormat(format)) {
        case ExportFormat::Pdf:
            QVERIFY(bytes.startsWith("%PDF-"));
            break;
        case ExportFormat::Html:
            // An apostrophe may stand as it is or as a character reference in HTML text, so both
            // are accepted. The ampersand and the angle brackets must be escaped.
            QVERIFY(bytes.contains("Bon app&#39; &amp; &lt;Co&gt;")
                || bytes.contains("Bon app' &amp; &lt;Co&gt;"));
            QVERIFY(bytes.contains("Page: 1 of 1"));
            break;
        case ExportFormat::Text:
            QVERIFY(bytes.contains("Bon app' & <Co>"));
            QVERIFY(bytes.contains("Page: 1 of 1"));
            // This is the order's sum, 1.5 + 2.25, so the file holds computed values as well as
            // bound ones.
            QVERIFY(bytes.contains("3.75"));
            break;
        }
    }

    void htmlEscapesTextsAndFontNames_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("text");
        // The face ends up in a quoted CSS string inside a quoted HTML attribute, and these rows
        // each try to end one of the layers around it: the string, the attribute, or a style
        // element.
        QTest::newRow("quote ending the face")
            << QStringLiteral("Evil'; color:red; x:'") << QStringLiteral("Title");
        QTest::newRow("double quote ending the attribute")
            << QStringLiteral("A\"><script>alert(1)</script>") << QStringLiteral("Title");
        QTest::newRow("backslash and brace")
            << QStringLiteral("B\\}</style>") << QStringLiteral("Title");
        // Numbered markers are what QString::arg replaces. If the page were put together by
        // chained arg calls, a %1 in the face or a %2 in the text would be filled by a later call,
        // so both have to come through untouched.
        QTest::newRow("argument marker in the face")
            << QStringLiteral("%1") << QStringLiteral("Northwind %2 Traders");
        QTest::newRow("markup in the text")
            << QStringLiteral("Arial") << QStringLiteral("<b>\"Bold\" & 'co'</b> %1");
    }

    void htmlEscapesTextsAndFontNames()
    {
        QFETCH(QString, face);
        QFETCH(QString, text);
        Report report;
        design(report);
        ReportControl &title = report.control(QStringLiteral("Head"), QStringLiteral("lblTitle"));
        title.Caption = text;
        title.Font = ReportFont { face, 12, true };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.html"));
        report.exportToFile(path, ExportFormat::Html);
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(out.readAll());
        // The text reads back as it was written, in the one paragraph of the title.
        QTextDocument document;
        document.setHtml(html);
        QVERIFY2(document.toPlainText().contains(text), qPrintable(document.toPlainText()));
        // The text stands isolated in its own run, the paragraph's attributes before it.
        const qsizetype textEnd = html.indexOf(text.toHtmlEscaped() + QStringLiteral("</bdi></p>"));
        QVERIFY2(textEnd > 0, qPrintable(html));
        const qsizetype end = html.lastIndexOf(QStringLiteral("<bdi dir="), textEnd);
        const qsizetype start = html.lastIndexOf(QStringLiteral("<p"), end);
        const QString paragraph = html.mid(start, end - start);
        // One style attribute, holding one font-family declaration that ends where it should:
        // the face's own quotes, semicolons and markers do not reach out of its string.
        QCOMPARE(paragraph.count(u'"'), 4);
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        QVERIFY(!html.contains(QStringLiteral("</style>"), Qt::CaseInsensitive)
            || html.count(QStringLiteral("</style>")) == 1);
        const QString style = paragraph.section(QStringLiteral("style=\""), 1).section(u'"', 0, 0);
        // The value is cut out between font-family and the font-size that follows it. If the face
        // could end its own declaration, the cut would still take all of it in, and the pattern
        // below would find the stray characters.
        const QString family = style.section(QStringLiteral("font-family:"), 1)
                                   .section(QStringLiteral(";font-size:"), 0, 0);
        // Every face is one quoted string of plain characters and escapes, the first the face.
        QString plain = family;
        // A CSS escape is a backslash, hex digits and a closing blank; a single quote, for
        // example, can be written as \27 and a blank. Each escape becomes one underscore, so a
        // backslash that is still there afterwards belongs to no such escape and fails the match.
        plain.replace(QRegularExpression(QStringLiteral("\\\\[0-9a-f]+ ")), QStringLiteral("_"));
        QVERIFY2(QRegularExpression(QStringLiteral("^('[^'\\\\;\"<>]*',)+sans-serif$"))
                     .match(plain)
                     .hasMatch(),
            qPrintable(family));
        // The colour directly after the font size is the control's own. The color:red inside the
        // first row's face must not have become a declaration.
        QVERIFY2(style.contains(QStringLiteral(";color:#000000;text-align:")), qPrintable(style));
    }

    // Every label caption fills the engine's tokens, whoever wrote it.
    void labelCaptionsFillTheTokens_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("printed");
        // Tokens are filled wherever they stand, also straight after other characters: 10%p turns
        // into 101 on page 1, and the capital %P into the page count.
        QTest::newRow("page tokens in a text")
            << QStringLiteral("Save 10%p now of %P") << QStringLiteral("Save 101 now of 1");
        QTest::newRow("the date") << QStringLiteral("On %d")
                                  << u"On " + reportShortDate(QDate::currentDate());
        // A percent sign followed by anything that is not a token stays in the text, and so does
        // one at the very end.
        QTest::newRow("no token") << QStringLiteral("100% sure, %x %")
                                  << QStringLiteral("100% sure, %x %");
        // There is no escape for a percent sign. In %%p the first sign is kept as it is, and the
        // second forms %p with the letter, which prints as 1.
        QTest::newRow("a doubled percent is two") << QStringLiteral("%%p") << QStringLiteral("%1");
    }

    void labelCaptionsFillTheTokens()
    {
        QFETCH(QString, caption);
        QFETCH(QString, printed);
        Report report;
        design(report);
        ReportControl &title = report.control(QStringLiteral("Head"), QStringLiteral("lblTitle"));
        title.Caption = caption;
        const auto placed
            = report.pages().find(0, QStringLiteral("Head"), QStringLiteral("lblTitle"));
        QCOMPARE(placed.size(), size_t(1));
        QCOMPARE(placed[0]->text, printed);
    }

    void exportDialogPicksFormatAndFile()
    {
        // While this object is alive it answers the dialogs that the report would open, taking the
        // answers from its lists in order and recording each request.
        Test::ScriptedInteraction ui;
        Report report;
        design(report);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen"));
        ui.fileAnswers.push_back(FileAnswer { path, 2 }); // plain text, no extension
        QCOMPARE(report.exportReport(), Report::Outcome::Done);
        // The chosen name has no extension, so the export adds the one of the picked format.
        // Nothing may be left under the bare name.
        QVERIFY(!QFile::exists(path));
        QFile out(path + QStringLiteral(".txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.readAll().contains("Page: 1 of 1"));
        // A cancelled dialog writes nothing.
        QCOMPARE(report.exportReport(), Report::Outcome::Cancelled);
        QCOMPARE(ui.fileRequests.size(), 2);
        QCOMPARE(ui.fileRequests.first().filters, exportFilters());
    }

    void unwritableExportRaisesTheErrorEvent()
    {
        Test::ScriptedInteraction ui;
        Report report;
        design(report);
        QStringList errors;
        // A failed export reaches the caller in two ways: one call of onError with a text that
        // names the file, and the outcome Failed, which is distinct from Cancelled.
        report.onError = [&](const QString &d) { errors.append(d); };
        ui.fileAnswers.push_back(FileAnswer { QStringLiteral("/nonexistent-folder/x.pdf"), 0 });
        QCOMPARE(report.exportReport(), Report::Outcome::Failed);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("/nonexistent-folder/x.pdf")));
    }

    void cancelledPrintDialogPrintsNothing()
    {
        Test::ScriptedInteraction ui;
        Report report;
        design(report);
        // false is the answer of a user who dismisses the print dialog. The request count shows
        // that the dialog was really asked for, and once.
        ui.printAnswers.push_back(false);
        QCOMPARE(report.printReport(true), Report::Outcome::Cancelled);
        QCOMPARE(ui.printRequests, 1);
    }

    void previewWindowNavigatesPages_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("pageOf");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("fitWidth");
        QTest::addColumn<int>("direction");
        QTest::newRow("en") << int(EditionId::English) << QStringLiteral("Page %1 of %2")
                            << QStringLiteral("Print...") << QStringLiteral("Fit width")
                            << int(Qt::LeftToRight);
        QTest::newRow("ar") << int(EditionId::Arabic) << QString::fromUtf16(u"صفحة %1 من %2")
                            << QString::fromUtf16(u"طباعة...") << QString::fromUtf16(u"ملء العرض")
                            << int(Qt::RightToLeft);
    }

    void previewWindowNavigatesPages()
    {
        QFETCH(int, edition);
        QFETCH(QString, pageOf);
        QFETCH(QString, print);
        QFETCH(QString, fitWidth);
        QFETCH(int, direction);
        selectEdition(EditionId(edition));
        // The edition is global to the process. The guard puts English back on every way out of
        // the test, including the early return of a failing check, so the later tests find the
        // captions they expect.
        const auto english = qScopeGuard([] { selectEdition(EditionId::English); });
        Test::ScriptedInteraction ui;
        Report report;
        report.Name = QStringLiteral("rptTest");
        design(report);
        report.setPageSize(QPageSize(QPageSize::A4));
        QList<double> many(150, 1.0);
        const auto source = data({ { QStringLiteral("A"), { many } } });
        report.setDataSource(source.get());
        const int pages = report.pages().pageCount();
        // Three pages are the least with which the first, the second and the last page are
        // different, as the navigation below needs. At most 52 lines fit on A4, so 150 lines reach
        // that.
        QVERIFY(pages >= 3);
        QStringList seen;
        // The script is looked up by the report's Name and runs on the preview while show() is
        // waiting for it, which is why it can capture the local variables by reference. If it did
        // not run to its end, the list of seen texts would be short and the comparison after
        // show() would fail.
        ui.modalScripts[QStringLiteral("rptTest")] = [&](QWidget *w) {
            auto *preview = qobject_cast<ReportPreview *>(w);
            QVERIFY(preview);
            // The report has a Name but no Caption here, and the window falls back to a default
            // title instead of showing the name.
            QCOMPARE(preview->windowTitle(), QStringLiteral("DataReport1"));
            QCOMPARE(preview->size(), twipsToPixels(11600, 9000));
            QCOMPARE(int(preview->layoutDirection()), direction);
            QCOMPARE(preview->findChild<QToolButton *>(QStringLiteral("cmdPrint"))->text(), print);
            QCOMPARE(
                preview->findChild<QComboBox *>(QStringLiteral("cmbZoom"))->itemText(0), fitWidth);
            // The tool bar runs from the reading side: print first, the last page button at the far
            // end.
            const int printX = preview->findChild<QToolButton *>(QStringLiteral("cmdPrint"))
                                   ->mapTo(preview, QPoint())
                                   .x();
            const int lastX = preview->findChild<QToolButton *>(QStringLiteral("cmdLast"))
                                  ->mapTo(preview, QPoint())
                                  .x();
            QCOMPARE(printX < lastX, direction == Qt::LeftToRight);
            auto *label = preview->findChild<QLabel *>(QStringLiteral("lblPage"));
            seen.append(label->text());
            preview->findChild<QToolButton *>(QStringLiteral("cmdNext"))->click();
            seen.append(label->text());
            preview->findChild<QToolButton *>(QStringLiteral("cmdLast"))->click();
            seen.append(label->text());
            // On the last page there is nothing to go on to, so the next button must be disabled.
            QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("cmdNext"))->isEnabled());
            preview->setZoom(0.5);
            QCOMPARE(preview->zoom(), 0.5);
            preview->grab(); // paints the page through the painting routine
            preview->close();
        };
        report.show();
        QCOMPARE(ui.modalWindows, QStringList { QStringLiteral("rptTest") });
        QCOMPARE(seen,
            QStringList({ pageOf.arg(1).arg(pages), pageOf.arg(2).arg(pages),
                pageOf.arg(pages).arg(pages) }));
    }

    void printsEveryPageOnThePrintersPaper()
    {
        Report report;
        design(report);
        QList<double> many(150, 1.0);
        const auto source = data({ { QStringLiteral("A"), { many } } });
        report.setDataSource(source.get());
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // printTo takes the paper from the printer and leaves it set on the report, so the layout
        // asked for afterwards is the printed one. Letter is 8.5 by 11 inches, which at 1440 twips
        // to the inch is 12240 by 15840.
        report.printTo(printer);
        // Laid out again on the printer's paper.
        QCOMPARE(report.pageSize().id(), QPageSize::Letter);
        QCOMPARE(report.pages().paperTwips, QSize(12240, 15840));
        QFile out(dir.filePath(QStringLiteral("printed.pdf")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // The line break in the pattern keeps the page tree's own entry, /Type /Pages, out of the
        // count.
        QCOMPARE(int(bytes.count("/Type /Page\n")), report.pages().pageCount());
    }

    // Every PDF the engine writes keeps the PDF/A-3u clauses: exported, printed to a PDF file,
    // and carrying an attachment with properties of its own in the XMP packet.
    void pdfIsArchival_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("exported") << QStringLiteral("export");
        QTest::newRow("printed to a PDF file") << QStringLiteral("print");
        QTest::newRow("with an attachment") << QStringLiteral("attachment");
    }

    void pdfIsArchival()
    {
        QFETCH(QString, how);
        // The checks need external tools. Where they are not installed the test is skipped instead
        // of failing.
        if (const QString missing = Test::pdfToolsMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" not installed")));
        Report report;
        design(report);
        // The quotes, the apostrophe and the ampersand test the escaping of the title in the XMP
        // packet, which is XML. There the double quotes and the ampersand are expected as entities
        // and the apostrophe as it is.
        report.Caption = QStringLiteral("Invoices of \"Bon app'\" & Co");
        const auto source = data({ { QStringLiteral("Bon app'"), { { 1.5, 2.25 } } } });
        report.setDataSource(source.get());
        const QByteArray xml = "<?xml version=\"1.0\"?>\n<invoice>10248</invoice>\n";
        if (how == u"attachment") {
            PdfAttachment file;
            file.fileName = QStringLiteral("factur-x.xml");
            file.data = xml;
            file.mimeType = QStringLiteral("text/xml");
            file.relationship = QStringLiteral("Alternative");
            file.description = QStringLiteral("The invoice as XML");
            report.Pdf.attachments.push_back(file);
            // This is a ready piece of RDF with its own namespace declared on it, and it has to
            // turn up inside the packet next to the engine's own properties without breaking the
            // archive checks.
            report.Pdf.xmpDescriptions << QStringLiteral(
                "<rdf:Description rdf:about=\"\" xmlns:inv=\"urn:example:invoice#\">"
                "<inv:DocumentType>INVOICE</inv:DocumentType></rdf:Description>");
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("archive.pdf"));
        if (how == u"print") {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            report.printTo(printer);
        } else {
            report.exportToFile(path, ExportFormat::Pdf);
        }
        const QStringList faults = Test::pdfArchiveFaults(path);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        const QByteArray xmp = Test::pdfXmp(path);
        QVERIFY(xmp.contains("Invoices of &quot;Bon app'&quot; &amp; Co"));
        if (how == u"attachment") {
            // The attachment is taken out of the finished PDF again and must match byte for byte,
            // line breaks included.
            QCOMPARE(Test::pdfAttachment(path, QStringLiteral("factur-x.xml")), xml);
            QVERIFY(xmp.contains("<inv:DocumentType>INVOICE</inv:DocumentType>"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.contains("/AFRelationship /Alternative"));
            // A PDF name cannot hold a slash directly, so the one in text/xml is written as its
            // hex code, #2F.
            QVERIFY(bytes.contains("/Subtype /text#2Fxml"));
        }
    }

    // The checks find the faults of a PDF that is not archival: Qt's own PDF/A-1b, painted
    // with transparency.
    void archiveChecksFindTheFaults()
    {
        if (const QString missing = Test::pdfToolsMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" not installed")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.pdf"));
        {
            // The painter is declared after the writer and so is destroyed first, which ends the
            // painting before the writer closes. The block makes sure that both are gone and the
            // file is complete when the checks read it.
            QPdfWriter writer(path);
            writer.setTitle(QStringLiteral("Plain"));
            QPainter painter(&writer);
            painter.setOpacity(0.5);
            painter.drawText(QPointF(100, 100), QStringLiteral("Plain"));
        }
        const QString faults = Test::pdfArchiveFaults(path).join(u'\n');
        // Each text must occur in the joined list of faults. This guards pdfIsArchival, whose
        // empty list would mean nothing if the checks could not find these faults.
        for (const char *clause : { "XMP packet", "output intent", "constant alpha" })
            QVERIFY2(faults.contains(QString::fromLatin1(clause)), qPrintable(faults));
    }

    // What a long PDF keeps for its end (the pages' text layers) comes back as it was kept,
    // whether it stayed in memory or went to the temporary file past the first megabytes.
    void spooledBytesComeBackAsKept_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("few, in memory") << 3 << 1000;
        // Sixty pieces of 100000 bytes come to about 6 MB, against 3 KB in the row above.
        QTest::newRow("many, in a file") << 60 << 100000;
    }

    void spooledBytesComeBackAsKept()
    {
        QFETCH(int, pieces);
        QFETCH(int, pieceSize);
        SpooledBytes spool;
        std::vector<std::pair<SpooledBytes::Piece, QByteArray>> kept;
        for (int i = 0; i < pieces; ++i) {
            // Letters repeat after 26 pieces, so the length and the first byte also carry the
            // number. A piece read from a wrong offset or with a wrong length therefore cannot
            // pass for another one.
            QByteArray bytes(pieceSize + i, char('a' + i % 26));
            bytes[0] = char(i);
            kept.emplace_back(spool.add(bytes), bytes);
        }
        // Taken back out of order, as the pages' objects are written.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            QCOMPARE(spool.take(it->first), it->second);
        // The first piece was already taken by the loop. Taking it again shows that reading does
        // not use a piece up.
        QCOMPARE(spool.take(kept.front().first), kept.front().second);
    }

    void pdfHoldsTheTexts()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        Report report;
        design(report);
        ReportSection &arabic = report.section(QStringLiteral("Head"));
        ReportControl &rtl = arabic.addControl(QStringLiteral("lblArabic"), ControlKind::Label);
        rtl.Caption = QString::fromUtf16(u"إسم العميل:");
        rtl.RightToLeft = true;
        rtl.Font = ReportFont { QStringLiteral("Tahoma"), 8.25 };
        rtl.Top = 300;
        rtl.Width = 3000;
        rtl.Height = 240;
        const auto source = data({ { QStringLiteral("Alfreds"), { { 440 } } } });
        report.setDataSource(source.get());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        report.exportToFile(path, ExportFormat::Pdf);
        QProcess p;
        // The dash as output name makes pdftotext write to standard output, and the encoding is
        // fixed to UTF-8 to match the decoding below.
        p.start(pdftotext,
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
        QVERIFY(p.waitForFinished(30000));
        // The Arabic letters come back as typed, not as the presentation forms of their glyphs.
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext may put direction marks around right-to-left runs (U+202B, U+202C and U+200F).
        // They would split the words searched for below, so they go first.
        text.remove(QChar(0x202B)).remove(QChar(0x202C)).remove(QChar(0x200F));
        // Normalisation form KC maps the Arabic presentation forms to their plain letters. A text
        // it leaves unchanged therefore holds none of them.
        QVERIFY2(text.normalized(QString::NormalizationForm_KC) == text, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Alfreds")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Page: 1 of 1")), qPrintable(text));
        // The Arabic words come out whole and in reading order.
        QVERIFY2(text.contains(QString::fromUtf16(u"إسم العميل")), qPrintable(text));
    }

    void textExportKeepsEachTextAtItsSide_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("column");
        // A box 3000 twips wide, 1000 twips in from the left margin: columns 10 to 40.
        QTest::newRow("left") << int(TextAlignment::Left) << 10;
        // One column is 100 twips, so the box ends at column 40 and a text of three characters set
        // to the right starts at 40 - 3 = 37.
        QTest::newRow("right") << int(TextAlignment::Right) << 37;
        // The box has 30 columns, 27 of them free beside the text. Half of that is 13.5, rounded
        // down to 13, and the box starts at 10, which gives 23.
        QTest::newRow("centre") << int(TextAlignment::Center) << 23;
    }

    void textExportKeepsEachTextAtItsSide()
    {
        QFETCH(int, alignment);
        QFETCH(int, column);
        Report report;
        // The report is built by hand with one label and without design(), whose page footer would
        // add further lines. The expected page is then this one line and its line break.
        ReportControl &label
            = report.addSection(QStringLiteral("Head"), SectionKind::ReportHeader, 300)
                  .addControl(QStringLiteral("lblTotal"), ControlKind::Label);
        label.Caption = QStringLiteral("abc");
        label.Alignment = TextAlignment(alignment);
        label.Left = 1000;
        label.Width = 3000;
        label.Height = 240;
        // The text stands isolated (FSI ... PDI); the marks take no column.
        QCOMPARE(pageText(report.pages(), 0),
            QString(column, u' ') + QChar(0x2068) + QStringLiteral("abc") + QChar(0x2069) + u'\n');
    }

    void readingDirections_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        const int box = int(ControlKind::TextBox);
        // A control that is not set right to left stays left to right even when its text is
        // Arabic; the control's own setting comes first.
        QTest::newRow("left-to-right control") << box << false << QString::fromUtf16(u"جدة") << ltr;
        QTest::newRow("arabic caption")
            << int(ControlKind::Label) << true << QString::fromUtf16(u"المدينــة:") << rtl;
        // A caption follows its control whatever it holds, so digits alone still run right to
        // left. The same kind of text as a value is treated differently in the rows below.
        QTest::newRow("caption of digits")
            << int(ControlKind::Label) << true << QStringLiteral("1567.08") << rtl;
        QTest::newRow("arabic value") << box << true << QString::fromUtf16(u"مؤسسة البركة") << rtl;
        // A value without Arabic letters runs left to right even in a right-to-left control.
        // Otherwise the parts of a date or phone number would change places, and a minus sign
        // would move to the other end of its number.
        QTest::newRow("date value") << box << true << QStringLiteral("4 Jul 1996") << ltr;
        QTest::newRow("phone value") << box << true << QStringLiteral("(026) 447-2232") << ltr;
        QTest::newRow("negative sum")
            << int(ControlKind::Function) << true << QStringLiteral("-5.5") << ltr;
        // Digits do not settle the direction. The first letter after them is Arabic, so the whole
        // value runs right to left.
        QTest::newRow("value opening with digits")
            << box << true << QString::fromUtf16(u"12 شارع") << rtl;
    }

    void readingDirections()
    {
        QFETCH(int, kind);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, text);
        QFETCH(int, direction);
        ReportControl control(QStringLiteral("c"), ControlKind(kind));
        control.RightToLeft = rightToLeft;
        QCOMPARE(int(readingDirection(control, text)), direction);
    }

    void rightToLeftValuesKeepTheirOrderInPrint()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        // Right-aligned, right-to-left boxes as the Arabic designs have them.
        Report report;
        ReportSection &detail = report.addSection(QStringLiteral("Line"), SectionKind::Detail, 300);
        const QStringList fields
            = { QStringLiteral("OrderDate"), QStringLiteral("Phone"), QStringLiteral("Freight") };
        // The three boxes start at 0, 3000 and 6000 and are 2500 wide, so 500 twips stay free
        // between neighbours and their texts cannot run into one another.
        for (int i = 0; i < fields.size(); ++i) {
            ReportControl &c = detail.addControl(fields[i], ControlKind::TextBox);
            c.DataField = fields[i];
            c.RightToLeft = true;
            c.Alignment = TextAlignment::Right;
            c.Font = ReportFont { QStringLiteral("Tahoma"), 8.25 };
            c.Left = 3000 * i;
            c.Width = 2500;
            c.Height = 240;
        }
        ReportDataSet source(QString(), fields);
        // Each value breaks visibly when laid out right to left: the date has several words, the
        // phone number has brackets and a hyphen, and the number has a leading minus.
        source.addRow({ QStringLiteral("4 Jul 1996"), QStringLiteral("(026) 447-2232"), -5.5 });
        report.setDataSource(&source);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.pdf"));
        report.exportToFile(path, ExportFormat::Pdf);
        QProcess p;
        p.start(pdftotext,
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The printed characters stand in the order the values are written in.
        QVERIFY2(text.contains(QStringLiteral("4 Jul 1996")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(026) 447-2232")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("-5.5")), qPrintable(text));
        // Each still ends at its box's right edge.
        const LaidOutReport &laid = report.pages();
        QCOMPARE(
            laid.find(0, QStringLiteral("Line"), QStringLiteral("Phone"))[0]->control->Alignment,
            TextAlignment::Right);
        // The text export sees the values as they are.
        QCOMPARE(pageText(laid, 0).count(QStringLiteral("(026) 447-2232")), 1);
    }
};

// QTEST_MAIN creates the application object that fonts, widgets and printers need before the slots
// run. As the test class is declared in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
