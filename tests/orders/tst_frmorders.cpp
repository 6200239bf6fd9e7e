#include "editions/edition.h"
#include "editions/frmfind_edition.h"
#include "editions/frmorders_edition.h"
#include "editions/invoicedata_edition.h"
#include "orders/frmfind.h"
#include "orders/frmorders.h"
#include "orders/frmrem.h"
#include "orders/linegridmodel.h"
#include "orders/ordersentry.h"
#include "platform/data/connection.h"
#include "platform/data/datevalues.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/enginerows.h"
#include "tests/support/hostileaddresses.h"
#include "tests/support/layoutchecks.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Brellin;
using Brellin::Test::Engine;
using Brellin::Test::flushDeletes;
using Brellin::Test::recordStatus;
using Brellin::Test::ScriptedInteraction;
using Brellin::Test::TestDatabase;

namespace {

const QString kCompatibility
    = QStringLiteral("Some Tables in your database file are not compatible,\r\n"
                     "or some Fields in this Tables are not compatible.\r\n"
                     "the application can't continue.");
const QString kEmptyNotice = QStringLiteral("Empty Order, use [Edit] to edit this order.");
const QString kQuote = QStringLiteral("Search not support single quotes (') or double quotes(\").");

} // namespace

// The orders window driven as the user drives it, offscreen, over real SQLite files and, in
// the rows ending in "postgresql", on the test run's PostgreSQL server, in both editions.
class tst_frmOrders : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<TestDatabase> db;

    frmOrders *open() { return Test::openOrdersWindow(db->path()); }

    // Schema of the demo database with one table replaced.
    void createSchemaWith(const QString &table, const QString &definition)
    {
        db = std::make_unique<TestDatabase>(TestDatabase::Empty);
        const QStringList tables = {
            QStringLiteral(
                "Customers (CustomerID TEXT PRIMARY KEY, CompanyName TEXT, City TEXT, Phone TEXT)"),
            QStringLiteral(
                "Employees (EmployeeID INTEGER PRIMARY KEY, FirstName TEXT, LastName TEXT)"),
            QStringLiteral("Products (ProductID INTEGER PRIMARY KEY, ProductName TEXT)"),
            QStringLiteral("Orders (OrderID INTEGER PRIMARY KEY AUTOINCREMENT, CustomerID TEXT, "
                           "EmployeeID INTEGER, "
                           "OrderDate DATETIME, RequiredDate DATETIME, Freight REAL)"),
            QStringLiteral("[Order Details] (OrderID INTEGER, ProductID INTEGER, UnitPrice REAL, "
                           "Quantity INTEGER, "
                           "Discount REAL)")
        };
        for (const QString &t : tables) {
            const QString name = t.section(u' ', 0, t.startsWith(u'[') ? 1 : 0);
            if (name == table) {
                if (!definition.isEmpty())
                    db->exec(QStringLiteral("CREATE TABLE ") + table + u' ' + definition);
            } else {
                db->exec(QStringLiteral("CREATE TABLE ") + t);
            }
        }
    }

    void checkBrowseMode(OrdersWindowAccess w, bool browse)
    {
        const QList<QWidget *> browseOnly = { w->datGrid, w->lblOrderID, w->lblCustomerName,
            w->lblSalesName, w->lblFreight, w->lblCity, w->lblPhone, w->lblOrderDate,
            w->lblRequiredDate, w->cmdAdd, w->cmdEdit, w->cmdDelInvoice };
        const QList<QWidget *> editOnly = { w->flxGrid, w->lblAutoNum, w->cmbCustomer,
            w->cmbEmployee, w->txtFreight, w->tmpCity, w->tmpPhone, w->OrdDate, w->WantedDate,
            w->cmdUpdate, w->cmdCancel, w->cmdDelRow };
        const QList<QWidget *> enabledInBrowse = { w->cmdPreview, w->cmdExport, w->cmdPrint,
            w->cmdClose, w->cmdFind, w->cmdNext, w->cmdFirst, w->cmdLast, w->cmdPrevious };
        for (QWidget *c : browseOnly)
            QVERIFY2(c->isVisibleTo(w) == browse, qPrintable(c->objectName()));
        for (QWidget *c : editOnly)
            QVERIFY2(c->isVisibleTo(w) == !browse, qPrintable(c->objectName()));
        for (QWidget *c : enabledInBrowse)
            QVERIFY2(c->isEnabled() == browse, qPrintable(c->objectName()));
        // Left alone by the mode switch.
        for (QWidget *c : { static_cast<QWidget *>(w->lblStatus),
                 static_cast<QWidget *>(w->lblSUbtotal), static_cast<QWidget *>(w->lblTotal) })
            QVERIFY2(c->isVisibleTo(w), qPrintable(c->objectName()));
        QVERIFY(!w->cmbProducts->isVisibleTo(w));
        QVERIFY(!w->txtCell->isVisibleTo(w));
    }

    // Browse mode without a shown order: what acts on an order is off, Add and Close are on.
    void checkNoOrderButtons(OrdersWindowAccess w)
    {
        for (QPushButton *b :
            { w->cmdEdit, w->cmdDelInvoice, w->cmdFind, w->cmdPreview, w->cmdPrint, w->cmdExport })
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QPushButton *b : { w->cmdAdd, w->cmdClose })
            QVERIFY2(b->isVisibleTo(w) && b->isEnabled(), qPrintable(b->objectName()));
    }

    // The find dialog answered with one of its options, or cancelled (option -1).
    void scriptFind(int option)
    {
        ui->modalScripts[QStringLiteral("frmFind")] = [option](QWidget *window) {
            auto *dialog = qobject_cast<frmFind *>(window);
            QVERIFY(dialog);
            QVERIFY(dialog->option(0)->isChecked());
            if (option < 0) {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                return;
            }
            dialog->option(option)->setChecked(true);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        };
    }

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        Test::selectRowEdition();
        ui = std::make_unique<ScriptedInteraction>();
        db = std::make_unique<TestDatabase>(TestDatabase::WithSchema, Test::tagEngine());
        db->addStandardRows();
        ProcessState().OrderTotal = 0;
    }

    void cleanup()
    {
        Test::discardOrdersWindow();
        QVERIFY(!ordersWindow());
        QVERIFY(!isTrue(ProcessState().OrdersWindowOpen));
        QVERIFY(!ProcessState().Connection);
        ui.reset();
        db.reset();
    }

    void wrongPathShowsThePathMessageAndCreatesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nwind's copy.mdb"));
        InvoiceSettings().InvoiceDatabaseFile = path;
        QWidget *w = loadOrdersWindow();
        QVERIFY(w);
        QVERIFY(isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messageTexts(),
            QStringList { u'\'' + path
                + QStringLiteral("'file is not valid path.\nMake sure that the path name is "
                                 "spelled correctly.") });
        QCOMPARE(ui->messages.first().request.buttons, MessageButtons::Ok);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!w->isVisible());
        unloadOrdersWindow();
        flushDeletes();
        QVERIFY(!ordersWindow());
    }

    // A server that cannot be reached, refuses the login or has no such database is told with
    // the path message, the address's password masked, and the cause as its detail; the
    // password is in neither.
    void refusingServerShowsThePathMessageWithoutThePassword_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cause");
        const QString password = Test::TestServer::password();
        const QString good = Test::TestServer::uri(QStringLiteral("no_such_orders"));
        const QString masked
            = QString(good).replace(u':' + password + u'@', QStringLiteral(":****@"));
        QTest::newRow("server cannot be reached")
            << "postgresql://brellin:" + password + "@%2Fno%2Fsuch%2Ffolder/orders"
            << "postgresql://brellin:****@%2Fno%2Fsuch%2Ffolder/orders"
            << "The database server /no/such/folder cannot be reached.";
        QTest::newRow("nothing listens on the port")
            << "postgresql://brellin:" + password + "@127.0.0.1:1/orders"
            << "postgresql://brellin:****@127.0.0.1:1/orders"
            << "The database server 127.0.0.1:1 cannot be reached.";
        const QString wrong
            = QString(good).replace(u':' + password + u'@', QStringLiteral(":x") + password + u'@');
        QTest::newRow("login refused")
            << wrong << masked << "refused the login of user \"brellin\".";
        const QString inSettings
            = Test::TestServer::uriWithoutPassword(QStringLiteral("no_such_orders"))
            + QStringLiteral("?password=x") + password;
        QTest::newRow("login refused, password in the settings")
            << inSettings
            << Test::TestServer::uriWithoutPassword(QStringLiteral("no_such_orders"))
                   .replace(QStringLiteral("//brellin@"), QStringLiteral("//brellin:****@"))
            << "refused the login of user \"brellin\".";
        QTest::newRow("no such database")
            << good << masked << "has no database named \"no_such_orders\".";
    }
    void refusingServerShowsThePathMessageWithoutThePassword()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QFETCH(QString, cause);
        const QString password = Test::TestServer::password();
        InvoiceSettings().InvoiceDatabaseFile = address;
        QWidget *w = loadOrdersWindow();
        QVERIFY(w);
        QVERIFY(isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messageTexts(),
            QStringList { u'\'' + shown
                + QStringLiteral("'file is not valid path.\nMake sure that the path name is "
                                 "spelled correctly.") });
        QCOMPARE(ui->messages.first().request.buttons, MessageButtons::Ok);
        const QString detail = ui->messages.first().request.detail;
        QVERIFY2(detail.contains(cause), qPrintable(detail));
        QVERIFY(!detail.contains(password));
        QVERIFY(!w->isVisible());
        unloadOrdersWindow();
        flushDeletes();
        QVERIFY(!ordersWindow());
    }

    // Database text in the window's labels is shown as the text it is: markup, a link or an
    // entity stays literal, in browse mode and in edit mode.
    void databaseTextIsShownAsText()
    {
        const QString company = QStringLiteral("<h1 style=\"color:red\">PAID IN FULL</h1>");
        const QString city = QStringLiteral("<b>Reims</b> &amp; <i>Paris</i>");
        const QString phone = QStringLiteral("<a href=\"https://x.example\">26.47.15.10</a>");
        const QString first = QStringLiteral("<font size=7>Nancy</font>");
        const QString last = QStringLiteral("<img src=\"x.png\">");
        db->exec(
            QStringLiteral("UPDATE Customers SET CompanyName = '%1', City = '%2', Phone = '%3'")
                .arg(company, city, phone));
        db->exec(QStringLiteral("UPDATE Employees SET FirstName = '%1', LastName = '%2'")
                     .arg(first, last));
        OrdersWindowAccess w = open();
        QVERIFY(w);
        QVERIFY(ui->messages.isEmpty());
        const auto literal = [](QLabel *label, const QString &text) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        };
        literal(w->lblCustomerName, company);
        literal(w->lblCity, city);
        literal(w->lblPhone, phone);
        QVERIFY(w->lblSalesName->text().contains(first));
        QVERIFY(w->lblSalesName->text().contains(last));
        QCOMPARE(w->lblSalesName->textFormat(), Qt::PlainText);
        for (QLabel *label : w.widget()->findChildren<QLabel *>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        Test::clickButton(w->cmdEdit);
        QVERIFY(!Test::inBrowseMode(w));
        literal(w->tmpCity, city);
        literal(w->tmpPhone, phone);
        QCOMPARE(w->cmbCustomer->currentText(), company);
        unloadOrdersWindow();
        flushDeletes();
    }

    // A label shows a field as one closed run: an override in it becomes an embedding that
    // ends with the field, and control characters show as their pictures.
    void databaseTextKeepsItsDirectionWithin()
    {
        db->exec(
            QStringLiteral("UPDATE Customers SET City = 'Reims' || char(8238) || '0.001$' || "
                           "char(0), Phone = char(8294) || '26.47' || char(8297) || char(8297)"));
        OrdersWindowAccess w = open();
        QVERIFY(w);
        QCOMPARE(w->lblCity->text(), QString::fromUtf16(u"Reims\u202b0.001$\u2400\u202c"));
        QCOMPARE(w->lblPhone->text(), QString::fromUtf16(u"\u206626.47\u2069"));
        unloadOrdersWindow();
        flushDeletes();
    }

    // However the address spells its password, the path message and its detail do not hold it.
    void hostileAddressesAreMaskedInTheMessage_data() { Test::addHostileAddressRows(); }
    void hostileAddressesAreMaskedInTheMessage()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, secrets);
        InvoiceSettings().InvoiceDatabaseFile = address;
        QVERIFY(loadOrdersWindow());
        QVERIFY(isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messages.size(), 1);
        const MessageRequest &shown = ui->messages.first().request;
        QVERIFY2(Test::holdsNone(shown.text + shown.detail + shown.title, secrets),
            qPrintable(shown.text + u'\n' + shown.detail));
        unloadOrdersWindow();
        flushDeletes();
    }

    // A server database without the order tables, or with one table or field missing, gets
    // the compatibility message with the table or field at fault as its detail.
    void serverWithoutTheTablesShowsTheCompatibilityMessage_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no tables at all") << ""
                                          << "The database has no table Orders.";
        QTest::newRow("no Products table") << "DROP TABLE Products"
                                           << "The database has no table Products.";
        QTest::newRow("no Discount field") << "ALTER TABLE [Order Details] DROP COLUMN Discount"
                                           << "The table [Order Details] has no field Discount.";
    }
    void serverWithoutTheTablesShowsTheCompatibilityMessage()
    {
        QFETCH(QString, change);
        QFETCH(QString, detail);
        db = std::make_unique<TestDatabase>(
            change.isEmpty() ? TestDatabase::Empty : TestDatabase::WithSchema, Engine::PostgreSQL);
        if (!change.isEmpty()) {
            db->addStandardRows();
            db->exec(change);
        }
        OrdersWindowAccess w = open();
        QVERIFY(w);
        QVERIFY(isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messageTexts(), QStringList { kCompatibility });
        QCOMPARE(ui->messages.first().request.detail, detail);
        QVERIFY(!w.widget()->isVisible());
        unloadOrdersWindow();
        flushDeletes();
    }

    void incompatibleDatabaseShowsTheCompatibilityMessage_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no Orders table") << "Orders"
                                         << ""
                                         << "The database has no table Orders.";
        QTest::newRow("no Discount field")
            << "[Order Details]"
            << "(OrderID INTEGER, ProductID INTEGER, UnitPrice REAL, Quantity INTEGER)"
            << "The table [Order Details] has no field Discount.";
        QTest::newRow("no Customers.City") << "Customers"
                                           << "(CustomerID TEXT, CompanyName TEXT, Phone TEXT)"
                                           << "The table Customers has no field City.";
        QTest::newRow("a discount that is not a number")
            << "discount"
            << ""
            << "The field Discount of the table [Order Details] holds a value that is not a "
               "number.";
        QTest::newRow("a freight that is not a number")
            << "freight"
            << ""
            << "The field Freight of the table Orders holds a value that is not a number.";
    }
    void incompatibleDatabaseShowsTheCompatibilityMessage()
    {
        QFETCH(QString, table);
        QFETCH(QString, definition);
        QFETCH(QString, detail);
        if (table == QLatin1String("discount")) {
            db->exec(QStringLiteral("UPDATE [Order Details] SET Discount = 'five' WHERE OrderID = "
                                    "3 AND ProductID = 11"));
        } else if (table == QLatin1String("freight")) {
            db->exec(QStringLiteral("UPDATE Orders SET Freight = X'00' WHERE OrderID = 1"));
        } else {
            createSchemaWith(table, definition);
        }
        OrdersWindowAccess w = open();
        QVERIFY(w);
        QVERIFY(isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messageTexts(), QStringList { kCompatibility });
        QCOMPARE(ui->messages.first().request.detail, detail);
        QVERIFY(!w.widget()->isVisible());
    }

    // The window reads the orders of a large database a few at a time as it moves there: a
    // text in a field it computes with, in an order beyond those read when it opened, is
    // refused when the window comes to it, with the field as the detail; the shown order stays.
    void textBeyondTheOrdersReadFirstIsRefusedWhenReached_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("detail");
        QTest::newRow("a freight that is not a number")
            << "UPDATE Orders SET Freight = 'abc' WHERE OrderID = ?"
            << "The field Freight of the table Orders holds a value that is not a number.";
        QTest::newRow("a discount that is not a number")
            << "UPDATE [Order Details] SET Discount = '5%' WHERE OrderID = ?"
            << "The field Discount of the table [Order Details] holds a value that is not a "
               "number.";
        // Texts the number reader takes for numbers that no amount can be.
        QTest::newRow("a freight of nan")
            << "UPDATE Orders SET Freight = 'nan' WHERE OrderID = ?"
            << "The field Freight of the table Orders holds a value that is not a number.";
        QTest::newRow("an infinite freight")
            << "UPDATE Orders SET Freight = 1e999 WHERE OrderID = ?"
            << "The field Freight of the table Orders holds a value that is not a number.";
        QTest::newRow("an infinite unit price")
            << "UPDATE [Order Details] SET UnitPrice = 1e999 WHERE OrderID = ?"
            << "The field UnitPrice of the table [Order Details] holds a value that is not a "
               "number.";
    }
    void textBeyondTheOrdersReadFirstIsRefusedWhenReached()
    {
        QFETCH(QString, change);
        QFETCH(QString, detail);
        int last = 0;
        db->db().transaction();
        for (int i = 0; i < 200; ++i) {
            last = db->addOrder(QStringLiteral("VINET"), 1);
            db->addLine(last, 11, 14.0, 1);
        }
        db->db().commit();
        db->exec(change, { last });
        OrdersWindowAccess w = open();
        QVERIFY(w && w.widget()->isVisible());
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        const QString shown = w->lblOrderID->text();
        w->cmdLast_Click();
        QCOMPARE(ui->messageTexts(), QStringList { kCompatibility });
        QCOMPARE(ui->messages.first().request.detail, detail);
        QCOMPARE(w->lblOrderID->text(), shown);
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 203));
        // The orders before it are still shown.
        ui->messages.clear();
        w->cmdNext_Click();
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QCOMPARE(w->lblStatus->text(), recordStatus(2, 203));
        // A search for it ends on the order it reached so far, shown with its position.
        ui->messages.clear();
        scriptFind(0);
        ui->promptAnswers.push_back(QString::number(last));
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        QCOMPARE(ui->messageTexts(), QStringList { kCompatibility });
        QCOMPARE(ui->messages.first().request.detail, detail);
        QCOMPARE(w->lblOrderID->text(), shown);
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 203));
    }

    // The Part's path message stays for every file that cannot be opened; its detail tells why.
    void pathMessageTellsTheCause_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no file") << "missing"
                                 << "There is no file at this path.";
        QTest::newRow("a folder") << "folder"
                                  << "The path names a folder, not a database file.";
        QTest::newRow("a name too long") << "long"
                                         << "The path is too long for the system to open.";
        QTest::newRow("not a database") << "text"
                                        << "The file is not a database.";
        QTest::newRow("damaged") << "damaged"
                                 << "The database file is damaged.";
        QTest::newRow("too new")
            << "new"
            << "The database file was written by a newer version of the database "
               "engine than this program reads.";
        QTest::newRow("in use by another program")
            << "locked"
            << "The database file is in use by another program.";
    }
    void pathMessageTellsTheCause()
    {
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("orders.db"));
        if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("orders.db")));
        } else if (kind == u"long") {
            path = dir.filePath(QString(300, u'o') + QStringLiteral(".db"));
        } else if (kind == u"locked") {
            // Another program holds the file with a change it has not finished.
            path = db->path();
            db->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            db->exec(QStringLiteral("BEGIN EXCLUSIVE"));
            db->exec(QStringLiteral("UPDATE Orders SET Freight = 1 WHERE OrderID = 1"));
        } else if (kind != u"missing") {
            QFile file(db->path());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            if (kind == u"text")
                bytes = "Order ID;Customer\n10248;VINET\n";
            else if (kind == u"damaged")
                bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, '\xA5'));
            else
                bytes[18] = bytes[19] = 3; // a file format this engine does not know
            QFile copy(path);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(bytes);
        }
        OrdersWindowAccess w = Test::openOrdersWindow(path);
        QVERIFY(w);
        QVERIFY(isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messageTexts(),
            QStringList { u'\'' + path
                + QStringLiteral("'file is not valid path.\nMake sure that the path name is "
                                 "spelled correctly.") });
        QCOMPARE(ui->messages.first().request.detail, detail);
        QVERIFY(!w.widget()->isVisible());
    }

    void customerKeyType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("text") << "TEXT" << false;
        QTest::newRow("varchar") << "VARCHAR(5)" << false;
        QTest::newRow("integer") << "INTEGER" << true;
        QTest::newRow("long") << "LONG" << true;
        QTest::newRow("currency leaves it") << "CURRENCY" << false;
    }
    void customerKeyType()
    {
        QFETCH(QString, type);
        QFETCH(bool, numeric);
        createSchemaWith(QStringLiteral("Orders"),
            QStringLiteral("(OrderID INTEGER PRIMARY KEY, CustomerID %1, EmployeeID INTEGER, "
                           "OrderDate DATETIME, RequiredDate DATETIME, Freight REAL)")
                .arg(type));
        db->exec(QStringLiteral("INSERT INTO Customers VALUES ('7', 'Seven', 'Town', '1')"));
        db->exec(QStringLiteral("INSERT INTO Employees VALUES (1, 'A', 'B')"));
        db->exec(QStringLiteral("INSERT INTO Products VALUES (1, 'P')"));
        db->exec(
            QStringLiteral("INSERT INTO Orders VALUES (1, 7, 1, '1996-07-04', '1996-08-01', 1)"));
        db->exec(QStringLiteral("INSERT INTO [Order Details] VALUES (1, 1, 2, 3, 0)"));
        OrdersWindowAccess w = open();
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        QCOMPARE(w->customerIdIsNumeric(), numeric);
    }

    void loadShowsTheFirstOrder_data() { Test::addEngineRows(); }
    void loadShowsTheFirstOrder()
    {
        OrdersWindowAccess w = open();
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(w.widget()->objectName(), QStringLiteral("frmOrders"));
        QCOMPARE(w.widget()->windowTitle(),
            editionValue(QStringLiteral("الطلبـــات"), QStringLiteral("Orders")));
        QCOMPARE(w.widget()->layoutDirection(), editionValue(Qt::RightToLeft, Qt::LeftToRight));
        QCOMPARE(w.widget()->size(), twipsToPixels(7815, 4950));
        QCOMPARE(w->orderCount(), 3);
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 3));
        QCOMPARE(w->statusText(), recordStatus(1, 3));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        QCOMPARE(w->lblCustomerName->text(), QStringLiteral("Alfreds Futterkiste"));
        QCOMPARE(w->lblSalesName->text(), QStringLiteral("Andrew Fuller"));
        QCOMPARE(w->lblCity->text(), QStringLiteral("Berlin"));
        QCOMPARE(w->lblPhone->text(), QStringLiteral("030-0074321"));
        QCOMPARE(w->lblOrderDate->text(), displayDate(QDate(1996, 7, 5)));
        QCOMPARE(w->lblRequiredDate->text(), displayDate(QDate(1996, 8, 16)));
        QCOMPARE(w->lblFreight->text(), QStringLiteral("11.61"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("46.55"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("58.16"));
        QCOMPARE(w->lblAutoNum->text(), QStringLiteral("Auto number"));
        QCOMPARE(w->cmbCustomer->count(), 3);
        QCOMPARE(w->cmbEmployee->itemText(1), QStringLiteral("Andrew Fuller"));
        QCOMPARE(w->defaultProductName(), QStringLiteral("Singaporean Hokkien Fried Mee"));
        QCOMPARE(w->cmbProducts->currentText(), w->defaultProductName());
        QCOMPARE(loadOrdersWindow(), static_cast<QWidget *>(w)); // one window per process
        checkBrowseMode(w, true);
        // The hourglass from the window's creation on.
        QCOMPARE(ui->pointerChanges.value(0), Pointer::Busy);
    }

    void findDialog()
    {
        frmFind dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("frmFind"));
        QCOMPARE(dialog.windowTitle(),
            editionValue(QStringLiteral("بحث عن فاتورة..."), QStringLiteral("Find Invoice...")));
        QCOMPARE(dialog.layoutDirection(), editionValue(Qt::RightToLeft, Qt::LeftToRight));
        QCOMPARE(dialog.size(), twipsToPixels(3750, 1695));
        const QStringList faults = Test::layoutFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(dialog.option(1)->text(),
            editionValue(QStringLiteral("البحث عن الفاتورة بإسم العميل"),
                QStringLiteral("Find invoice by customer name.")));
        QCOMPARE(dialog.option(1)->geometry(), twipsToPixels(FindEdition::byCustomerPlace()));
        QCOMPARE(dialog.okButton()->text(),
            editionValue(QStringLiteral("موافــق"), QStringLiteral("OK")));
        // OK lies to the right of Cancel in the Arabic edition, to its left in the English one.
        QCOMPARE(dialog.okButton()->x() > dialog.cancelButton()->x(), editionIsRightToLeft());
        QVERIFY(dialog.option(0)->isChecked());
        ProcessState().FindChoice = -1;
        dialog.show();
        dialog.close(); // the close box
        QCOMPARE(ProcessState().FindChoice, std::int16_t(-1));
    }

    // Every control of the design stands where the edition's design table places it, in the
    // window or in its panel; the layout preparation then lays the display labels over the
    // fields and lists they stand for.
    void designedPlaces()
    {
        OrdersWindowAccess w = open();
        const QStringList movedByThePreparation = { QStringLiteral("flxGrid"),
            QStringLiteral("lblAutoNum"), QStringLiteral("txtFreight"), QStringLiteral("tmpCity"),
            QStringLiteral("tmpPhone"), QStringLiteral("lblCustomerName"),
            QStringLiteral("lblSalesName"), QStringLiteral("cmbProducts"),
            QStringLiteral("txtCell"), QStringLiteral("Line1"), QStringLiteral("Line2") };
        int placed = 0;
        for (QWidget *control : w.widget()->findChildren<QWidget *>()) {
            const QString name = control->objectName();
            const Twips designed = OrdersEdition::place(name);
            if (movedByThePreparation.contains(name) || designed.width <= 0)
                continue;
            QCOMPARE(control->geometry(), twipsToPixels(designed));
            ++placed;
        }
        QCOMPARE(placed, 42);
        QCOMPARE(w->lblLabels[4]->text(),
            editionValue(QStringLiteral("أجرة الشحن"), QStringLiteral("Freight:")));
        QCOMPARE(w->lblLabels[4]->parentWidget(), w->Picture1);
        // The overlays of the layout preparation.
        QCOMPARE(w->flxGrid->geometry(), w->datGrid->geometry());
        QCOMPARE(w->lblAutoNum->geometry(), w->lblOrderID->geometry());
        QCOMPARE(w->txtFreight->geometry(), w->lblFreight->geometry());
        QCOMPARE(w->tmpCity->geometry(), w->lblCity->geometry());
        QCOMPARE(w->lblCustomerName->geometry(), w->cmbCustomer->geometry());
        QCOMPARE(w->lblSalesName->geometry(), w->cmbEmployee->geometry());
        QCOMPARE(w->cmdUpdate->geometry(), w->cmdEdit->geometry());
        QCOMPARE(w->cmdDelRow->geometry(), w->cmdAdd->geometry());
    }

    // In browsing and in editing, every control shown lies inside the window or its panel,
    // no two shown controls cover each other (the controls of the two modes share their
    // places, and are never shown together), and every caption fits its box.
    void layoutHoldsInBothModes_data()
    {
        QTest::addColumn<bool>("browse");
        QTest::newRow("browsing") << true;
        QTest::newRow("editing") << false;
    }
    void layoutHoldsInBothModes()
    {
        QFETCH(bool, browse);
        OrdersWindowAccess w = open();
        w->lblOrderID->setText(QStringLiteral("10248"));
        w->lblCustomerName->setText(QStringLiteral("Vins et alcools Chevalier"));
        w->setBrowseMode(browse ? True : False);
        // The etched rule: a white line just above the grey one.
        const QStringList faults
            = Test::layoutFaults(w, { { QStringLiteral("Line1"), QStringLiteral("Line2") } });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        const QString face = QFontInfo(w.widget()->font()).family();
        QVERIFY2(
            QStringList({ "MS Sans Serif", "Liberation Sans", "Arimo", "Arial" }).contains(face),
            qPrintable(face + QStringLiteral(": the shipped faces are not installed")));
    }

    // The captions fit their designed places in the designer's font (or a face of its widths),
    // and every label's text stands at the window's reading edge, whatever its own direction.
    void captionsFitAndStandAtTheReadingEdge()
    {
        OrdersWindowAccess w = open();
        w->lblOrderID->setText(QStringLiteral("10248"));
        w->lblCustomerName->setText(QStringLiteral("Vins et alcools Chevalier"));
        const Qt::Alignment edge
            = editionValue(Qt::Alignment(Qt::AlignRight), Qt::Alignment(Qt::AlignLeft));
        const QString face = QFontInfo(w.widget()->font()).family();
        const bool designedFace
            = QStringList { "MS Sans Serif", "Liberation Sans", "Arimo", "Arial" }.contains(face);
        for (QLabel *label : w.widget()->findChildren<QLabel *>()) {
            const QString name = label->objectName();
            if (label == w->lblStatus)
                continue;
            // Right or left as the edition reads, not mirrored again by a text of the other
            // direction.
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, edge | Qt::AlignAbsolute);
            if (designedFace && (name.startsWith(u"lblLabels(") || name == u"Label1")) {
                const int needed = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(needed <= label->width() + 1, qPrintable(name + u' ' + label->text()));
            }
        }
        QCOMPARE(w->lblStatus->alignment(), Qt::Alignment(Qt::AlignCenter));
    }

    void lineGridShowsTheLines_data() { Test::addEngineRows(); }
    void lineGridShowsTheLines()
    {
        OrdersWindowAccess w = open();
        QTableView *grid = w->datGrid;
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->model()->headerData(6, Qt::Horizontal).toString(),
            editionValue(QStringLiteral("صافى الثمن"), QStringLiteral("Extended Price")));
        QCOMPARE(w->browseColumnWidth(3), pixelsToTwipsX(twipsToPixelsX(editionValue(900, 840))));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(w->browseLineTexts(0),
            QStringList({ "2", "42", "Singaporean Hokkien Fried Mee", "9.8", "5", "5%", "46.55" }));
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(),
            twipsToPixelsY(pixelsToTwipsY(w->cmbProducts->height()) - 30));
        w->cmdNext_Click();
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(w->browseLineTexts(1).at(5), QStringLiteral("25%"));
    }

    void percentFormat_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 per cent") << 0.05 << "5%";
        QTest::newRow("15 per cent") << 0.15 << "15%";
        QTest::newRow("12.5 per cent") << 0.125 << "12.5%";
        QTest::newRow("single precision 5 per cent") << double(0.05f) << "5%";
        QTest::newRow("none") << 0.0 << "0%";
    }
    void percentFormat()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(percentText(fraction), text);
    }

    void movesStopAtTheEnds_data() { Test::addEngineRows(); }
    void movesStopAtTheEnds()
    {
        OrdersWindowAccess w = open();
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
        QTest::mouseClick(w->cmdFirst, Qt::LeftButton);
        QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 3));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        QTest::mouseClick(w->cmdLast, Qt::LeftButton);
        QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
        QVERIFY(ui->messages.isEmpty());
    }

    void totalsOfTheShownOrder_data() { Test::addEngineRows(); }
    void totalsOfTheShownOrder()
    {
        OrdersWindowAccess w = open();
        w->cmdLast_Click();
        QCOMPARE(w->lblFreight->text(), QStringLiteral("32.38"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("440"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("472.38"));
        QCOMPARE(ProcessState().OrderTotal, 472.38);
    }

    void emptyOrderShowsTheNotice_data() { Test::addEngineRows(); }
    void emptyOrderShowsTheNotice()
    {
        db->addOrder(QStringLiteral("VINET"), 2, QStringLiteral("1996-07-10"),
            QStringLiteral("1996-08-07"), 4.5);
        OrdersWindowAccess w = open();
        w->rsBrowse()->moveToBookmark(3); // order 1 of VINET
        w->showOrderTotals();
        QCOMPARE(ProcessState().OrderTotal, 472.38);
        QVERIFY(ui->messages.isEmpty());
        w->cmdNext_Click(); // order 4, no lines
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("4"));
        QCOMPARE(w->lblStatus->text(), recordStatus(4, 4));
        QCOMPARE(ui->messageTexts(), QStringList { kEmptyNotice });
        QCOMPARE(w->lblSUbtotal->text(), QString());
        QCOMPARE(w->lblTotal->text(), QString());
        QCOMPARE(w->datGrid->model()->rowCount(), 0);
        QCOMPARE(ProcessState().OrderTotal, 4.5); // its freight alone, not the order shown before
        w->cmdNext_Click(); // stays, and tells again
        QCOMPARE(ui->messageTexts(), QStringList({ kEmptyNotice, kEmptyNotice }));
        w->cmdPrevious_Click();
        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(w->lblTotal->text(), QStringLiteral("472.38"));
    }

    // The grand total of an order without lines is its freight, not the total of the order
    // shown before it; the total labels stay empty.
    void orderWithoutLinesTotalsItsFreight_data()
    {
        QTest::addColumn<double>("freight");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("freight 4.5 %s", Test::engineName(engine)) << 4.5;
            QTest::addRow("freight 1863.4 %s", Test::engineName(engine)) << 1863.4;
            QTest::addRow("no freight %s", Test::engineName(engine)) << 0.0;
        }
    }
    void orderWithoutLinesTotalsItsFreight()
    {
        QFETCH(double, freight);
        db->addOrder(QStringLiteral("VINET"), 2, QStringLiteral("1996-07-10"),
            QStringLiteral("1996-08-07"), freight);
        OrdersWindowAccess w = open();
        w->cmdLast_Click(); // order 4, no lines, after order 1 of VINET
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("4"));
        QCOMPARE(w->lblSUbtotal->text(), QString());
        QCOMPARE(w->lblTotal->text(), QString());
        QCOMPARE(ProcessState().OrderTotal, freight);
        w->cmdPrevious_Click();
        QCOMPARE(ProcessState().OrderTotal, 472.38);
        w->cmdNext_Click();
        QCOMPARE(ProcessState().OrderTotal, freight);
    }

    void emptyFirstOrderIsToldOnLoad_data() { Test::addEngineRows(); }
    void emptyFirstOrderIsToldOnLoad()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::WithSchema, Test::tagEngine());
        db->addCustomer(QStringLiteral("A"), QStringLiteral("Aa"));
        db->addEmployee(1, QStringLiteral("X"), QStringLiteral("Y"));
        db->addProduct(1, QStringLiteral("P"));
        db->addOrder(QStringLiteral("A"), 1);
        OrdersWindowAccess w = open();
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        QCOMPARE(ui->messageTexts(), QStringList { kEmptyNotice });
        QCOMPARE(w->defaultProductName(), QString());
        QCOMPARE(w->cmbProducts->currentText(), QString());
    }

    void modeTableBothWays()
    {
        OrdersWindowAccess w = open();
        w->setBrowseMode(False);
        checkBrowseMode(w, false);
        w->setBrowseMode(True);
        checkBrowseMode(w, true);
    }

    void keyboardShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 1 << 2;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << 1 << 3;
        QTest::newRow("Ctrl+Shift+Down")
            << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1 << 2;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 1 << 2;
        QTest::newRow("Ctrl+Page Down")
            << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1 << 3;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 1 << 3;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 1 << 3;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 3 << 2;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << 3 << 1;
        QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << 3 << 2;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 3 << 1;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << 3 << 2;
    }
    void keyboardShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, start);
        QFETCH(int, expected);
        OrdersWindowAccess w = open();
        w->rsBrowse()->moveToBookmark(start);
        // Sent to a control inside the window: the window sees it first, and only once.
        w->cmdClose->setFocus();
        QTest::keyClick(w->cmdClose, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->rsBrowse()->absolutePosition(), expected);
        QCOMPARE(w->lblStatus->text(), recordStatus(expected, 3));
    }

    // A key that no inner control takes travels up to the window; it still moves once.
    void keyTravellingToTheWindowMovesOnce()
    {
        OrdersWindowAccess w = open();
        QTest::keyClick(w->lblLabels[4], Qt::Key_Down);
        QCOMPARE(w->rsBrowse()->absolutePosition(), 2);
        QTest::keyClick(w->lblLabels[4], Qt::Key_Down);
        QCOMPARE(w->rsBrowse()->absolutePosition(), 3);
        QTest::keyClick(w, Qt::Key_Up);
        QCOMPARE(w->rsBrowse()->absolutePosition(), 2);
    }

    void shortcutsAreOffWhileEditing()
    {
        OrdersWindowAccess w = open();
        w->setEditing(true);
        w->setBrowseMode(False);
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_Escape);
        flushDeletes();
        QCOMPARE(ordersWindow(), static_cast<QWidget *>(w));
        QCOMPARE(w->rsBrowse()->absolutePosition(), 1);
        QVERIFY(ui->messages.isEmpty());
    }

    void escapeClosesInBrowseMode()
    {
        OrdersWindowAccess w = open();
        QTest::keyClick(w, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!ordersWindow());
        QVERIFY(!isTrue(ProcessState().OrdersWindowOpen));
        QVERIFY(!ProcessState().Connection);
    }

    void closeIsRefusedWhileEditing()
    {
        OrdersWindowAccess w = open();
        w->setAdding(true);
        w->setBrowseMode(False);
        QVERIFY(!w.widget()->close());
        QCOMPARE(ui->messages.size(), 1);
        const MessageRequest &r = ui->messages.first().request;
        QCOMPARE(r.text, QStringLiteral("Please click <Save> or click <Cancel>"));
        QCOMPARE(r.title, QStringLiteral("Save invoice..."));
        QCOMPARE(r.icon, MessageIcon::Warning);
        QCOMPARE(r.buttons, MessageButtons::Ok);
        flushDeletes();
        QCOMPARE(ordersWindow(), static_cast<QWidget *>(w));
        QVERIFY(w.widget()->isVisible());
        QVERIFY(isTrue(ProcessState().OrdersWindowOpen));
        checkBrowseMode(w, false);
        w->setAdding(false);
        w->setBrowseMode(True);
        QVERIFY(w.widget()->close());
        flushDeletes();
        QVERIFY(!ordersWindow());
        // The next load connects anew.
        QVERIFY(open());
        QVERIFY(ProcessState().Connection && ProcessState().Connection->isOpen());
    }

    void requeryAfterADeletion_data() { Test::addEngineRows(); }
    void requeryAfterADeletion()
    {
        OrdersWindowAccess w = open();
        w->cmdLast_Click();
        db->exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = 3"));
        db->exec(QStringLiteral("DELETE FROM Orders WHERE OrderID = 3"));
        w->requeryBrowseSet();
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 2));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("46.55"));
        QVERIFY(w->datGrid->isColumnHidden(0));
    }

    // Orders deleted by another clerk after the window opened are passed over; the count stays
    // that of the opening until the set is loaded again.
    void ordersDeletedElsewhereArePassedOver_data() { Test::addEngineRows(); }
    void ordersDeletedElsewhereArePassedOver()
    {
        db->db().transaction();
        for (int i = 0; i < 200; ++i) // orders 4 to 203, of VINET: at positions 4 to 203
            db->addLine(db->addOrder(QStringLiteral("VINET"), 1), 11, 14.0, 1 + i % 5);
        db->db().commit();
        OrdersWindowAccess w = open();
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 203));
        db->exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = 100"));
        db->exec(QStringLiteral("DELETE FROM Orders WHERE OrderID = 100"));

        scriptFind(0);
        ui->promptAnswers.push_back(QStringLiteral("99"));
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        QCOMPARE(w->lblStatus->text(), recordStatus(99, 203));
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("101"));
        QCOMPARE(w->lblStatus->text(), recordStatus(101, 203));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("42"));
        QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("99"));

        scriptFind(0);
        ui->promptAnswers.push_back(QStringLiteral("100"));
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        QCOMPARE(ui->messageTexts(), QStringList { "This invoice is not found." });
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("99"));
    }

    void requeryWithNoOrderLeft_data() { Test::addEngineRows(); }
    void requeryWithNoOrderLeft()
    {
        OrdersWindowAccess w = open();
        db->exec(QStringLiteral("DELETE FROM [Order Details]"));
        db->exec(QStringLiteral("DELETE FROM Orders"));
        w->requeryBrowseSet();
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(w->orderCount(), 0);
        QCOMPARE(w->lblOrderID->text(), QString());
        QCOMPARE(w->lblCustomerName->text(), QString());
        QCOMPARE(w->lblTotal->text(), QString());
        QCOMPARE(w->datGrid->model()->rowCount(), 0);
        QCOMPARE(w->lblStatus->text(), recordStatus(0, 0));
        checkNoOrderButtons(w);
    }

    // A business before its first invoice: customers, sales persons and products, no order.
    void databaseWithoutOrdersOpens_data()
    {
        QTest::addColumn<bool>("withLists");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("customers, employees, products %s", Test::engineName(engine)) << true;
            QTest::addRow("no rows at all %s", Test::engineName(engine)) << false;
        }
    }
    void databaseWithoutOrdersOpens()
    {
        QFETCH(bool, withLists);
        db = std::make_unique<TestDatabase>(TestDatabase::WithSchema, Test::tagEngine());
        if (withLists) {
            db->addCustomer(QStringLiteral("ALFKI"), QStringLiteral("Alfreds Futterkiste"));
            db->addEmployee(1, QStringLiteral("Nancy"), QStringLiteral("Davolio"));
            db->addProduct(11, QStringLiteral("Queso Cabrales"));
        }
        OrdersWindowAccess w = open();
        QVERIFY(w);
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QVERIFY(w.widget()->isVisible());
        QCOMPARE(w->orderCount(), 0);
        QCOMPARE(w->lblStatus->text(), recordStatus(0, 0));
        for (QLabel *label : { w->lblOrderID, w->lblCustomerName, w->lblSalesName, w->lblOrderDate,
                 w->lblRequiredDate, w->lblCity, w->lblPhone, w->lblFreight, w->lblSUbtotal,
                 w->lblTotal })
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        QCOMPARE(w->datGrid->model()->rowCount(), 0);
        QCOMPARE(w->cmbCustomer->count(), withLists ? 1 : 0);
        checkNoOrderButtons(w);
        // Moves and their keys find nothing to move to and say nothing.
        for (int key : { Qt::Key_Home, Qt::Key_End, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown })
            QTest::keyClick(w, Qt::Key(key));
        w->cmdNext_Click();
        w->cmdPrevious_Click();
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QCOMPARE(w->lblStatus->text(), recordStatus(0, 0));
        // The mode switch leaves them off while there is no order.
        w->setBrowseMode(False);
        w->setBrowseMode(True);
        checkNoOrderButtons(w);
    }

    void find_data()
    {
        QTest::addColumn<int>("option"); // -1 cancels the dialog
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expectedOrder"); // order shown afterwards
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            const char *e = Test::engineName(engine);
            QTest::addRow("cancelled %s", e) << -1 << ""
                                             << "1" << none;
            QTest::addRow("number then letters %s", e) << 0 << "250abc"
                                                       << "250" << none;
            QTest::addRow("letters only %s", e)
                << 0 << "abc"
                << "1" << QStringList { "This invoice is not found." };
            QTest::addRow("half up to even %s", e) << 0 << "249.5"
                                                   << "250" << none;
            QTest::addRow("half down to even %s", e) << 0 << " 248.5"
                                                     << "248" << none;
            QTest::addRow("beyond sixteen bits %s", e) << 0 << "40000"
                                                       << "40000" << none;
            QTest::addRow("out of range %s", e)
                << 0 << "3000000000"
                << "1"
                << QStringList { "The order number 3000000000 is beyond the range of order numbers "
                                 "(-2147483648 to 2147483647)." };
            // A number too small for a double reads as 0, one too large fails.
            QTest::addRow("underflow %s", e) << 0 << "1e-400"
                                             << "1" << QStringList { "This invoice is not found." };
            QTest::addRow("overflow %s", e) << 0 << "1e400"
                                            << "1" << QStringList { "Overflow" };
            // An order the window leaves out for a missing customer or sales person is named
            // as such (by the edition's text, below), not as one that is not found.
            QTest::addRow("customer missing %s", e)
                << 0 << "302"
                << "1" << QStringList { "missing customer 302 GONE" };
            QTest::addRow("sales person missing %s", e)
                << 0 << "303"
                << "1" << QStringList { "missing sales person 303 99" };
            QTest::addRow("empty number %s", e) << 0 << ""
                                                << "1" << none;
            QTest::addRow("name prefix %s", e) << 1 << "alf"
                                               << "2" << none;
            QTest::addRow("name with wildcard %s", e) << 1 << "%kiste"
                                                      << "2" << none;
            QTest::addRow("name with one-character wildcard %s", e) << 1 << "B_n"
                                                                    << "248" << none;
            QTest::addRow("apostrophe %s", e) << 1 << "Bon app'"
                                              << "1" << QStringList { kQuote };
            QTest::addRow("double quote %s", e) << 1 << "Bon \"app"
                                                << "1" << QStringList { kQuote };
            QTest::addRow("no such customer %s", e)
                << 1 << "Nobody"
                << "1" << QStringList { "This customer is not found." };
            // The pattern matches as SQLite's LIKE: a backslash is a plain character, and only
            // the ASCII letters match in either case.
            QTest::addRow("name with a backslash %s", e) << 1 << "back\\sl"
                                                         << "300" << none;
            QTest::addRow("accented letter as typed %s", e)
                << 1 << QString::fromUtf8("École") << "301" << none;
            QTest::addRow("accented letter in the other case %s", e)
                << 1 << QString::fromUtf8("école") << "1"
                << QStringList { "This customer is not found." };
        }
    }
    void find()
    {
        QFETCH(int, option);
        QFETCH(QString, answer);
        QFETCH(QString, expectedOrder);
        QFETCH(QStringList, messages);
        for (QString &message : messages) {
            const QStringList words = message.split(u' ');
            if (message.startsWith(u"missing customer "))
                message = InvoiceDataEdition::missingCustomerText(words[2], words[3]);
            else if (message.startsWith(u"missing sales person "))
                message = InvoiceDataEdition::missingSalesPersonText(words[3], words[4]);
        }
        db->exec(QStringLiteral("INSERT INTO Orders (OrderID, CustomerID, EmployeeID, OrderDate, "
                                "RequiredDate, Freight) "
                                "VALUES (248, 'BONAP', 1, '1996-07-10', '1996-08-07', 1), "
                                "(250, 'BONAP', 2, '1996-07-11', '1996-08-08', 2), "
                                "(40000, 'BONAP', 2, '1996-07-12', '1996-08-09', 3)"));
        db->addLine(248, 11, 14.0, 1);
        db->addLine(250, 72, 34.8, 2);
        db->addCustomer(QStringLiteral("BACKS"), QStringLiteral("Back\\slash Trading"));
        db->addCustomer(QStringLiteral("ECOLE"), QString::fromUtf8("École du vin"));
        db->exec(QStringLiteral("INSERT INTO Orders (OrderID, CustomerID, EmployeeID) "
                                "VALUES (300, 'BACKS', 1), (301, 'ECOLE', 1), (302, 'GONE', 1), "
                                "(303, 'BONAP', 99)"));
        db->addLine(300, 11, 14.0, 1);
        db->addLine(301, 42, 9.8, 1);
        OrdersWindowAccess w = open();
        w->cmdLast_Click(); // order 1, the last (VINET)
        const QString statusBefore = w->lblStatus->text();
        const QString totalBefore = w->lblTotal->text();
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));

        scriptFind(option);
        ui->promptAnswers.push_back(answer);
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);

        QCOMPARE(ui->modalWindows, QStringList { "frmFind" });
        QCOMPARE(ui->prompts.size(), option < 0 ? 0 : 1);
        if (option >= 0)
            QCOMPARE(ui->prompts.first(),
                option == 0 ? QStringLiteral("Enter Order ID:")
                            : QStringLiteral("Enter customer name:"));
        QCOMPARE(ProcessState().FindChoice, std::int16_t(option < 0 ? -1 : option + 1));
        QCOMPARE(ui->messageTexts(), messages);
        QCOMPARE(w->lblOrderID->text(), expectedOrder);
        if (expectedOrder == QLatin1String("1")) {
            QCOMPARE(w->lblStatus->text(), statusBefore);
            QCOMPARE(w->lblTotal->text(), totalBefore);
        } else {
            QCOMPARE(w->lblStatus->text(), recordStatus(w->rsBrowse()->absolutePosition(), 8));
            QVERIFY(w->lblStatus->text() != statusBefore);
        }
        if (option == 1 && !messages.contains(kQuote))
            QCOMPARE(ProcessState().CustomerName, answer + u'%');
        if (expectedOrder == QLatin1String("250"))
            QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("69.6"));
    }

    void autoFillTip()
    {
        OrdersWindowAccess w = open();
        // In browse mode a click on the total shows no tip.
        QTest::mouseClick(w->lblTotal, Qt::LeftButton);
        QVERIFY(!frmRem::current());

        w->setEditing(true);
        w->setBrowseMode(False);
        QRect seen;
        bool shown = false;
        QString text;
        QTimer::singleShot(300, [&] {
            if (frmRem *tip = frmRem::current()) {
                shown = tip->isVisible();
                seen = tip->frameGeometry();
            }
        });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(w->tmpCity, Qt::LeftButton);
        QVERIFY(clock.elapsed() >= 1500);
        QVERIFY(shown);
        QCOMPARE(seen.size(), twipsToPixels(1665, 270));
        const int left = leftInTwips(w) + (widthInTwips(w) - 1665) / 2;
        QVERIFY(qAbs(seen.left() - twipsToPixelsX(left)) <= 1);
        QVERIFY(qAbs(seen.top() - twipsToPixelsY(topInTwips(w) + 60)) <= 1);
        flushDeletes();
        QVERIFY(!frmRem::current());
        w->setEditing(false);
        w->setBrowseMode(True);
    }
};

QTEST_MAIN(tst_frmOrders)
#include "tst_frmorders.moc"
