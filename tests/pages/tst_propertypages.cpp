#include "control/invoicecontrol.h"
#include "editions/edition.h"
#include "pages/filedialogfilter.h"
#include "pages/invoicefilepage.h"
#include "pages/propertypagesite.h"
#include "pages/propertytablepage.h"
#include "platform/core/failure.h"
#include "platform/hosting/controlserver.h"
#include "platform/ui/twips.h"
#include "state/invoicesettings.h"
#include "tests/support/editionrows.h"
#include "tests/support/layoutchecks.h"
#include "tests/support/scriptedinteraction.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace Brellin;

Q_DECLARE_METATYPE(Brellin::Twips)

namespace {

// A stand-in with the control's properties that records every setter call in order.
class FakeControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString InvoiceDatabaseFile MEMBER m_databaseFile WRITE setInvoiceDatabaseFile)
    Q_PROPERTY(QString InvoiceImage MEMBER m_image WRITE setInvoiceImage)
    Q_PROPERTY(QString InvoiceTitle MEMBER m_title WRITE setInvoiceTitle)
    Q_PROPERTY(QString InvoiceSubTitle1 MEMBER m_subTitle1 WRITE setInvoiceSubTitle1)
    Q_PROPERTY(QString InvoiceSubTitle2 MEMBER m_subTitle2 WRITE setInvoiceSubTitle2)
    Q_PROPERTY(QString InvoiceSubTitle3 MEMBER m_subTitle3 WRITE setInvoiceSubTitle3)
    Q_PROPERTY(QString InvoicePageNumber MEMBER m_pageNumber WRITE setInvoicePageNumber)
    Q_PROPERTY(QString InvoicesNumber MEMBER m_invoicesNumber WRITE setInvoicesNumber)
    Q_PROPERTY(bool HeadlinesBackground MEMBER m_headlines WRITE setHeadlinesBackground)
    Q_PROPERTY(bool InvoiceDate MEMBER m_date WRITE setInvoiceDate)
    Q_PROPERTY(QFont TitleFont MEMBER m_font WRITE setTitleFont)
    Q_PROPERTY(uint TitleForeColor MEMBER m_titleColor WRITE setTitleForeColor)
    Q_PROPERTY(uint SubTitleForeColor MEMBER m_subTitleColor WRITE setSubTitleForeColor)

public:
    QStringList writes; // property names in the order their setters ran

#define FAKE_SETTER(Type, Name, member)                                                            \
    void set##Name(const Type &value)                                                              \
    {                                                                                              \
        member = value;                                                                            \
        writes.append(QStringLiteral(#Name));                                                      \
    }
    FAKE_SETTER(QString, InvoiceDatabaseFile, m_databaseFile)
    FAKE_SETTER(QString, InvoiceImage, m_image)
    FAKE_SETTER(QString, InvoiceTitle, m_title)
    FAKE_SETTER(QString, InvoiceSubTitle1, m_subTitle1)
    FAKE_SETTER(QString, InvoiceSubTitle2, m_subTitle2)
    FAKE_SETTER(QString, InvoiceSubTitle3, m_subTitle3)
    FAKE_SETTER(QString, InvoicePageNumber, m_pageNumber)
    FAKE_SETTER(QString, InvoicesNumber, m_invoicesNumber)
    FAKE_SETTER(bool, HeadlinesBackground, m_headlines)
    FAKE_SETTER(bool, InvoiceDate, m_date)
    FAKE_SETTER(QFont, TitleFont, m_font)
    FAKE_SETTER(uint, TitleForeColor, m_titleColor)
    FAKE_SETTER(uint, SubTitleForeColor, m_subTitleColor)
#undef FAKE_SETTER

    QString m_databaseFile, m_image, m_title, m_subTitle1, m_subTitle2, m_subTitle3;
    QString m_pageNumber = QStringLiteral("Page Number");
    QString m_invoicesNumber = QStringLiteral("Number of Invoices");
    bool m_headlines = true;
    bool m_date = true;
    QFont m_font;
    uint m_titleColor = 0;
    uint m_subTitleColor = 0;
};

// The real control, made directly (the edition libraries make it through their factory).
class Control : public InvoiceControl {
public:
    Control() : InvoiceControl(nullptr) { initNew(); }
};

// An interaction whose file dialog fails.
class FailingDialogs : public Test::ScriptedInteraction {
public:
    std::optional<FileAnswer> openFile(QWidget *parent, const FileRequest &request) override
    {
        ScriptedInteraction::openFile(parent, request);
        throw Failure(QStringLiteral("The dialog could not be shown."));
    }
};

template <typename T> T *child(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

void applyPage(PropertyPage *page)
{
    page->apply();
}

} // namespace

// The InvoiceFile and InvoiceOptions pages and the site that hosts them.
class TestPropertyPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void init() { Test::selectRowEdition(); }

    // ----- layout, the same in both editions -------------------------------------------

    void layout_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Twips>("place");
        auto row = [](const char *page, const char *control, const char *caption, Twips place) {
            QTest::addRow("%s.%s", page, control)
                << QString::fromLatin1(page) << QString::fromLatin1(control)
                << QString::fromLatin1(caption) << place;
        };
        row("InvoiceFile", "Picture1", "", { 120, 120, 5685, 2595 });
        row("InvoiceFile", "lblInvoiceDatabaseFile", "Invoice File:", { 120, 2760, 1005, 240 });
        row("InvoiceFile", "txtInvoiceDatabaseFile", "", { 1320, 2760, 3405, 315 });
        row("InvoiceFile", "cmdLoadInvFile", "Browse", { 4800, 2760, 975, 315 });
        row("InvoiceFile", "Label1", "Invoice Image:", { 120, 3120, 1125, 240 });
        row("InvoiceFile", "txtInvoiceImage", "", { 1320, 3120, 3405, 315 });
        row("InvoiceFile", "cmdLoadImage", "Browse", { 4800, 3120, 975, 315 });
        row("InvoiceOptions", "lblInvoiceTitle", "Invoice Title:", { 90, 75, 2700, 240 });
        row("InvoiceOptions", "txtInvoiceTitle", "", { 90, 330, 5685, 330 });
        row("InvoiceOptions", "lblInvoiceSubTitle1", "Invoice SubTitle1:", { 120, 960, 2700, 240 });
        row("InvoiceOptions", "txtInvoiceSubTitle1", "", { 120, 1200, 2700, 315 });
        row("InvoiceOptions", "lblInvoiceSubTitle2",
            "Invoice SubTitle2:", { 120, 1800, 2700, 240 });
        row("InvoiceOptions", "txtInvoiceSubTitle2", "", { 120, 2040, 2700, 315 });
        row("InvoiceOptions", "lblInvoiceSubTitle3",
            "Invoice SubTitle3:", { 120, 2640, 2700, 240 });
        row("InvoiceOptions", "txtInvoiceSubTitle3", "", { 120, 2880, 2700, 315 });
        row("InvoiceOptions", "chkShowInvoiceDate", "Invoice Date", { 3120, 960, 1980, 285 });
        row("InvoiceOptions", "chkHeadlinesBackground", "Headlines Background",
            { 3120, 1320, 2100, 285 });
        row("InvoiceOptions", "lblInvoicePageNumber",
            "Caption of Invoice Page Number:", { 3090, 1800, 2700, 240 });
        row("InvoiceOptions", "txtInvoicePageNumber", "", { 3120, 2040, 2700, 315 });
        row("InvoiceOptions", "lblInvoicesNumber",
            "Caption of Invoices Number:", { 3090, 2640, 2700, 240 });
        row("InvoiceOptions", "txtInvoicesNumber", "", { 3120, 2880, 2700, 315 });
    }

    void layout()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(Twips, place);
        std::unique_ptr<PropertyPage> widget;
        if (page == QLatin1String("InvoiceFile"))
            widget = std::make_unique<InvoiceFilePage>();
        else
            widget = std::make_unique<InvoiceOptionsPage>();
        QCOMPARE(widget->objectName(), page);
        QCOMPARE(widget->caption(), page);
        QCOMPARE(widget->size(), twipsToPixels(5925, 3495));
        QCOMPARE(widget->layoutDirection(), Qt::LeftToRight);
        QWidget *found = widget->findChild<QWidget *>(control);
        QVERIFY(found);
        QCOMPARE(found->geometry(), twipsToPixels(place));
        QString text;
        if (auto *label = qobject_cast<QLabel *>(found))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(found))
            text = button->text();
        QCOMPARE(text, caption);
    }

    // Every control of a page lies inside it, none covers another, and every caption fits its
    // box, in both editions.
    void layoutHolds_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("InvoiceFile") << "InvoiceFile";
        QTest::newRow("InvoiceOptions") << "InvoiceOptions";
    }
    void layoutHolds()
    {
        QFETCH(QString, page);
        std::unique_ptr<PropertyPage> widget;
        if (page == QLatin1String("InvoiceFile"))
            widget = std::make_unique<InvoiceFilePage>();
        else
            widget = std::make_unique<InvoiceOptionsPage>();
        const QStringList faults = Test::layoutFaults(widget.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // ----- InvoiceOptions ----------------------------------------------------------------

    void optionsOpenNeverLeavesTheMark_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("flags");
        QTest::newRow("defaults") << QString() << true;
        QTest::newRow("every text set, switches off") << QStringLiteral("Invoice") << false;
    }

    void optionsOpenNeverLeavesTheMark()
    {
        QFETCH(QString, title);
        QFETCH(bool, flags);
        FakeControl control;
        control.m_title = title;
        control.m_subTitle1 = control.m_subTitle2 = control.m_subTitle3 = title;
        control.m_headlines = control.m_date = flags;
        InvoiceOptionsPage page;
        page.setChanged(true);
        page.setSelectedControls({ &control });
        QVERIFY(!page.changed());
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceTitle")->text(), title);
        QCOMPARE(
            child<QLineEdit>(&page, "txtInvoicePageNumber")->text(), QStringLiteral("Page Number"));
        QCOMPARE(child<QCheckBox>(&page, "chkHeadlinesBackground")->isChecked(), flags);
        // Not changed: OK writes nothing.
        page.apply();
        QVERIFY(control.writes.isEmpty());
    }

    void optionsApplyWritesInOrderExactly()
    {
        FakeControl control;
        InvoiceOptionsPage page;
        page.setSelectedControls({ &control });
        child<QLineEdit>(&page, "txtInvoiceTitle")->setText(QStringLiteral("  Sales  "));
        QVERIFY(page.changed());
        child<QLineEdit>(&page, "txtInvoicePageNumber")->clear();
        page.apply();
        QVERIFY(!page.changed());
        QCOMPARE(control.writes,
            (QStringList { "InvoiceSubTitle3", "InvoiceSubTitle2", "InvoiceSubTitle1",
                "InvoiceTitle", "HeadlinesBackground", "InvoicesNumber", "InvoicePageNumber",
                "InvoiceDate" }));
        QCOMPARE(control.m_title, QStringLiteral("  Sales  "));
        QCOMPARE(control.m_pageNumber, QString()); // an empty caption hides the page number
        QCOMPARE(control.m_invoicesNumber, QStringLiteral("Number of Invoices"));
    }

    void optionsCheckBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("property");
        QTest::addColumn<Qt::CheckState>("state");
        QTest::addColumn<bool>("stored");
        QTest::newRow("date unchecked") << "chkShowInvoiceDate"
                                        << "InvoiceDate" << Qt::Unchecked << false;
        QTest::newRow("date greyed") << "chkShowInvoiceDate"
                                     << "InvoiceDate" << Qt::PartiallyChecked << false;
        QTest::newRow("date checked") << "chkShowInvoiceDate"
                                      << "InvoiceDate" << Qt::Checked << true;
        QTest::newRow("background unchecked") << "chkHeadlinesBackground"
                                              << "HeadlinesBackground" << Qt::Unchecked << false;
        QTest::newRow("background greyed")
            << "chkHeadlinesBackground"
            << "HeadlinesBackground" << Qt::PartiallyChecked << false;
    }

    void optionsCheckBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, property);
        QFETCH(Qt::CheckState, state);
        QFETCH(bool, stored);
        FakeControl control; // both switches true
        InvoiceOptionsPage page;
        page.setSelectedControls({ &control });
        QCheckBox *check = page.findChild<QCheckBox *>(box);
        QCOMPARE(check->checkState(), Qt::Checked);
        check->setCheckState(state);
        page.setChanged(true); // as a click or any other edit leaves it
        page.apply();
        QCOMPARE(control.property(property.toLatin1()).toBool(), stored);
    }

    void uncheckingByClickMarksAndStoresFalse()
    {
        FakeControl control;
        InvoiceOptionsPage page;
        page.resize(page.size());
        page.show();
        page.setSelectedControls({ &control });
        QCheckBox *date = child<QCheckBox>(&page, "chkShowInvoiceDate");
        QVERIFY(date->isChecked());
        QTest::mouseClick(date, Qt::LeftButton);
        QVERIFY(page.changed());
        page.apply();
        QCOMPARE(control.m_date, false);
        QCOMPARE(control.m_headlines, true);
    }

    void optionsFirstOfTwoControlsOnly()
    {
        FakeControl first, second;
        first.m_title = QStringLiteral("first");
        second.m_title = QStringLiteral("second");
        InvoiceOptionsPage page;
        page.setSelectedControls({ &first, &second });
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceTitle")->text(), QStringLiteral("first"));
        child<QLineEdit>(&page, "txtInvoiceTitle")->setText(QStringLiteral("changed"));
        page.apply();
        QCOMPARE(first.m_title, QStringLiteral("changed"));
        QCOMPARE(second.m_title, QStringLiteral("second"));
        QVERIFY(second.writes.isEmpty());
    }

    // ----- EInvoice ----------------------------------------------------------------------

    // The page shows the control's e-invoice properties, leaves itself unchanged, and writes
    // what was typed back through the setters, into the settings the e-invoices read.
    void eInvoicePageFillsAndApplies()
    {
        Control control;
        control.setSellerName(QStringLiteral("Brellin Trading"));
        control.setVatCategory(QStringLiteral("S"));
        EInvoicePage page;
        page.setSelectedControls({ &control });
        QVERIFY(!page.changed());
        QCOMPARE(page.caption(), QStringLiteral("EInvoice"));
        QCOMPARE(
            child<QLineEdit>(&page, "txtSellerName")->text(), QStringLiteral("Brellin Trading"));
        QCOMPARE(child<QLineEdit>(&page, "txtVatCategory")->text(), QStringLiteral("S"));
        QCOMPARE(child<QCheckBox>(&page, "chkInvoiceQrCode")->isChecked(),
            currentEdition() == EditionId::Arabic);
        QCOMPARE(child<QLabel>(&page, "lblSellerVatId")->buddy(),
            child<QLineEdit>(&page, "txtSellerVatId"));
        child<QLineEdit>(&page, "txtSellerVatId")->setText(QStringLiteral("300000000000003"));
        child<QLineEdit>(&page, "txtVatRate")->setText(QStringLiteral("15"));
        child<QCheckBox>(&page, "chkInvoiceQrCode")->setChecked(true);
        QVERIFY(page.changed());
        page.apply();
        QCOMPARE(control.SellerVatId(), QStringLiteral("300000000000003"));
        QCOMPARE(InvoiceSettings().VatRate, QStringLiteral("15"));
        QCOMPARE(InvoiceSettings().InvoiceQrCode, True);
        QCOMPARE(InvoiceSettings().SellerName, QStringLiteral("Brellin Trading"));
    }

    // ----- InvoiceFile -------------------------------------------------------------------

    void fileOpenMarksWhenAPathIsSet_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("changed");
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("database set") << QStringLiteral("/data/orders.db") << QString() << true;
        QTest::newRow("image set") << QString() << QStringLiteral("/data/logo.png") << true;
    }

    void fileOpenMarksWhenAPathIsSet()
    {
        QFETCH(QString, database);
        QFETCH(QString, image);
        QFETCH(bool, changed);
        FakeControl control;
        control.m_databaseFile = database;
        control.m_image = image;
        InvoiceFilePage page;
        page.setSelectedControls({ &control });
        QCOMPARE(page.changed(), changed);
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceDatabaseFile")->text(), database);
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceImage")->text(), image);
    }

    void fileEditingOnlyTheImageWritesBoth()
    {
        FakeControl control;
        control.m_databaseFile = QStringLiteral("/data/orders.db ");
        InvoiceFilePage page;
        page.setSelectedControls({ &control });
        child<QLineEdit>(&page, "txtInvoiceImage")->setText(QStringLiteral("/no/such/logo.png"));
        page.apply();
        QCOMPARE(control.writes, (QStringList { "InvoiceDatabaseFile", "InvoiceImage" }));
        QCOMPARE(control.m_databaseFile, QStringLiteral("/data/orders.db ")); // not trimmed
        QCOMPARE(control.m_image, QStringLiteral("/no/such/logo.png")); // not checked
        QVERIFY(!page.changed());
    }

    void fileFirstOfTwoControlsOnly()
    {
        FakeControl first, second;
        first.m_databaseFile = QStringLiteral("first.db");
        second.m_databaseFile = QStringLiteral("second.db");
        InvoiceFilePage page;
        page.setSelectedControls({ &first, &second });
        QCOMPARE(
            child<QLineEdit>(&page, "txtInvoiceDatabaseFile")->text(), QStringLiteral("first.db"));
        child<QLineEdit>(&page, "txtInvoiceDatabaseFile")->setText(QStringLiteral("new.db"));
        page.apply();
        QCOMPARE(first.m_databaseFile, QStringLiteral("new.db"));
        QCOMPARE(second.m_databaseFile, QStringLiteral("second.db"));
        QVERIFY(second.writes.isEmpty());
    }

    // A server address typed into the page reaches the control as typed; the control's
    // property and the page shown again have it without its password, and applying the page
    // again keeps the password for the connection.
    void fileTypedServerAddress()
    {
        Test::ScriptedInteraction scripted;
        Control control;
        const QString typed
            = QStringLiteral("postgresql://clerk:s3cret@db.example:5433/orders?sslmode=require");
        const QString withoutPassword
            = QStringLiteral("postgresql://clerk@db.example:5433/orders?sslmode=require");
        {
            InvoiceFilePage page;
            page.setSelectedControls({ &control });
            auto *box = child<QLineEdit>(&page, "txtInvoiceDatabaseFile");
            QTest::keyClicks(box, typed);
            QVERIFY(page.changed());
            page.apply();
        }
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile, typed);
        QCOMPARE(control.InvoiceDatabaseFile(), withoutPassword);

        InvoiceFilePage again;
        again.setSelectedControls({ &control });
        QCOMPARE(child<QLineEdit>(&again, "txtInvoiceDatabaseFile")->text(), withoutPassword);
        child<QLineEdit>(&again, "txtInvoiceImage")->setText(QStringLiteral("/data/logo.png"));
        again.apply();
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile, typed);
        QCOMPARE(control.InvoiceImage(), QStringLiteral("/data/logo.png"));

        // Another address replaces it, password and all.
        child<QLineEdit>(&again, "txtInvoiceDatabaseFile")
            ->setText(QStringLiteral("postgresql://clerk@db.example/other"));
        again.apply();
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile,
            QStringLiteral("postgresql://clerk@db.example/other"));
    }

    void browseCancelledChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("markedBefore");
        QTest::newRow("database, unmarked") << "cmdLoadInvFile" << false;
        QTest::newRow("database, marked") << "cmdLoadInvFile" << true;
        QTest::newRow("image, unmarked") << "cmdLoadImage" << false;
    }

    void browseCancelledChangesNothing()
    {
        QFETCH(QString, button);
        QFETCH(bool, markedBefore);
        Test::ScriptedInteraction scripted; // no file answers: the dialog is cancelled
        FakeControl control;
        InvoiceFilePage page;
        page.setSelectedControls({ &control });
        page.setChanged(markedBefore);
        page.findChild<QPushButton *>(button)->click();
        QCOMPARE(scripted.fileRequests.size(), 1);
        QCOMPARE(page.changed(), markedBefore);
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceDatabaseFile")->text(), QString());
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceImage")->text(), QString());
        QVERIFY(scripted.messages.isEmpty());
        QVERIFY(control.writes.isEmpty());
    }

    void browseChosenFileReachesTheControlOnApply_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("database") << "cmdLoadInvFile"
                                  << "txtInvoiceDatabaseFile"
                                  << "InvoiceDatabaseFile"
                                  << "Open Data File..."
                                  << QStringList { "SQLite Database (*.db *.sqlite *.sqlite3)",
                                         "Microsoft Access Database (*.mdb)" };
        QTest::newRow("image") << "cmdLoadImage"
                               << "txtInvoiceImage"
                               << "InvoiceImage"
                               << "Open Image File (will be convert to 120x80 pixel)..."
                               << QStringList { "All Image Formats (*.BMP *.GIF *.JPG *.PNG)",
                                      "BMP (*.BMP)", "GIF (*.GIF)", "JPEG (*.JPG)",
                                      "Fireworks (*.PNG)" };
    }

    void browseChosenFileReachesTheControlOnApply()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, property);
        QFETCH(QString, title);
        QFETCH(QStringList, filters);
        Test::ScriptedInteraction scripted;
        const QString chosen = QStringLiteral("/srv/shared/chosen file.x");
        scripted.fileAnswers.push_back(FileAnswer { chosen, 0 });
        FakeControl control;
        InvoiceFilePage page;
        page.setSelectedControls({ &control });
        QVERIFY(!page.changed());
        page.findChild<QPushButton *>(button)->click();

        QCOMPARE(scripted.fileRequests.size(), 1);
        const FileRequest &request = scripted.fileRequests.first();
        QCOMPARE(request.title, title);
        QCOMPARE(request.filters, filters);
        QCOMPARE(request.filterIndex, 0);
        QCOMPARE(request.fileName, QString());
        QCOMPARE(request.directory, QFileInfo(serverLibraryPath()).absolutePath());

        QCOMPARE(page.findChild<QLineEdit *>(box)->text(), chosen);
        QVERIFY(page.changed());
        QVERIFY(control.writes.isEmpty()); // not before the page is applied
        page.apply();
        QCOMPARE(control.property(property.toLatin1()).toString(), chosen);
    }

    void browseFailureIsReported()
    {
        FailingDialogs scripted;
        FakeControl control;
        control.m_image = QStringLiteral("old.png");
        InvoiceFilePage page;
        page.setSelectedControls({ &control });
        page.setChanged(false);
        child<QPushButton>(&page, "cmdLoadImage")->click();
        QCOMPARE(scripted.messages.size(), 1);
        QCOMPARE(scripted.messages.first().request.text,
            QStringLiteral("The dialog could not be shown."));
        QCOMPARE(scripted.messages.first().request.title, QStringLiteral("Open Data File."));
        QCOMPARE(scripted.messages.first().request.buttons, MessageButtons::Ok);
        QCOMPARE(child<QLineEdit>(&page, "txtInvoiceImage")->text(), QStringLiteral("old.png"));
        QVERIFY(!page.changed());
    }

    void dialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("patterns shown in the description")
            << "Microsoft Access Database (*.mdb)|*.mdb"
            << QStringList { "Microsoft Access Database (*.mdb)" };
        QTest::newRow("several patterns") << "All|*.a;*.b" << QStringList { "All (*.a *.b)" };
        QTest::newRow("two entries") << "A|*.a|B (*.b)|*.b" << QStringList { "A (*.a)", "B (*.b)" };
        QTest::newRow("empty") << "" << QStringList {};
    }

    void dialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, entries);
        QCOMPARE(fileDialogFilters(filter), entries);
    }

    // ----- the site ----------------------------------------------------------------------

    void siteShowsThePagesInOrderAndAppliesOnOk()
    {
        Test::ScriptedInteraction scripted;
        FakeControl control;
        QStringList captions;
        bool applyEnabledAtStart = true;
        bool applyEnabledAfterEdit = false;
        scripted.modalScripts[QStringLiteral("PropertyPageSite")] = [&](QWidget *site) {
            auto *tabs = child<QTabWidget>(site, "tabPages");
            for (int i = 0; i < tabs->count(); ++i)
                captions.append(tabs->tabText(i));
            applyEnabledAtStart = child<QPushButton>(site, "cmdApply")->isEnabled();
            tabs->setCurrentIndex(1);
            child<QLineEdit>(site, "txtInvoiceSubTitle2")->setText(QStringLiteral("Branch 2"));
            applyEnabledAfterEdit = child<QPushButton>(site, "cmdApply")->isEnabled();
            child<QPushButton>(site, "cmdOK")->click();
        };
        showPropertyPageSite({ &control }, nullptr);
        QCOMPARE(scripted.modalWindows, QStringList { QStringLiteral("PropertyPageSite") });
        QCOMPARE(captions,
            (QStringList { "InvoiceFile", "InvoiceOptions", "EInvoice", "Font", "Color" }));
        QVERIFY(!applyEnabledAtStart); // both paths empty: nothing changed yet
        QVERIFY(applyEnabledAfterEdit);
        QCOMPARE(control.m_subTitle2, QStringLiteral("Branch 2"));
        QVERIFY(!control.writes.contains(QStringLiteral("InvoiceDatabaseFile")));
    }

    void siteCancelWritesNothing()
    {
        Test::ScriptedInteraction scripted;
        FakeControl control;
        scripted.modalScripts[QStringLiteral("PropertyPageSite")] = [&](QWidget *site) {
            child<QLineEdit>(site, "txtInvoiceDatabaseFile")->setText(QStringLiteral("x.db"));
            child<QPushButton>(site, "cmdCancel")->click();
        };
        showPropertyPageSite({ &control }, nullptr);
        QVERIFY(control.writes.isEmpty());
    }

    void siteStandardPages()
    {
        Test::ScriptedInteraction scripted;
        FakeControl control;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(10.5);
        control.m_font = font;
        bool fontShown = false;
        scripted.modalScripts[QStringLiteral("PropertyPageSite")] = [&](QWidget *site) {
            auto *tabs = child<QTabWidget>(site, "tabPages");
            tabs->setCurrentIndex(2);
            fontShown = child<QComboBox>(site, "cmbSize")->currentText() == QLatin1String("10.5");
            child<QCheckBox>(site, "chkBold")->setChecked(true);
            child<QComboBox>(site, "cmbSize")->setCurrentText(QStringLiteral("14"));
            tabs->setCurrentIndex(3);
            auto *properties = child<QListWidget>(site, "lstProperties");
            QCOMPARE(properties->count(), 2);
            properties->setCurrentRow(1); // SubTitleForeColor
            auto *colours = child<QListWidget>(site, "lstColors");
            const auto red = colours->findItems(QStringLiteral("Red"), Qt::MatchExactly);
            QCOMPARE(red.size(), 1);
            colours->setCurrentItem(red.first());
            child<QPushButton>(site, "cmdApply")->click();
            QVERIFY(!child<QPushButton>(site, "cmdApply")->isEnabled());
            child<QPushButton>(site, "cmdOK")->click();
        };
        showPropertyPageSite({ &control }, nullptr);
        QVERIFY(fontShown);
        QVERIFY(control.m_font.bold());
        QCOMPARE(control.m_font.pointSizeF(), 14.0);
        QCOMPARE(control.m_subTitleColor, 0x0000FFu);
        QCOMPARE(control.m_titleColor, 0u);
        QCOMPARE(control.writes.count(QStringLiteral("TitleFont")), 1);
        QVERIFY(!control.writes.contains(QStringLiteral("TitleForeColor")));
    }

    void browseButtonOpensItsPage_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        QTest::newRow("database") << "InvoiceDatabaseFile"
                                  << "InvoiceFile"
                                  << "InvoiceFile";
        QTest::newRow("image") << "InvoiceImage"
                               << "InvoiceFile"
                               << "InvoiceFile";
        QTest::newRow("title") << "InvoiceTitle"
                               << "InvoiceOptions"
                               << "InvoiceOptions";
        QTest::newRow("subtitle 3") << "InvoiceSubTitle3"
                                    << "InvoiceOptions"
                                    << "InvoiceOptions";
        QTest::newRow("page number") << "InvoicePageNumber"
                                     << "InvoiceOptions"
                                     << "InvoiceOptions";
        QTest::newRow("invoices number") << "InvoicesNumber"
                                         << "InvoiceOptions"
                                         << "InvoiceOptions";
        QTest::newRow("headlines background") << "HeadlinesBackground"
                                              << ""
                                              << "InvoiceOptions";
        QTest::newRow("date") << "InvoiceDate"
                              << ""
                              << "InvoiceOptions";
        QTest::newRow("font in place") << "TitleFont"
                                       << ""
                                       << "";
        QTest::newRow("colour in place") << "TitleForeColor"
                                         << ""
                                         << "";
    }
    // A host's property list asks the control by name which page a property's browse button
    // opens, and opens the site with that page in front.
    void browseButtonOpensItsPage()
    {
        QFETCH(QString, property);
        QFETCH(QString, arabic);
        QFETCH(QString, english);
        const QString expected = currentEdition() == EditionId::Arabic ? arabic : english;
        Test::ScriptedInteraction scripted;
        Control control;
        QString page;
        QVERIFY(QMetaObject::invokeMethod(
            &control, "PropertyPageOf", Q_RETURN_ARG(QString, page), Q_ARG(QString, property)));
        QCOMPARE(page, expected);
        if (expected.isEmpty())
            return;
        QString shown;
        scripted.modalScripts[QStringLiteral("PropertyPageSite")] = [&](QWidget *site) {
            shown = child<QTabWidget>(site, "tabPages")->currentWidget()->objectName();
            child<QPushButton>(site, "cmdCancel")->click();
        };
        QVERIFY(QMetaObject::invokeMethod(&control, "ShowPropertyPage", Q_ARG(QString, page)));
        QCOMPARE(shown, expected);
    }

    void siteWithTheRealControl()
    {
        Test::ScriptedInteraction scripted;
        Control control;
        control.setInvoiceDatabaseFile(QStringLiteral("/data/orders.db"));
        QSignalSpy changes(&control, &InvoiceControl::propertyChanged);
        scripted.modalScripts[QStringLiteral("PropertyPageSite")] = [&](QWidget *site) {
            // The database path is set: the InvoiceFile page is already marked changed.
            QVERIFY(child<QPushButton>(site, "cmdApply")->isEnabled());
            child<QLineEdit>(site, "txtInvoiceImage")->setText(QStringLiteral("/data/logo.png"));
            child<QTabWidget>(site, "tabPages")->setCurrentIndex(1);
            child<QLineEdit>(site, "txtInvoiceTitle")->setText(QStringLiteral("Brellin Invoice"));
            child<QCheckBox>(site, "chkShowInvoiceDate")->setChecked(false);
            child<QPushButton>(site, "cmdOK")->click();
        };
        control.ShowPropertyPages();
        QCOMPARE(control.InvoiceImage(), QStringLiteral("/data/logo.png"));
        QCOMPARE(InvoiceSettings().InvoiceImage, QStringLiteral("/data/logo.png"));
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile, QStringLiteral("/data/orders.db"));
        QCOMPARE(InvoiceSettings().InvoiceTitle, QStringLiteral("Brellin Invoice"));
        QCOMPARE(InvoiceSettings().InvoiceDate, False);
        QStringList names;
        for (const auto &change : changes)
            names.append(change.at(0).toString());
        QVERIFY(names.contains(QStringLiteral("InvoiceImage")));
        QVERIFY(names.contains(QStringLiteral("InvoiceTitle")));
        QVERIFY(names.contains(QStringLiteral("InvoiceDate")));
    }
};

QTEST_MAIN(TestPropertyPages)
#include "tst_propertypages.moc"
