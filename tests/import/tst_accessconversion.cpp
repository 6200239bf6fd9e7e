// Converting an Access database from the component, in both editions: ViewInvoice with an
// .mdb and the InvoiceFile page's Browse ask once, convert beside the Access file with
// progress, and go on with the new SQLite database, reading the Access file only; declining or
// a damaged file changes nothing. On the converted Access order database the orders window shows
// every order's subtotal, freight and total as computed from the source's values, and an invoice
// can be added, saved, edited and deleted.

#include "control/invoicecontrol.h"
#include "control/sorvel.h"
#include "control/tarvel.h"
#include "editions/edition.h"
#include "orders/frmfind.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "pages/invoicefilepage.h"
#include "platform/core/numberrules.h"
#include "platform/import/accessimport.h"
#include "reports/frmchoice.h"
#include "reports/rptinvoice.h"
#include "reports/rptorderinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/sqliterows.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

using namespace Brellin;
using Brellin::Test::rowsOf;
using Brellin::Test::ScriptedInteraction;

namespace {

QString sourcePath()
{
    return QStringLiteral(ACCESS_ORDER_DATABASE);
}

// A decimal text ("42.4", "0.15") as a whole number of ten-thousandths.
qint64 tenThousandths(const QString &text)
{
    const QString whole = text.section(u'.', 0, 0);
    const QString fraction = QString(text.section(u'.', 1) + QStringLiteral("0000")).left(4);
    const qint64 sign = whole.startsWith(u'-') ? -1 : 1;
    return sign * (qAbs(whole.toLongLong()) * 10000 + fraction.toLongLong());
}

// Ten-thousandths written as the window writes a number: no trailing zeros.
QString decimalText(qint64 units)
{
    QString text = QString::number(units / 10000);
    const qint64 fraction = qAbs(units % 10000);
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QChar(u'0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return units < 0 && !text.startsWith(u'-') ? u'-' + text : text;
}

// The Single discount as the source holds it, read from mdb-export's eight digits.
QString discountText(const QString &exported)
{
    const float value = exported.toFloat();
    return QString::number(double(value), 'g', 7);
}

// One line's four-decimal amount, price x quantity x (1 - discount), ties to even, computed
// exactly from the source's price (ten-thousandths) and its discount (a decimal text).
qint64 lineAmount(qint64 price, qint64 quantity, const QString &discount)
{
    // The discount as an exact fraction n / 10^k.
    QString digits = discount;
    int scale = 0;
    if (const qsizetype point = digits.indexOf(u'.'); point >= 0) {
        scale = int(digits.size() - point - 1);
        digits.remove(point, 1);
    }
    qint64 denominator = 1;
    for (int i = 0; i < scale; ++i)
        denominator *= 10;
    const qint64 numerator = denominator - digits.toLongLong();
    // price (1/10000) x quantity x numerator / denominator, rounded to 1/10000.
    const __int128 exact = __int128(price) * quantity * numerator;
    __int128 q = exact / denominator;
    const __int128 r = exact % denominator;
    if (2 * r > denominator || (2 * r == denominator && (q % 2) != 0))
        ++q;
    return qint64(q);
}

} // namespace

#define REQUIRE_SOURCE()                                                                           \
    if (!QFile::exists(sourcePath()))                                                              \
        QSKIP(qPrintable(                                                                          \
            QStringLiteral("The Access order database %1 is not there").arg(sourcePath())));

// The component's conversion of an Access database and the orders window on its result.
class tst_AccessConversion : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<QTemporaryDir> dir;
    InvoiceControl *control = nullptr;
    OrdersWindowAccess w;

    QString copyOfSource(const QString &name = QStringLiteral("nwind.mdb"))
    {
        const QString path = dir->filePath(name);
        QFile::copy(sourcePath(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QStringList files() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden); }

    InvoiceControl *newControl()
    {
        return currentEdition() == EditionId::Arabic
            ? static_cast<InvoiceControl *>(new Tarvel(form.get()))
            : static_cast<InvoiceControl *>(new Sorvel(form.get()));
    }

    // The host's part: ViewInvoice on the path; the about window is closed with OK.
    void viewInvoice(const QString &path)
    {
        control = newControl();
        control->initNew();
        control->setInvoiceDatabaseFile(path);
        ui->modalScripts.insert(QStringLiteral("frmAbout"), [](QWidget *about) {
            if (auto *ok = about->findChild<QPushButton *>(QStringLiteral("cmdOK")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        control->ViewInvoice();
        w = qobject_cast<frmOrders *>(ordersWindow());
    }

    void press(QPushButton *button)
    {
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // Finds an invoice by its number through the find dialog.
    void findOrder(int order)
    {
        ui->modalScripts.insert(QStringLiteral("frmFind"), [](QWidget *window) {
            auto *dialog = qobject_cast<frmFind *>(window);
            QVERIFY(dialog);
            dialog->option(0)->setChecked(true);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        ui->promptAnswers.push_back(QString::number(order));
        press(w->cmdFind);
    }
    // A copy made the way mdbtools' documentation suggests: its SQLite schema and its rows as
    // INSERT statements (binary columns stripped), with no keys. Empty without mdbtools.
    QString handMadeCopy()
    {
        const QString schemaTool = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
        const QString exportTool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        if (schemaTool.isEmpty() || exportTool.isEmpty())
            return {};
        const auto output = [](const QString &tool, const QStringList &arguments) {
            QProcess p;
            p.start(tool, arguments);
            p.waitForFinished(60000);
            return p.readAllStandardOutput();
        };
        QByteArray script = output(schemaTool, { sourcePath(), QStringLiteral("sqlite") });
        for (const char *table :
            { "Customers", "Employees", "Products", "Orders", "Order Details" })
            script += output(exportTool,
                { QStringLiteral("-I"), QStringLiteral("sqlite"), QStringLiteral("-b"),
                    QStringLiteral("strip"), sourcePath(), QString::fromLatin1(table) });
        const QString path = dir->filePath(QStringLiteral("handmade.db"));
        sqlite3 *db = nullptr;
        bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok ? path : QStringLiteral("error");
    }

    // Every text of every page of the report that a preview of the order shows: the current
    // invoice (option 0) or all invoices of its customer (option 1).
    QStringList previewTexts(const QString &path, int order, int option)
    {
        QStringList texts;
        w = Test::openOrdersWindow(path);
        if (!w || isTrue(ProcessState().LoadFailed))
            return { QStringLiteral("not opened: ") + ui->messageTexts().join(u'|') };
        findOrder(order);
        if (shownOrder() != order)
            return { QStringLiteral("not found") };
        ui->modalScripts.insert(QStringLiteral("frmChoice"), [option](QWidget *window) {
            auto *dialog = qobject_cast<frmChoice *>(window);
            (option == 0 ? dialog->Option1_0 : dialog->Option1_1)->setChecked(true);
            QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
        });
        const auto capture = [&texts](const LaidOutReport &laid) {
            for (const LaidOutPage &page : laid.pages)
                for (const PlacedControl &placed : page.controls)
                    texts.append(placed.text);
        };
        ui->modalScripts.insert(QStringLiteral("rptOrderInvoice"), [&](QWidget *preview) {
            capture(orderInvoiceReport()->report().pages());
            preview->close();
        });
        ui->modalScripts.insert(QStringLiteral("rptInvoice"), [&](QWidget *preview) {
            capture(customerInvoicesReport()->report().pages());
            preview->close();
        });
        press(w->cmdPreview);
        unloadOrdersWindow();
        Test::flushDeletes();
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        w = nullptr;
        return texts;
    }

    int shownOrder() const { return int(leadingNumber(w->lblOrderID->text())); }

    QString mdbExport(const QString &table)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        // Rows end in a record separator, as addresses may hold line feeds.
        p.start(tool,
            { QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("|"), QStringLiteral("-R"),
                QString(QChar(0x1e)), sourcePath(), table });
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        Test::selectRowEdition();
        InvoiceSettings() = InvoiceSettingsRecord();
        ui = std::make_unique<ScriptedInteraction>();
        form = std::make_unique<QWidget>();
        dir = std::make_unique<QTemporaryDir>();
        control = nullptr;
        w = nullptr;
    }

    void cleanup()
    {
        Test::discardOrdersWindow();
        ProcessState().Connection.reset();
        form.reset();
        ui.reset();
        dir.reset();
    }

    // Yes: the question once, progress table by table, then the orders window over the new
    // file, which the property names; every order shows the totals of the source's values.
    void viewInvoiceConvertsAndShowsEveryOrdersTotals()
    {
        REQUIRE_SOURCE()
        const QString mdb = copyOfSource();
        const QString db = dir->filePath(QStringLiteral("nwind.db"));
        const auto fingerprint = [&mdb]() -> QByteArray {
            QFile f(mdb);
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                + QFileInfo(mdb).lastModified().toString(Qt::ISODateWithMs).toLatin1();
        };
        const QByteArray before = fingerprint();
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        viewInvoice(mdb);
        // The Access file is only read: its bytes and its time of change are as they were.
        QCOMPARE(fingerprint(), before);
        QVERIFY(!ui->messages.isEmpty());
        const MessageRequest &question = ui->messages.first().request;
        QCOMPARE(question.text,
            QStringLiteral("'%1' is a Microsoft Access database. Convert it into the SQLite "
                           "database '%2' beside it and use that? The Access file is only read.")
                .arg(mdb, db));
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(question.defaultButton, 1);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->progresses.size(), 1);
        QVERIFY(ui->progresses.first().closed);
        QVERIFY(ui->progresses.first().texts.contains(
            QStringLiteral("Converting table 2 of 9: Orders")));
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), db);
        QCOMPARE(InvoiceSettings().InvoiceDatabaseFile, db);
        QVERIFY(w && w.widget()->isVisible());
        QCOMPARE(w->orderCount(), 830);

        // The totals from the source's own values, as mdb-export reads them.
        const QString lines = mdbExport(QStringLiteral("Order Details"));
        const QString orders = mdbExport(QStringLiteral("Orders"));
        if (lines.isEmpty() || orders.isEmpty())
            QSKIP("mdb-export (mdbtools) is not installed");
        QHash<int, qint64> subtotal, freight;
        for (const QString &line : lines.split(QChar(0x1e), Qt::SkipEmptyParts).mid(1)) {
            const QStringList f = line.split(u'|');
            QCOMPARE(f.size(), 5);
            subtotal[f[0].toInt()]
                += lineAmount(tenThousandths(f[2]), f[3].toLongLong(), discountText(f[4]));
        }
        for (const QString &line : orders.split(QChar(0x1e), Qt::SkipEmptyParts).mid(1)) {
            const QStringList f = line.split(u'|');
            QCOMPARE(f.size(), 14);
            freight[f[0].toInt()] = tenThousandths(f[7]);
        }
        QCOMPARE(freight.size(), 830);

        QSet<int> seen;
        w->cmdFirst_Click();
        for (int i = 0; i < 830; ++i) {
            const int order = shownOrder();
            seen.insert(order);
            const qint64 sub = subtotal.value(order);
            QCOMPARE(w->lblSUbtotal->text(), decimalText(sub));
            QCOMPARE(w->lblFreight->text(), decimalText(freight.value(order)));
            QCOMPARE(w->lblTotal->text(), decimalText(sub + freight.value(order)));
            if (i + 1 < 830)
                w->cmdNext_Click();
        }
        QCOMPARE(seen.size(), 830);
    }

    // On the converted database an invoice is added (its number continues after the largest),
    // saved, edited and deleted.
    void addSaveEditAndDeleteOnTheConversion()
    {
        REQUIRE_SOURCE()
        const QString mdb = copyOfSource();
        const QString db = dir->filePath(QStringLiteral("nwind.db"));
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        viewInvoice(mdb);
        QVERIFY(w);
        w.widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui->messages.clear();

        press(w->cmdAdd);
        QVERIFY(w->isAdding());
        key(Qt::Key_Right);
        key(Qt::Key_Space); // the product list on the Product Name cell
        QVERIFY(w->cmbProducts->isVisible());
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        for (const QString &value :
            { QStringLiteral("9.8"), QStringLiteral("3"), QStringLiteral("0") }) {
            key(Qt::Key_Right);
            key(Qt::Key_Return);
            QVERIFY(w->txtCell->isVisible());
            type(value);
        }
        key(Qt::Key_Return);
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("29.4"));
        press(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QVERIFY(!w->isAdding());
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT max(OrderID), count(*) FROM Orders")),
            QStringList { QStringLiteral("11078|831") });
        const QString linesSql = QStringLiteral(
            "SELECT UnitPrice, Quantity, Discount FROM [Order Details] WHERE OrderID = 11078");
        QCOMPARE(rowsOf(db, linesSql), QStringList { QStringLiteral("9.8|3|0") });
        findOrder(11078);
        QCOMPARE(shownOrder(), 11078);

        // Edit: the quantity becomes 4.
        press(w->cmdEdit);
        QVERIFY(w->isEditing());
        auto *grid = w->flxGrid->findChild<QTableWidget *>();
        QVERIFY(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(0, 4)).center());
        QVERIFY(w->txtCell->isVisible());
        w->txtCell->selectAll();
        type(QStringLiteral("4"));
        key(Qt::Key_Return);
        press(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(rowsOf(db, linesSql), QStringList { QStringLiteral("9.8|4|0") });

        // Delete, answering Yes: the order and its lines are gone.
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        press(w->cmdDelInvoice);
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM Orders WHERE OrderID = 11078")),
            QStringList { QStringLiteral("0") });
        QCOMPARE(rowsOf(db, linesSql), QStringList());
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM Orders")),
            QStringList { QStringLiteral("830") });
    }

    // No: nothing is written and the control goes on with the Access path as before.
    void decliningChangesNothing()
    {
        REQUIRE_SOURCE()
        const QString mdb = copyOfSource();
        ui->messageAnswers.push_back(MessageAnswer::No);
        viewInvoice(mdb);
        QCOMPARE(files(), QStringList { QStringLiteral("nwind.mdb") });
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), mdb);
        QCOMPARE(ui->progresses.size(), 0);
        QVERIFY(ui->messages.size() >= 2);
        QVERIFY2(ui->messages.at(1).request.text.startsWith(u'\'' + mdb + u'\''),
            qPrintable(ui->messages.at(1).request.text));
        QVERIFY(isTrue(ProcessState().LoadFailed));
    }

    // An existing file of the name is left alone: the conversion takes the next free name.
    void anExistingDatabaseGetsAnotherName()
    {
        REQUIRE_SOURCE()
        const QString mdb = copyOfSource();
        {
            QFile existing(dir->filePath(QStringLiteral("nwind.db")));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("mine");
        }
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        viewInvoice(mdb);
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(),
            dir->filePath(QStringLiteral("nwind-2.db")));
        QFile existing(dir->filePath(QStringLiteral("nwind.db")));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("mine"));
        QVERIFY(w && w.widget()->isVisible());
    }

    // A damaged, foreign or unreadable Access file: the import's message with its reason, no
    // file, the property as it was.
    void aDamagedAccessFileIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cutAt"); // -1: random bytes behind the header page, -2: text,
                                        // -3: the header of a newer ACE version
        QTest::addColumn<QString>("reason");
        const QString damaged = QStringLiteral("the file is damaged");
        QTest::newRow("cut at two pages") << "cut.mdb" << 8192 << damaged;
        QTest::newRow("cut at a third") << "third.mdb" << 1000000 << damaged;
        QTest::newRow("random behind the header") << "random.mdb" << -1 << damaged;
        QTest::newRow("not an Access file")
            << "orders.mdb" << -2 << "the file is not an Access database.";
        QTest::newRow("accdb of a newer version")
            << "newer.accdb" << -3 << "the file is of a newer Access version";
    }
    void aDamagedAccessFileIsReported()
    {
        QFETCH(QString, name);
        QFETCH(int, cutAt);
        QFETCH(QString, reason);
        REQUIRE_SOURCE()
        const QString mdb = dir->filePath(name);
        {
            QFile source(sourcePath());
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray bytes = source.readAll();
            if (cutAt >= 0) {
                bytes.truncate(cutAt);
            } else if (cutAt == -1) {
                bytes.truncate(4096);
                QRandomGenerator random(7);
                for (int i = 0; i < 500000; ++i)
                    bytes.append(char(random.bounded(256)));
            } else if (cutAt == -2) {
                bytes = "OrderID,CustomerID\n10248,VINET\n";
            } else {
                bytes.replace(4, 15, "Standard ACE DB");
                bytes[0x14] = 7;
            }
            QFile damaged(mdb);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(bytes);
        }
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        viewInvoice(mdb);
        QVERIFY(ui->messages.size() >= 2);
        const QString message = ui->messages.at(1).request.text;
        QVERIFY2(message.startsWith(
                     QStringLiteral("The Access database '%1' cannot be imported: ").arg(mdb)),
            qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(files(), QStringList { name });
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), mdb);
    }

    // A SQLite database that merely carries an Access name is opened as it is, unasked.
    void aSqliteDatabaseNamedMdbOpensAsItIs()
    {
        REQUIRE_SOURCE()
        const QString mdb = dir->filePath(QStringLiteral("orders.mdb"));
        importAccessToSqlite(sourcePath(), mdb, false);
        viewInvoice(mdb);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(ui->progresses.size(), 0);
        QCOMPARE(files(), QStringList { QStringLiteral("orders.mdb") });
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), mdb);
        QVERIFY(w && w.widget()->isVisible());
        QCOMPARE(w->orderCount(), 830);
    }

    // Cancel in the progress: nothing is written, nothing changes.
    void cancellingTheProgressChangesNothing()
    {
        REQUIRE_SOURCE()
        const QString mdb = copyOfSource();
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        ui->cancelProgress
            = [](const ScriptedInteraction::ProgressRecord &p) { return p.values.size() > 3; };
        control = newControl();
        control->initNew();
        control->setInvoiceDatabaseFile(mdb);
        control->ViewInvoice();
        w = qobject_cast<frmOrders *>(ordersWindow());
        QCOMPARE(files(), QStringList { QStringLiteral("nwind.mdb") });
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), mdb);
        QVERIFY(ui->progresses.value(0).canceled);
    }

    // A damaged file the reading library runs on for a while, sending nothing: the progress
    // stays responsive and Cancel ends the conversion quietly, with no file.
    void cancelWorksWhileTheReaderRunsOnADamagedFile()
    {
        REQUIRE_SOURCE()
        const QString mdb = dir->filePath(QStringLiteral("half.mdb"));
        {
            QFile source(sourcePath());
            QVERIFY(source.open(QIODevice::ReadOnly));
            QFile cut(mdb);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(source.read(1500000));
        }
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        ui->cancelProgress
            = [](const ScriptedInteraction::ProgressRecord &p) { return p.values.size() > 3; };
        viewInvoice(mdb);
        QVERIFY(ui->progresses.value(0).canceled);
        for (const QString &text : ui->messageTexts())
            QVERIFY2(!text.startsWith(QStringLiteral("The Access database")), qPrintable(text));
        QCOMPARE(files(), QStringList { QStringLiteral("half.mdb") });
        QCOMPARE(control->property("InvoiceDatabaseFile").toString(), mdb);
    }

    // Both reports print from the conversion what they print from the hand-made copy.
    void reportsPrintTheFiguresOfAHandMadeCopy_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("total"); // an invoice total the report prints, if known
        QTest::newRow("invoice 10248") << 10248 << 0 << "472.38";
        QTest::newRow("invoice 10250, discounts") << 10250 << 0 << "1618.43";
        QTest::newRow("invoice 10260") << 10260 << 0 << "";
        QTest::newRow("customer of 10248") << 10248 << 1 << "440";
        QTest::newRow("customer of 10258, thirty orders") << 10258 << 1 << "";
    }
    void reportsPrintTheFiguresOfAHandMadeCopy()
    {
        QFETCH(int, order);
        QFETCH(int, option);
        QFETCH(QString, total);
        REQUIRE_SOURCE()
        const QString copy = handMadeCopy();
        if (copy.isEmpty())
            QSKIP("mdb-schema and mdb-export (mdbtools) are not installed");
        QVERIFY(copy != QStringLiteral("error"));
        const QString converted = dir->filePath(QStringLiteral("nwind.db"));
        importAccessToSqlite(sourcePath(), converted, false);

        const QStringList fromCopy = previewTexts(copy, order, option);
        const QStringList fromConversion = previewTexts(converted, order, option);
        QVERIFY(fromCopy.size() > 20);
        QCOMPARE(fromConversion, fromCopy);
        QVERIFY(total.isEmpty() || fromConversion.contains(total));
        QVERIFY(ui->messages.isEmpty());
    }

    // The InvoiceFile page: an Access file chosen with Browse is offered for conversion; Yes
    // puts the new file into the box, No the Access file as chosen.
    void invoiceFilePageOffersTheConversion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void invoiceFilePageOffersTheConversion()
    {
        QFETCH(bool, yes);
        REQUIRE_SOURCE()
        const QString mdb = copyOfSource();
        const QString db = dir->filePath(QStringLiteral("nwind.db"));
        ui->fileAnswers.push_back(FileAnswer { mdb, 1 });
        ui->messageAnswers.push_back(yes ? MessageAnswer::Yes : MessageAnswer::No);
        InvoiceFilePage page;
        auto *browse = page.findChild<QPushButton *>(QStringLiteral("cmdLoadInvFile"));
        auto *box = page.findChild<QLineEdit *>(QStringLiteral("txtInvoiceDatabaseFile"));
        QVERIFY(browse && box);
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(box->text(), yes ? db : mdb);
        QCOMPARE(files(),
            yes ? (QStringList { QStringLiteral("nwind.db"), QStringLiteral("nwind.mdb") })
                : QStringList { QStringLiteral("nwind.mdb") });
        if (yes)
            QCOMPARE(rowsOf(db, QStringLiteral("SELECT count(*) FROM Orders")),
                QStringList { QStringLiteral("830") });
    }
};

QTEST_MAIN(tst_AccessConversion)
#include "tst_accessconversion.moc"
