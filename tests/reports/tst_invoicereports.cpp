// The two invoice reports in both editions: their styling from the settings, their bindings
// to the real data sources over a SQLite file, and what their laid-out pages show.

#include "editions/edition.h"
#include "editions/rptcommon_edition.h"
#include "platform/data/connection.h"
#include "platform/report/reportexport.h"
#include "reports/invoicesources.h"
#include "reports/rptinvoice.h"
#include "reports/rptorderinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/laidouttexts.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Brellin;
using Brellin::Test::textsOf;

namespace {

// A control hidden by the set-up leaves no entry in the laid-out pages, so this asks whether the
// report printed the control on at least one page. It says nothing about its text: a control that
// is placed but blank still counts as shown, which is why the unreadable logo test looks at texts
// instead.
bool shows(const LaidOutReport &laid, const QString &section, const QString &control)
{
    return !laid.findAll(section, control).empty();
}

// Binds a report to a freshly opened source and closes the source at once, as the output does.
const LaidOutReport &bindSingle(Test::TestDatabase &db, int orderId)
{
    // The report must have been set up by fetchOrderInvoiceReport() first, because
    // orderInvoiceReport() is dereferenced here without a check and init() has discarded the last
    // instance. The settings a test changes have to be in place before that fetch, as this helper
    // binds data and lays out but applies no settings.
    Connection connection;
    connection.open(db.path());
    Recordset set = openSingleInvoiceSource(connection, orderId);
    RptOrderInvoice &report = *orderInvoiceReport();
    RecordsetRows rows(set, QStringLiteral("ParentCMD"));
    // The report gets a pointer to a local adapter, and the set behind it is closed on the next
    // line, before the pages are laid out. Data therefore has to be taken over during
    // setDataSource(). A report that went back to its source while laying out would fail the tests
    // that compare printed data.
    report.setDataSource(&rows);
    set.close();
    // The page size is set before pages() is asked for, since the expected page counts, such as
    // the five in pageNumberLine(), hold for A4 and must not depend on the default paper of the
    // machine.
    report.report().setPageSize(QPageSize(QPageSize::A4));
    return report.report().pages();
}

const LaidOutReport &bindCustomer(Test::TestDatabase &db, const QString &company)
{
    // Works as bindSingle() does, for the report over a customer's invoices, and needs
    // fetchCustomerInvoicesReport() beforehand. The source is chosen by company name and not by
    // customer id, so one call can deliver several customers, as twoCustomersWithOneCompanyName()
    // shows.
    Connection connection;
    connection.open(db.path());
    Recordset set = openCustomerInvoicesSource(connection, company);
    RptInvoice &report = *customerInvoicesReport();
    // The member name is empty here, where the single invoice names ParentCMD: the rows are handed
    // over from the top of the set.
    RecordsetRows rows(set, QString());
    report.setDataSource(&rows);
    set.close();
    report.report().setPageSize(QPageSize(QPageSize::A4));
    return report.report().pages();
}

QString logoFile(const QTemporaryDir &dir)
{
    // The picture is written as a real file because the setting holds a path. QImage::save() takes
    // the format from the .png suffix. The temporary folder belongs to the caller and is deleted
    // with its QTemporaryDir, so that object has to live until the report has been set up.
    QImage image(180, 120, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QString path = dir.filePath(QStringLiteral("logo.png"));
    image.save(path);
    return path;
}

} // namespace

// The two invoice reports over real database files: their set-up from InvoiceSettings,
// their bindings and what their pages show, in both editions.
class TestInvoiceReports : public QObject {
    Q_OBJECT

    Test::ScriptedInteraction *m_ui = nullptr;

private Q_SLOTS:
    // Rows added here are global test data in Qt Test: each test function runs once for each
    // edition row, multiplied by its own data rows. The two rows of countLine(), for example, run
    // again under each edition.
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        // The edition is selected before anything else because both the reports and the expected
        // values depend on it. The settings and the process state are globals that outlive a test,
        // so they are put back to their defaults here, or a title set in one test would turn up in
        // the next.
        Test::selectRowEdition();
        InvoiceSettings() = InvoiceSettingsRecord();
        ProcessState().ReportInvoiceCount = 0;
        ProcessState().OrderTotal = 0;
        // Discarding both reports makes the next fetch start from the design. Without it, a fetch
        // would hand back the kept instance, as secondSetUpShowsChangedSettings() relies on, with
        // the positions and visibility that an earlier test gave it.
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        m_ui = new Test::ScriptedInteraction;
    }

    void cleanup()
    {
        // Qt Test calls this after a failed test too. That matters because a failing QVERIFY or
        // QCOMPARE returns from the test function at once, so clean-up written at the end of a
        // test body would be skipped.
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        delete m_ui;
        m_ui = nullptr;
    }

    void allSettingsEmptyShowNothingOfTheHeader()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        for (int kind = 0; kind < 2; ++kind) {
            // The cast gives the conditional a common type: the two fetch functions return
            // different report classes, and the second one then converts to the shared base.
            InvoiceReport &report = kind == 0
                ? static_cast<InvoiceReport &>(fetchOrderInvoiceReport())
                : fetchCustomerInvoicesReport();
            const LaidOutReport &laid = kind == 0
                ? bindSingle(db, 1)
                : bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
            for (const char *name : { "lblTitle", "imgInvoice", "lblSubTitle1", "lblSubTitle2",
                     "lblSubTitle3", "lblDate" })
                QVERIFY2(!shows(laid, QStringLiteral("Section4"), QLatin1String(name)), name);
            QVERIFY(!shows(laid, QStringLiteral("Section3"), QStringLiteral("lblPageNum")));
            QVERIFY(!shows(laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")));
            // A hidden control is missing from the laid-out pages, so its position and alignment
            // are read from the report's own control. Without a logo the title keeps Left 1163 and
            // centred text in both editions, whereas logoAndTitle() expects the logo step to move
            // and realign it.
            const ReportControl &title
                = report.report().control(QStringLiteral("Section4"), QStringLiteral("lblTitle"));
            QCOMPARE(title.Left, 1163);
            QCOMPARE(title.Alignment, TextAlignment::Center);
            QVERIFY(!title.Visible);
            // The set-up leaves the normal pointer.
            QCOMPARE(m_ui->pointer(), Pointer::Default);
            QVERIFY(m_ui->messages.isEmpty());
        }
    }

    void logoAndTitle()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        QTemporaryDir dir;
        // Settings are filled before the fetch, which is what carries them into the report's
        // controls. Changing them between the fetch and bindSingle() would leave the pages as they
        // were.
        InvoiceSettings().InvoiceImage = logoFile(dir);
        InvoiceSettings().InvoiceTitle = QStringLiteral("Brellin Trading");
        InvoiceSettings().TitleForeColor = 0x000000FF;
        InvoiceSettings().TitleFontName = QStringLiteral("Arial");
        InvoiceSettings().TitleFontSize = 16;
        InvoiceSettings().TitleFontBold = True;
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, 1);
        const auto title = laid.find(0, QStringLiteral("Section4"), QStringLiteral("lblTitle"));
        QCOMPARE(title.size(), size_t(1));
        QCOMPARE(title[0]->text, QStringLiteral("Brellin Trading"));
        // editionValue() takes the Arabic value first and the English one second. The logo and the
        // title swap sides: in Arabic the title starts at 60 and the logo at 6840, in English the
        // logo starts at 60 and the title at 2220.
        const int left = editionValue(60, 2220);
        // Laid-out rectangles count from the edge of the page, while a control's Left counts from
        // the edge of the report, so the left margin of 1440 is added. In the English edition the
        // title is expected at 1440 + 2220 = 3660.
        QCOMPARE(title[0]->rect.left(), 1440 + left);
        QCOMPARE(
            title[0]->control->Alignment, editionValue(TextAlignment::Right, TextAlignment::Left));
        QCOMPARE(title[0]->control->ForeColor, 0x000000FFu);
        QCOMPARE(title[0]->control->Font->Size, 16.0);
        QVERIFY(title[0]->control->Font->Bold);
        const auto logo = laid.find(0, QStringLiteral("Section4"), QStringLiteral("imgInvoice"));
        QCOMPARE(logo.size(), size_t(1));
        // An unreadable file also leaves a placed logo box, so finding the control is not enough;
        // the picture itself has to be there.
        QVERIFY(!logo[0]->control->Picture.isNull());
        QCOMPARE(logo[0]->control->PictureSizeMode, SizeMode::Zoom);
        QCOMPARE(logo[0]->rect.left(), 1440 + editionValue(6840, 60));
    }

    void onlyTheSecondSubtitleKeepsItsPlace()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // The array counts from 0 and the labels from 1, so SubTitles[1] fills lblSubTitle2.
        InvoiceSettings().SubTitles[1] = QStringLiteral("Second line");
        InvoiceSettings().SubTitleForeColor = 0x00008000;
        fetchCustomerInvoicesReport();
        const LaidOutReport &laid = bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
        QVERIFY(!shows(laid, QStringLiteral("Section4"), QStringLiteral("lblSubTitle1")));
        QVERIFY(!shows(laid, QStringLiteral("Section4"), QStringLiteral("lblSubTitle3")));
        const auto second
            = laid.find(0, QStringLiteral("Section4"), QStringLiteral("lblSubTitle2"));
        QCOMPARE(second.size(), size_t(1));
        QCOMPARE(second[0]->text, QStringLiteral("Second line"));
        // The empty first subtitle is hidden but its line is not closed up. The second one stays
        // at its design position, which is 1440 + 1635 = 3075 from the top of the page in Arabic
        // and 1440 + 1605 = 3045 in English.
        QCOMPARE(second[0]->rect.top(), 1440 + editionValue(1635, 1605));
        QCOMPARE(second[0]->control->ForeColor, 0x00008000u);
    }

    void dateLine()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        InvoiceSettings().InvoiceDate = True;
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, 1);
        const auto date = laid.find(0, QStringLiteral("Section4"), QStringLiteral("lblDate"));
        QCOMPARE(date.size(), size_t(1));
        const QDate today = QDate::currentDate();
        // The editions reach the date in different ways. The Arabic caption is finished text with
        // the date already in it, year first. The English caption keeps the %d token, which is
        // filled in when the page is laid out, so there both the caption and the printed text are
        // checked.
        if (currentEdition() == EditionId::Arabic) {
            QCOMPARE(date[0]->text,
                QString::fromUtf16(u"التـاريخ: ") + today.toString(QStringLiteral("yyyy/MM/dd")));
            // A fixed date proves what today's date may not: 5 March 2009 must give 2009/03/05,
            // with the year first and with month and day padded to two digits.
            QCOMPARE(*rptDateCaption(QDate(2009, 3, 5)),
                QString::fromUtf16(u"التـاريخ: ") + QStringLiteral("2009/03/05"));
        } else {
            QCOMPARE(date[0]->control->Caption, QStringLiteral("Date: %d"));
            QCOMPARE(date[0]->text, QStringLiteral("Date: ") + reportShortDate(today));
        }
    }

    void dateSeparatorOfTheSystem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("/");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral(".");
        // Arabic short dates carry right-to-left marks beside their slashes.
        QTest::newRow("ar_EG") << QStringLiteral("ar_EG") << QStringLiteral("/");
    }

    void dateSeparatorOfTheSystem()
    {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        // The locale is passed in, so the result does not depend on the machine's own settings.
        // For ar_EG the answer must be the bare slash, without the direction marks that stand next
        // to it in the date pattern.
        QCOMPARE(rptDateSeparator(QLocale(locale)), separator);
    }

    void hostCaptionsFillTheTokensDatabaseTextNever()
    {
        // Titles, subtitles and the captions the host sets fill the report engine's page and
        // date tokens, as the layout's own labels do; the database's text prints as stored.
        Test::TestDatabase db;
        db.addStandardRows();
        // The company name carries the same three tokens that the captions use. If database text
        // went through the token filling as well, the last check of the loop would find page
        // numbers and a date inside the customer's name.
        const QString company = QStringLiteral("Shop %p of %P on %d");
        db.addCustomer(QStringLiteral("PCTSH"), company);
        const int order = db.addOrder(QStringLiteral("PCTSH"), 1);
        db.addLine(order, 11, 1.0, 1);
        InvoiceSettings().InvoiceTitle = QStringLiteral("Invoices, page %p of %P");
        // The lone percent sign after 100 is followed by no token letter and has to survive the
        // filling, as the expected text ending in 100% shows.
        InvoiceSettings().SubTitles[0] = QStringLiteral("%P pages, %d, 100%");
        InvoiceSettings().InvoicePageNumber = QStringLiteral("Page %p");
        InvoiceSettings().InvoicesNumber = QStringLiteral("Invoices %P");
        InvoiceSettings().InvoiceDate = True;
        ProcessState().ReportInvoiceCount = 1;
        const QString today = reportShortDate(QDate::currentDate());
        for (int kind = 0; kind < 2; ++kind) {
            // The two fetches return different types, so both sides are cast to void to make the
            // conditional legal. Both reports are set up from the same settings.
            kind == 0 ? (void)fetchOrderInvoiceReport() : (void)fetchCustomerInvoicesReport();
            const LaidOutReport &laid
                = kind == 0 ? bindSingle(db, order) : bindCustomer(db, company);
            QCOMPARE(textsOf(laid, QStringLiteral("Section4"), QStringLiteral("lblTitle")),
                QStringList { QStringLiteral("Invoices, page 1 of 1") });
            QCOMPARE(textsOf(laid, QStringLiteral("Section4"), QStringLiteral("lblSubTitle1")),
                QStringList { QStringLiteral("1 pages, ") + today + QStringLiteral(", 100%") });
            // The setting and the report's own addition both contain tokens, and both are filled.
            // "Page %p" is extended by ": %p of %P", which on the one page of this report prints
            // as "Page 1: 1 of 1".
            QCOMPARE(textsOf(laid, QStringLiteral("Section3"), QStringLiteral("lblPageNum")),
                QStringList { editionValue(
                    QString::fromUtf16(u"Page 1: 1 من 1"), QStringLiteral("Page 1: 1 of 1")) });
            QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")),
                QStringList { QStringLiteral("Invoices 1:  1") });
            const QString date
                = textsOf(laid, QStringLiteral("Section4"), QStringLiteral("lblDate")).value(0);
            // The date's form differs between the editions, so the check is loose: no percent sign
            // may be left and the current year must appear. A missing label also fails, because
            // value(0) then gives an empty string, which has no year in it.
            QVERIFY2(
                !date.contains(u'%') && date.contains(QString::number(QDate::currentDate().year())),
                qPrintable(date));
            // The customer's name from the database, as stored.
            const QString section
                = kind == 0 ? QStringLiteral("Section6") : QStringLiteral("Section8");
            QCOMPARE(textsOf(laid, section, QStringLiteral("CustName")), QStringList { company });
        }
    }

    void pageNumberLine()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // One invoice long enough for five pages.
        const int order = db.addOrder(QStringLiteral("ALFKI"), 1);
        // One transaction around the 200 inserts spares SQLite a commit to disk for each row. The
        // commit has to come before bindSingle(), which opens a connection of its own and would
        // not see uncommitted rows.
        db.db().transaction();
        for (int i = 0; i < 200; ++i)
            db.addLine(order, 11, 1.0, 1);
        db.db().commit();
        InvoiceSettings().InvoicePageNumber = QStringLiteral("Page");
        InvoiceSettings().PageNumberColor = 0x00FF0000;
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, order);
        QCOMPARE(laid.pageCount(), 5);
        // Page indexes count from 0, so index 1 is the second page and its line must read "2 of
        // 5". The caption is compared as well, to show that it keeps its tokens and that the
        // numbers are put in page by page.
        const auto line = laid.find(1, QStringLiteral("Section3"), QStringLiteral("lblPageNum"));
        QCOMPARE(line.size(), size_t(1));
        QCOMPARE(line[0]->control->Caption,
            QStringLiteral("Page: ")
                + editionValue(QString::fromUtf16(u"%p من %P"), QStringLiteral("%p of %P")));
        QCOMPARE(line[0]->text,
            editionValue(QString::fromUtf16(u"Page: 2 من 5"), QStringLiteral("Page: 2 of 5")));
        QCOMPARE(line[0]->control->ForeColor, 0x00FF0000u);
        // At the left in the Arabic edition, at the right in the English one.
        QCOMPARE(line[0]->rect.left(), 1440 + editionValue(60, 4890));
        QCOMPARE(
            line[0]->control->Alignment, editionValue(TextAlignment::Left, TextAlignment::Right));
        // The footer and its rule on every page; the header once; the totals once, at the end.
        for (int p = 0; p < 5; ++p) {
            QCOMPARE(laid.find(p, QStringLiteral("Section3"), QStringLiteral("Line3")).size(),
                size_t(1));
            QCOMPARE(laid.find(p, QStringLiteral("Section3"), QStringLiteral("lblPageNum")).size(),
                size_t(1));
        }
        QCOMPARE(
            laid.findAll(QStringLiteral("Section4"), QStringLiteral("Line1")).size(), size_t(1));
        QCOMPARE(
            laid.findAll(QStringLiteral("Section1"), QStringLiteral("prdID")).size(), size_t(200));
        // findAll() gives pairs of page index and placed control. The totals must be on index 4,
        // the fifth and last page, and 200 lines of 1 x 1.0 add up to 200.
        const auto totals = laid.findAll(QStringLiteral("Section7"), QStringLiteral("InvSubTotal"));
        QCOMPARE(totals.size(), size_t(1));
        QCOMPARE(totals[0].first, 4);
        QCOMPARE(totals[0].second->text, QStringLiteral("200"));
    }

    void countLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("three") << 3 << QStringLiteral("Invoices:  3");
        // A count of zero is still printed. The line is hidden for an empty InvoicesNumber
        // setting, as allSettingsEmptyShowNothingOfTheHeader() checks, and not for a count of 0.
        QTest::newRow("none") << 0 << QStringLiteral("Invoices:  0");
    }

    void countLine()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        Test::TestDatabase db;
        db.addStandardRows();
        InvoiceSettings().InvoicesNumber = QStringLiteral("Invoices");
        InvoiceSettings().InvoicesNumberColor = 0x00123456;
        // The count is narrowed to the 16-bit type of the state field, so data rows must stay at
        // or below 32767. It is set before the fetches, and the report takes it from the process
        // state and does not count the bound invoices: the same order prints 3 in one row and 0 in
        // the other.
        ProcessState().ReportInvoiceCount = std::int16_t(count);
        fetchOrderInvoiceReport();
        fetchCustomerInvoicesReport();
        for (const LaidOutReport *laid :
            { &bindSingle(db, 1), &bindCustomer(db, QStringLiteral("Alfreds Futterkiste")) }) {
            QCOMPARE(textsOf(*laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")),
                QStringList { text });
            // Taking element 0 is allowed because the comparison above has already returned from
            // the test unless there is exactly one such label.
            QCOMPARE(laid->findAll(QStringLiteral("Section5"), QStringLiteral("lblRecCount"))[0]
                         .second->control->ForeColor,
                0x00123456u);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("count.txt"));
        // The export starts from the report as it is already bound, after its source was closed,
        // and the count line has to reach the text file too and not just the pages.
        orderInvoiceReport()->report().exportToFile(path, ExportFormat::Text);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(text));
    }

    void bandsFollowTheSwitch_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void bandsFollowTheSwitch()
    {
        QFETCH(bool, on);
        Test::TestDatabase db;
        db.addStandardRows();
        // The switch is stored in the settings' own truth type, hence the conversion from bool.
        InvoiceSettings().HeadlinesBackground = toTruth(on);
        fetchOrderInvoiceReport();
        fetchCustomerInvoicesReport();
        const LaidOutReport &single = bindSingle(db, 1);
        // The same section name stands for different bands in the two reports. CustShape lies in
        // Section6 of the single invoice but in Section8 of the customer's invoices, while
        // ProductShape is in Section6 of both.
        QCOMPARE(shows(single, QStringLiteral("Section6"), QStringLiteral("CustShape")), on);
        QCOMPARE(shows(single, QStringLiteral("Section6"), QStringLiteral("ProductShape")), on);
        const LaidOutReport &customer = bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
        QCOMPARE(shows(customer, QStringLiteral("Section8"), QStringLiteral("CustShape")), on);
        QCOMPARE(shows(customer, QStringLiteral("Section6"), QStringLiteral("ProductShape")), on);
        // The colour can be checked only with the switch on: with it off findAll() is empty, and
        // taking its element 0 would be out of range.
        if (on) {
            const auto band
                = customer.findAll(QStringLiteral("Section8"), QStringLiteral("CustShape"))[0]
                      .second;
            QCOMPARE(band->control->BackColor, kCustomerBandColor);
            QCOMPARE(band->control->Back, BackStyle::Opaque);
        }
    }

    void unreadableLogoLeavesTheHeaderAsLaidOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a picture") << QStringLiteral("text");
        QTest::newRow("named pipe") << QStringLiteral("pipe"); // nobody writes to it
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("too large") << QStringLiteral("large");
    }

    void unreadableLogoLeavesTheHeaderAsLaidOut()
    {
        QFETCH(QString, kind);
        Test::TestDatabase db;
        db.addStandardRows();
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("logo.png"));
        if (kind == u"pipe") {
            // Opening a named pipe for reading normally blocks until someone opens it for writing,
            // and nobody does here. A set-up that simply opened the path would hang the test, so
            // the kind of file has to be considered before its contents.
            QVERIFY(::mkfifo(QFile::encodeName(bad).constData(), 0600) == 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(bad));
        } else {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == u"large") {
                // The file begins with a real 4 by 4 picture and is then stretched to one byte
                // over the limit. Its size is therefore the ground for refusing it, and the test
                // would notice if the limit were dropped.
                QImage(4, 4, QImage::Format_RGB32).save(&file, "PNG");
                QVERIFY(file.resize(ReportControl::kMaxPictureBytes + 1));
            } else {
                // The name still ends in .png, so the suffix alone must not make the file pass as
                // a picture.
                file.write("not a picture");
            }
            file.close();
        }
        InvoiceSettings().InvoiceImage = bad;
        InvoiceSettings().InvoiceTitle = QStringLiteral("Title");
        InvoiceSettings().SubTitles[0] = QStringLiteral("Sub");
        InvoiceSettings().InvoicePageNumber = QStringLiteral("Page");
        InvoiceSettings().InvoicesNumber = QStringLiteral("Invoices");
        ProcessState().ReportInvoiceCount = 1;
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, 1);
        // The logo box stays, empty; the title stays where the logo step put it, without text.
        const auto logo = laid.find(0, QStringLiteral("Section4"), QStringLiteral("imgInvoice"));
        QCOMPARE(logo.size(), size_t(1));
        QVERIFY(logo[0]->control->Picture.isNull());
        const auto title = laid.find(0, QStringLiteral("Section4"), QStringLiteral("lblTitle"));
        QCOMPARE(title.size(), size_t(1));
        // The title setting is "Title", yet the label prints blank: the header steps after the
        // logo are not carried out, neither filling the label nor hiding it. It has already been
        // moved, though, to the place it takes beside a logo, 60 in Arabic and 2220 in English.
        QCOMPARE(title[0]->text, QString());
        QCOMPARE(title[0]->rect.left(), 1440 + editionValue(60, 2220));
        QCOMPARE(textsOf(laid, QStringLiteral("Section4"), QStringLiteral("lblSubTitle1")),
            QStringList { QString() });
        // The date setting is off, which would normally hide this label. Since that step is not
        // reached, the English page shows some text here, and in the Arabic edition the result
        // must be empty. A label that is absent would count as empty too, because of value(0).
        QCOMPARE(
            textsOf(laid, QStringLiteral("Section4"), QStringLiteral("lblDate")).value(0).isEmpty(),
            currentEdition() == EditionId::Arabic);
        // The other steps still ran, and nothing was said.
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")),
            QStringList { QStringLiteral("Invoices:  1") });
        QVERIFY(shows(laid, QStringLiteral("Section3"), QStringLiteral("lblPageNum")));
        QVERIFY(m_ui->messages.isEmpty());
        QCOMPARE(m_ui->pointer(), Pointer::Default);
    }

    void singleInvoiceShowsTheOrder()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // This total deliberately differs from what the lines give. The page must show 98.6 as the
        // invoice total although the lines sum to 125.4 and the freight is 65.83, which proves
        // that the figure comes from the process state and is not worked out by the report.
        ProcessState().OrderTotal = 98.6;
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, 3); // ALFKI: 3 x 34.8, 2 x 14 at 25 %
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("CustName")),
            QStringList { QStringLiteral("Alfreds Futterkiste") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("OrdID")),
            QStringList { QStringLiteral("3") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("EmpName")),
            QStringList { QStringLiteral("Nancy Davolio") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdName")),
            QStringList(
                { QStringLiteral("Mozzarella di Giovanni"), QStringLiteral("Queso Cabrales") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdDiscount")),
            QStringList({ QStringLiteral("0%"), QStringLiteral("25%") }));
        // The amounts follow from the lines: 3 x 34.8 = 104.4 without discount, and 2 x 14 = 28
        // less 25 % = 21. The subtotal checked next is their sum, 125.4.
        QCOMPARE(textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdAmount")),
            QStringList({ QStringLiteral("104.4"), QStringLiteral("21") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Section7"), QStringLiteral("InvSubTotal")),
            QStringList { QStringLiteral("125.4") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section7"), QStringLiteral("txtFreight")),
            QStringList { QStringLiteral("65.83") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section7"), QStringLiteral("InvoiceTotal")),
            QStringList { QStringLiteral("98.6") });
        // Each text box under its column heading.
        const auto heading = laid.find(0, QStringLiteral("Section6"), QStringLiteral("Label2"));
        const auto name = laid.find(0, QStringLiteral("Section1"), QStringLiteral("prdName"));
        // Heading and text box belong to different sections, the order header and the detail line,
        // so nothing but equal left edges keeps the columns aligned.
        QCOMPARE(name[0]->rect.left(), heading[0]->rect.left());
        QCOMPARE(name[0]->control->RightToLeft, currentEdition() == EditionId::Arabic);
    }

    // Database text prints as the text it is and cannot reorder what stands beside it: markup
    // stays literal, control characters show as their pictures, an override in a product
    // name neither reverses its own figures nor reaches the amounts; in the text and HTML
    // exports each field is an isolated run, and no raw control character is written.
    void databaseTextCannotReorderItsNeighbours()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // SQLite's char() builds the special characters inside the statement: 8238 is U+202E, the
        // right-to-left override, and char(0) is a NUL in the middle of the name. The x behind the
        // NUL shows whether the text was cut off there.
        db.exec(QStringLiteral("UPDATE Products SET ProductName = 'Widget' || char(8238) || "
                               "'0.001$' || char(0) || 'x' WHERE ProductID = 72"));
        const QString company = QStringLiteral("<h1 style=\"color:red\">PAID IN FULL</h1>");
        db.exec(QStringLiteral("UPDATE Customers SET CompanyName = ? || char(27) || ']0;t' || "
                               "char(7) WHERE CustomerID = 'ALFKI'"),
            { company });
        ProcessState().OrderTotal = 98.6;
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, 3);
        // The override comes out as U+202B, an embedding, closed by U+202C at the end. An
        // embedding leaves the digits of 0.001 in their order, where an override would reverse
        // them. The NUL becomes its visible picture, U+2400, and the x after it is kept.
        const QString widget = QString::fromUtf16(u"Widget\u202b0.001$\u2400x\u202c");
        QCOMPARE(
            textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdName")).value(0), widget);
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("CustName")),
            QStringList { company + QString::fromUtf16(u"\u241b]0;t\u2407") });

        QTemporaryDir dir;
        Report &report = orderInvoiceReport()->report();
        const QString textPath = dir.filePath(QStringLiteral("invoice.txt"));
        report.exportToFile(textPath, ExportFormat::Text);
        const QString htmlPath = dir.filePath(QStringLiteral("invoice.html"));
        report.exportToFile(htmlPath, ExportFormat::Html);
        for (const QString &path : { textPath, htmlPath }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The raw bytes are searched first, because these control characters are single bytes
            // in UTF-8. The override takes several bytes, so it is looked for in the decoded text.
            for (const char control : { '\0', '\x1b', '\x07' })
                QVERIFY2(!bytes.contains(control), qPrintable(path));
            QVERIFY(!QString::fromUtf8(bytes).contains(QChar(0x202E)));
        }
        QFile text(textPath);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(text.readAll()).split(u'\n');
        const QString line = lines.filter(QStringLiteral("Widget")).value(0);
        // U+2068 opens an isolated run whose direction is taken from its own first strong
        // character, and U+2069 closes it. With both around each field, an odd product name cannot
        // change the order of the amount that follows on the same line.
        const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
        QVERIFY2(line.contains(fsi + widget + pdi), qPrintable(line));
        QVERIFY2(line.contains(fsi + QStringLiteral("104.4") + pdi), qPrintable(line));
        // The company name must begin its own isolated run on exactly one line of the text file,
        // with its markup left as plain characters.
        QVERIFY(lines.filter(fsi + company).size() == 1);
        QFile html(htmlPath);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QVERIFY(
            page.contains(QStringLiteral("&lt;h1 style=&quot;color:red&quot;&gt;PAID IN FULL")));
        // In HTML the isolation is done by the bdi element, so the name has to fill the element
        // from the end of the opening tag to the closing one.
        QVERIFY(page.contains(
            QStringLiteral("\">") + widget.toHtmlEscaped() + QStringLiteral("</bdi>")));
    }

    void customerWithThreeOrders()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // The id is given out by the database and is used through the returned value. The order's
        // one line of 4 x 2.5 = 10 is the third subtotal expected below.
        const int extra = db.addOrder(QStringLiteral("ALFKI"), 2, QStringLiteral("1996-07-09"),
            QStringLiteral("1996-08-09"), 5.5);
        db.addLine(extra, 11, 2.5, 4);
        fetchCustomerInvoicesReport();
        const LaidOutReport &laid = bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
        QCOMPARE(textsOf(laid, QStringLiteral("Section8"), QStringLiteral("CustName")),
            QStringList { QStringLiteral("Alfreds Futterkiste") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("OrdID")),
            QStringList({ QStringLiteral("2"), QStringLiteral("3"), QString::number(extra) }));
        const QStringList subs
            = textsOf(laid, QStringLiteral("Section7"), QStringLiteral("InvSubTotal"));
        QCOMPARE(subs,
            QStringList(
                { QStringLiteral("46.55"), QStringLiteral("125.4"), QStringLiteral("10") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Section7"), QStringLiteral("txtFreight")),
            QStringList(
                { QStringLiteral("11.61"), QStringLiteral("65.83"), QStringLiteral("5.5") }));
        QCOMPARE(
            laid.findAll(QStringLiteral("Section7"), QStringLiteral("Line3")).size(), size_t(3));
        // The grand totals run over the three invoices: 46.55 + 125.4 + 10 = 181.95 for the price
        // and 11.61 + 65.83 + 5.5 = 82.94 for the freight.
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("TotalPrice")),
            QStringList { QStringLiteral("181.95") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("TotalFreight")),
            QStringList { QStringLiteral("82.94") });
    }

    void twoCustomersWithOneCompanyName()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // The id is chosen to sort before ALFKI, since the digit 2 comes before the letter I. The
        // later customer must therefore be printed first, and its newer order stands ahead of
        // orders 2 and 3.
        db.addCustomer(QStringLiteral("ALFK2"), QStringLiteral("Alfreds Futterkiste"),
            QStringLiteral("Hamburg"));
        const int other = db.addOrder(QStringLiteral("ALFK2"), 1, QStringLiteral("1997-01-01"),
            QStringLiteral("1997-02-01"), 1.0);
        db.addLine(other, 42, 10.0, 1);
        fetchCustomerInvoicesReport();
        const LaidOutReport &laid = bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
        QCOMPARE(textsOf(laid, QStringLiteral("Section8"), QStringLiteral("CustID")),
            QStringList({ QStringLiteral("ALFK2"), QStringLiteral("ALFKI") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Section8"), QStringLiteral("CustCity")),
            QStringList({ QStringLiteral("Hamburg"), QStringLiteral("Berlin") }));
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("OrdID")),
            QStringList({ QString::number(other), QStringLiteral("2"), QStringLiteral("3") }));
        // The totals cover both customers of the name: 10 + 46.55 + 125.4 = 181.95, with freight
        // of 1 + 11.61 + 65.83 = 78.44.
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("TotalPrice")),
            QStringList { QStringLiteral("181.95") });
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("TotalFreight")),
            QStringList { QStringLiteral("78.44") });
        // Each customer's orders follow its own block.
        const auto blocks = laid.findSections(0, QStringLiteral("Section8"));
        const auto orders = laid.findSections(0, QStringLiteral("Section6"));
        // The order blocks on the page are the other customer's single order, then orders 2 and 3.
        // Index 1 is thus the first order of the second customer and has to lie below that
        // customer's block.
        QVERIFY(blocks[0]->top < orders[0]->top && orders[0]->top < blocks[1]->top
            && blocks[1]->top < orders[1]->top);
    }

    void continuedInvoiceRepeatsItsOrderHeader_data()
    {
        QTest::addColumn<int>("kind"); // 0 the single invoice, 1 the customer's invoices
        QTest::newRow("single invoice") << 0;
        QTest::newRow("customer invoices") << 1;
    }

    void continuedInvoiceRepeatsItsOrderHeader()
    {
        // An invoice whose lines run on over several pages names its order (and customer)
        // again at the top of each page, before any of its lines.
        QFETCH(int, kind);
        Test::TestDatabase db;
        db.addStandardRows();
        const int order = db.addOrder(QStringLiteral("ALFKI"), 1);
        db.db().transaction();
        for (int i = 0; i < 120; ++i)
            db.addLine(order, i % 2 ? 11 : 42, 1.0, i + 1);
        db.db().commit();
        kind == 0 ? (void)fetchOrderInvoiceReport() : (void)fetchCustomerInvoicesReport();
        const LaidOutReport &laid = kind == 0
            ? bindSingle(db, order)
            : bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
        QVERIFY(laid.pageCount() >= 3);
        const QString customerSection
            = kind == 0 ? QStringLiteral("Section6") : QStringLiteral("Section8");
        int continued = 0;
        // The loop starts at the second page, as the first one begins the invoice and continues
        // nothing. Pages without detail lines, such as one that holds just the totals, are skipped
        // because no repeated header is required there.
        for (int p = 1; p < laid.pageCount(); ++p) {
            if (laid.find(p, QStringLiteral("Section1"), QStringLiteral("prdName")).empty())
                continue;
            ++continued;
            // The first band of the page's body is the customer's, then the order's header.
            std::vector<QString> bands;
            for (const PlacedSection &placed : laid.pages[size_t(p)].sections)
                if (placed.section->Name != u"Section2" && placed.section->Name != u"Section3")
                    bands.push_back(placed.section->Name);
            QVERIFY(!bands.empty());
            QCOMPARE(bands.front(), customerSection);
            // On the customer's invoices two headers are repeated, the customer's block and then
            // the order's. The single invoice has both in Section6, so there it is enough that
            // another band follows.
            QVERIFY(bands.size() >= 2 && (kind == 0 || bands[1] == QStringLiteral("Section6")));
            const auto ids = laid.find(p, QStringLiteral("Section6"), QStringLiteral("OrdID"));
            QCOMPARE(ids.size(), size_t(1));
            QCOMPARE(ids[0]->text, QString::number(order));
            const auto names = laid.find(p, customerSection, QStringLiteral("CustName"));
            QCOMPARE(names.size(), size_t(1));
            QCOMPARE(names[0]->text, QStringLiteral("Alfreds Futterkiste"));
            // The column headings stand above the lines again.
            QCOMPARE(laid.find(p, QStringLiteral("Section6"), QStringLiteral("Label2")).size(),
                size_t(1));
            QVERIFY(ids[0]->rect.top()
                < laid.find(p, QStringLiteral("Section1"), QStringLiteral("prdName"))
                      .front()
                      ->rect.top());
        }
        // Without this check the test would pass even if the loop had skipped each page.
        QVERIFY(continued >= 2);
        // Every line printed once, the totals once.
        int lines = 0;
        for (const auto &[page, placed] :
            laid.findAll(QStringLiteral("Section1"), QStringLiteral("prdName")))
            ++lines;
        // The single invoice has the 120 lines just added. The customer's report also prints the
        // three lines of orders 2 and 3, which gives 123 lines and three order totals. Repeating
        // the headers must not repeat or swallow lines.
        QCOMPARE(lines, kind == 0 ? 120 : 123);
        QCOMPARE(laid.findAll(QStringLiteral("Section7"), QStringLiteral("InvSubTotal")).size(),
            size_t(kind == 0 ? 1 : 3));
    }

    void firstGroupsWithoutRowsBelow_data()
    {
        QTest::addColumn<bool>("emptyFirstOrder");
        QTest::newRow("first customer without orders") << false;
        QTest::newRow("a first group without children at every level") << true;
    }

    void firstGroupsWithoutRowsBelow()
    {
        // The report learns its levels from the design and the set's relations, not from the
        // first rows: a first customer of the name without orders, and a first order without
        // lines, hide no line, no order total and no grand total.
        QFETCH(bool, emptyFirstOrder);
        Test::TestDatabase db;
        db.addStandardRows();
        // ALFK0 sorts first among the customers of this name and has no orders, so the report
        // meets a group with nothing below it before it has seen an order or a line.
        db.addCustomer(QStringLiteral("ALFK0"), QStringLiteral("Alfreds Futterkiste"),
            QStringLiteral("Hamburg"));
        QStringList orderIds;
        QStringList subTotals;
        if (emptyFirstOrder) {
            db.addCustomer(QStringLiteral("ALFK1"), QStringLiteral("Alfreds Futterkiste"),
                QStringLiteral("Bremen"));
            orderIds << QString::number(db.addOrder(QStringLiteral("ALFK1"), 1)); // no lines
            const int second = db.addOrder(QStringLiteral("ALFK1"), 2);
            db.addLine(second, 72, 5.0, 1);
            orderIds << QString::number(second);
            // An order without lines still prints its subtotal, as 0 and not as a blank.
            subTotals << QStringLiteral("0") << QStringLiteral("5");
        }
        orderIds << QStringLiteral("2") << QStringLiteral("3");
        subTotals << QStringLiteral("46.55") << QStringLiteral("125.4");
        fetchCustomerInvoicesReport();
        const LaidOutReport &laid = bindCustomer(db, QStringLiteral("Alfreds Futterkiste"));
        // The customer without orders is not dropped: its block is still the first one printed.
        QCOMPARE(textsOf(laid, QStringLiteral("Section8"), QStringLiteral("CustID")).value(0),
            QStringLiteral("ALFK0"));
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("OrdID")), orderIds);
        QStringList products = textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdName"));
        // The standard orders 2 and 3 bring three lines, and the second order of ALFK1 adds one.
        // The empty order must not leave a blank line behind, which is what the checks for empty
        // names and amounts are for.
        QCOMPARE(products.size(), emptyFirstOrder ? 4 : 3);
        QVERIFY(!products.contains(QString()));
        QVERIFY(products.contains(QStringLiteral("Queso Cabrales")));
        QCOMPARE(textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdAmount")).size(),
            products.size());
        QVERIFY(!textsOf(laid, QStringLiteral("Section1"), QStringLiteral("prdAmount"))
                     .contains(QString()));
        QCOMPARE(
            textsOf(laid, QStringLiteral("Section7"), QStringLiteral("InvSubTotal")), subTotals);
        // The grand total is 46.55 + 125.4 = 171.95, and with the 5 x 1 line of ALFK1 it is
        // 176.95.
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("TotalPrice")),
            QStringList { emptyFirstOrder ? QStringLiteral("176.95") : QStringLiteral("171.95") });
    }

    void longNamesMakeTheirRowsTaller()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        const QString longName = QStringLiteral(
            "The Very Long Company Name of a Trading House With Branches Everywhere");
        db.addCustomer(QStringLiteral("LONGC"), longName,
            QStringLiteral("Llanfairpwllgwyngyll-gogerychwyrndrobwll-llantysiliogogogoch"));
        db.addProduct(
            90, QStringLiteral("A product with a name far too long for its column in the invoice"));
        const int order = db.addOrder(QStringLiteral("LONGC"), 1);
        db.addLine(order, 90, 1.0, 1);
        db.addLine(order, 11, 1.0, 1);
        fetchOrderInvoiceReport();
        const LaidOutReport &laid = bindSingle(db, order);
        const auto name = laid.find(0, QStringLiteral("Section6"), QStringLiteral("CustName"));
        // The exact height of wrapped text depends on the installed fonts, so the grown boxes and
        // sections are only compared with lower limits.
        QVERIFY(name[0]->rect.height() > 240);
        QVERIFY(laid.findSections(0, QStringLiteral("Section6"))[0]->height > 1245);
        const auto lines = laid.findSections(0, QStringLiteral("Section1"));
        QCOMPARE(lines.size(), size_t(2));
        QVERIFY(lines[0]->height > 285);
        // The second line has a short name and keeps the plain height of 285, so growth is decided
        // line by line. It must also start exactly where the taller first line ends, without a gap
        // or an overlap.
        QCOMPARE(lines[1]->height, 285);
        QCOMPARE(lines[1]->top, lines[0]->top + lines[0]->height);

        fetchCustomerInvoicesReport();
        const LaidOutReport &customer = bindCustomer(db, longName);
        // The customer block of the other report has a different base height in each edition, 615
        // in Arabic and 600 in English, and has to exceed it.
        QVERIFY(customer.findSections(0, QStringLiteral("Section8"))[0]->height
            > editionValue(615, 600));
    }

    void fixedCaptionsFitTheirBoxes()
    {
        // The captions and headings of both designs print whole on one line, in the faces
        // that stand in for the designs' own.
        if (currentEdition() == EditionId::Arabic
            && !QFontDatabase::hasFamily(QStringLiteral("Noto Naskh Arabic")))
            QSKIP("the Naskh face for Arial's Arabic letters is not installed (fonts-noto-core)");
        Test::TestDatabase db;
        db.addStandardRows();
        fetchOrderInvoiceReport();
        fetchCustomerInvoicesReport();
        for (const LaidOutReport *laid :
            { &bindSingle(db, 3), &bindCustomer(db, QStringLiteral("Alfreds Futterkiste")) }) {
            int captions = 0;
            for (const LaidOutPage &page : laid->pages)
                for (const PlacedControl &placed : page.controls) {
                    // The fixed captions are the labels whose names start with Label. The
                    // comparison is case sensitive and so leaves out those filled from the
                    // settings, such as lblTitle, whose length is up to the user.
                    if (placed.control->Kind != ControlKind::Label
                        || !placed.control->Name.startsWith(u"Label"))
                        continue;
                    ++captions;
                    const QString what = placed.section->Name + u' ' + placed.control->Name;
                    QVERIFY2(!placed.clipped, qPrintable(what));
                    // A caption that wrapped would make its box taller than designed, so an
                    // unchanged height together with no clipping shows that the text fits on one
                    // line.
                    QVERIFY2(placed.rect.height() == placed.control->Height, qPrintable(what));
                }
            // The lower bound protects the loop above: if the names or kinds of the labels changed
            // and nothing matched, it would otherwise check nothing and pass.
            QVERIFY(captions >= 16);
        }
    }

    void secondSetUpShowsChangedSettings()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        InvoiceSettings().InvoiceTitle = QStringLiteral("First");
        fetchOrderInvoiceReport();
        QCOMPARE(textsOf(bindSingle(db, 1), QStringLiteral("Section4"), QStringLiteral("lblTitle")),
            QStringList { QStringLiteral("First") });
        InvoiceSettings().InvoiceTitle = QStringLiteral("Second");
        RptOrderInvoice *kept = orderInvoiceReport();
        // The second fetch must return the very same object and still apply the new title. Code
        // that holds the pointer therefore stays valid over a repeated set-up, and it is the
        // discard functions that end the instance.
        QCOMPARE(&fetchOrderInvoiceReport(), kept);
        QCOMPARE(textsOf(bindSingle(db, 1), QStringLiteral("Section4"), QStringLiteral("lblTitle")),
            QStringList { QStringLiteral("Second") });
    }

    void reportSettingsAndErrorEvent()
    {
        RptInvoice &report = fetchCustomerInvoicesReport();
        QCOMPARE(report.report().Caption, QStringLiteral("DataReport1"));
        QCOMPARE(report.report().WindowWidth, 11600);
        QCOMPARE(report.report().WindowHeight, 9000);
        QCOMPARE(report.report().Geometry.reportWidth, 8520);
        QCOMPARE(report.report().Geometry.leftMargin, 1440);
        QCOMPARE(report.report().DefaultFont.Name, QStringLiteral("Arial"));
        QCOMPARE(report.report().DefaultFont.Size, 8.25);
        // The event is called directly, as the engine would on a failure. The text is passed on
        // unchanged as one warning, under the title Invoice Report and not under the report's own
        // caption, DataReport1.
        report.report().onError(QStringLiteral("Printer not ready"));
        QCOMPARE(m_ui->messages.size(), 1);
        QCOMPARE(m_ui->messages[0].request.title, QStringLiteral("Invoice Report"));
        QCOMPARE(m_ui->messages[0].request.text, QStringLiteral("Printer not ready"));
        QCOMPARE(m_ui->messages[0].request.icon, MessageIcon::Warning);
    }
};

// The macro supplies main() with a Qt application object, which laying out text with fonts
// requires. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestInvoiceReports)
#include "tst_invoicereports.moc"
