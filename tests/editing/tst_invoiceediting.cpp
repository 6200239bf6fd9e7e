#include "apps/demodb/demoschema.h"
#include "editions/edition.h"
#include "editions/storage_edition.h"
#include "orders/flexgrid.h"
#include "orders/frmorders.h"
#include "orders/invoicewriter.h"
#include "orders/lineeditor.h"
#include "orders/linegridmodel.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/enginerows.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/serversession.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "tests/support/toolrun.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Brellin;
using Brellin::Test::clickButton;
using Brellin::Test::Engine;
using Brellin::Test::inBrowseMode;
using Brellin::Test::recordStatus;
using Brellin::Test::Refusal;
using Brellin::Test::ScriptedInteraction;
using Brellin::Test::TestDatabase;

namespace {

// The product list runs in the order 11, 42, 72, which is what gives the step counts in the tests
// their meaning: from the default 42, one step down picks 72 and one step up picks 11. The texts
// must equal the product names of the standard rows, because tests look them up and compare them
// literally.
const QString kQueso = QStringLiteral("Queso Cabrales"); // 11
const QString kMee = QStringLiteral("Singaporean Hokkien Fried Mee"); // 42, the default product
const QString kMozzarella = QStringLiteral("Mozzarella di Giovanni"); // 72

// A PostgreSQL server of one test's own (scripts/test-server.sh with a state file of its own),
// which the test can stop and start again. While it lives the suite's fixtures are made on it;
// it is stopped and removed with the object, and the test run's server serves again.
class RestartableServer {
public:
    RestartableServer() : m_suiteState(qgetenv("BRELLIN_TEST_SERVER")) { }
    ~RestartableServer()
    {
        run("stop");
        qputenv("BRELLIN_TEST_SERVER", m_suiteState);
        forgetAdmin();
    }
    RestartableServer(const RestartableServer &) = delete;
    RestartableServer &operator=(const RestartableServer &) = delete;

    // Runs a command of scripts/test-server.sh on this server; what failed goes to the log.
    bool run(const char *command)
    {
        const Test::ToolRun script = Test::runTool(QStringLiteral("bash"),
            { qEnvironmentVariable("BRELLIN_SOURCE_DIR")
                    + QStringLiteral("/scripts/test-server.sh"),
                QString::fromLatin1(command), m_state });
        if (script.exitCode != 0) {
            qWarning("test-server.sh %s: %s", command, qPrintable(script.err));
            return false;
        }
        if (qstrcmp(command, "start") == 0) {
            qputenv("BRELLIN_TEST_SERVER", QFile::encodeName(m_state));
            forgetAdmin();
        }
        return true;
    }
    // Opens the fixture's connection, and the maintenance one, again after a restart.
    static bool reopen(QSqlDatabase &fixture)
    {
        fixture.close();
        QSqlDatabase admin = Test::TestServer::admin();
        admin.close();
        return fixture.open() && admin.open();
    }

private:
    // The maintenance connection names the server it was opened on.
    static void forgetAdmin() { QSqlDatabase::removeDatabase(QStringLiteral("test-server-admin")); }

    QTemporaryDir m_dir;
    QString m_state = m_dir.filePath(QStringLiteral("server.state"));
    QByteArray m_suiteState;
};

} // namespace

// Adding, editing, saving, cancelling and deleting invoices in the orders window, driven with
// keys and clicks offscreen over real SQLite files and, in the rows ending in "postgresql", on
// the test run's PostgreSQL server, in both editions. Tests of what only a database file has
// (its storage classes, its lock, a full disk, the file replaced) have SQLite rows only.
//
// The standard rows give the browse order: 1 order 2 (ALFKI, Andrew Fuller, one line of 42),
// 2 order 3 (ALFKI, Nancy Davolio, lines 72 and 11), 3 order 1 (VINET, lines 11, 42, 72).
class tst_InvoiceEditing : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<RestartableServer> server; // the tests that restart their server
    OrdersWindowAccess w;

    // Creates the schema and the standard rows without opening the window, so that a test can
    // still change stored values before they are loaded. The engine follows from the current data
    // row through Test::tagEngine(), so the name of a data row matters. The refusal is built into
    // the schema, which makes the database itself reject the write later on.
    void createDatabase(Refusal refusal)
    {
        db = std::make_unique<TestDatabase>(TestDatabase::Empty, Test::tagEngine());
        db->createSchema(refusal);
        db->addStandardRows();
    }

    // The usual start of a test: standard rows and an open window showing order 2, the first in
    // browse order. Tests that need other stored values call createDatabase(), change them, and
    // then call openWindow().
    void open(Refusal refusal = Refusal::None)
    {
        createDatabase(refusal);
        openWindow();
    }
    // Opens the window over db as it is.
    void openWindow()
    {
        // The checks below expand to a plain return, so a helper that contains them has to return
        // void. The database must exist before this point, since its path is what the window is
        // opened with.
        w = Test::openOrdersWindow(db->path());
        QVERIFY(w);
        // The window object can exist although loading its data failed, so the flag is checked
        // apart from the pointer.
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        w.widget()->activateWindow();
        // Keys are sent to the application's focus widget, and a widget gets the focus only in an
        // active window. Without this wait the first key of a test could arrive before there is a
        // receiver.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Whatever was said while opening is dropped, so a test that counts messages counts those
        // of its own actions.
        ui->messages.clear();
    }

    // Grid positions in the tests are 1-based, with row 0 holding the headings and column 0 the
    // row marker. The columns are 2 product number, 3 product name, 4 unit price, 5 quantity, 6
    // discount in percent and 7 line amount.
    FlexGrid *grid() const { return static_cast<FlexGrid *>(w->flxGrid); }
    QTableWidget *table() const { return grid()->findChild<QTableWidget *>(); }
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        // The inner table has no cells for the heading row and the marker column, so both numbers
        // drop by one: grid cell (1, 4), the first unit price, is model index (0, 3). The click
        // goes to the viewport because visualRect() is given in its coordinates.
        const QRect cell = table()->visualRect(table()->model()->index(row - 1, col - 1));
        QTest::mouseClick(table()->viewport(), button, {}, cell.center());
    }
    // Sends the key to whatever has the focus at that moment. A click that opens an editor moves
    // the focus into it, which is why click() comes before key() and type(). Some widget must have
    // the focus.
    static void key(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
    static void type(const QString &text)
    {
        // Each character becomes its own key click, so the filters on typing see the text as a
        // user would enter it. The conversion limits the text to Latin-1 characters, which covers
        // the digits, points and letters used here.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // Picks a product in the list opened on the row: the default one moved by steps (+ down).
    void pickProduct(int row, int steps)
    {
        // Clicking the name cell opens the list on the row's own product, or on the default
        // product in a blank row. So 0 steps accepts what is there, and -1 on a row holding 42
        // gives 11.
        click(row, 3);
        for (int i = 0; i < std::abs(steps); ++i)
            key(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        // Return accepts the choice; Escape would put the old product back.
        key(Qt::Key_Return);
    }
    void typeCell(int row, int col, const QString &text)
    {
        // The click opens the cell editor and the typed text takes the place of the old content:
        // typing 7 over a quantity of 12 gives 7, not 127. Return then commits the cell.
        click(row, col);
        type(text);
        key(Qt::Key_Return);
    }
    void enterLine(int row, int productSteps, const QString &price, const QString &quantity,
        const QString &discount)
    {
        // Fills one whole line, product first and then from left to right. The discount is entered
        // in percent and stored as a fraction, so "12.5" ends up as 0.125 in the database.
        pickProduct(row, productSteps);
        typeCell(row, 4, price);
        typeCell(row, 5, quantity);
        typeCell(row, 6, discount);
    }

    // Every table of the database file with each stored value's type and exact value (a real
    // with the 17 digits that spell it), and the schema: what .dump writes, compared exactly.
    static QStringList contentOf(const QString &path)
    {
        // A connection name of its own keeps this reading apart from the fixture's and the
        // window's connections, and lets the connection be removed again at the end.
        const QString name = QStringLiteral("content");
        QStringList content;
        {
            // The handle and its queries live in this inner block because Qt wants every copy of a
            // connection gone before removeDatabase() is called for its name.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(path);
            // Read-only, so that looking at the file cannot change what is being compared.
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // Runs one statement and returns each row as its values joined with a bar. A statement
            // that fails gives a single marker text in place of rows, which then shows up in the
            // comparison.
            const auto rows = [&database](const QString &sql) {
                QStringList result;
                QSqlQuery query(database);
                if (!query.exec(sql))
                    return QStringList { QStringLiteral("query failed") };
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < query.record().count(); ++i)
                        values.append(query.value(i).toString());
                    result.append(values.join(u'|'));
                }
                return result;
            };
            if (!database.open())
                return { QStringLiteral("not open") };
            // The schema comes first, so a table or index that was rebuilt with other text counts
            // as a change even when its rows are equal.
            content
                = rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
            // SQLite's internal tables are left out here.
            for (const QString &table :
                rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
                // Builds one expression per column that writes the storage class before the value.
                // The integer 14 becomes "integer:14" and the text '14' becomes "text:'14'", two
                // values that a plain toString() would make equal. Reals are printed with 17
                // significant digits, enough to tell any two doubles apart.
                QStringList values;
                for (const QString &column :
                    rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
                    values.append(
                        QStringLiteral("typeof([%1]) || ':' || CASE typeof([%1]) WHEN 'real' "
                                       "THEN printf('%.17g', [%1]) "
                                       "ELSE quote([%1]) END")
                            .arg(column));
                content.append(u'#' + table);
                // The rowid is part of the row, so a line that was deleted and inserted again
                // under another rowid counts as a change although its values are the same. The
                // two-argument arg() fills both places in one pass and does not search the
                // inserted expressions for markers.
                content.append(rows(QStringLiteral("SELECT rowid, %1 FROM [%2] ORDER BY rowid")
                                        .arg(values.join(u','), table)));
            }
        }
        QSqlDatabase::removeDatabase(name);
        return content;
    }
    // What db holds, compared exactly: the file's content, or the server database's.
    QStringList storedContent() const
    {
        // The two engines give differently built lists, so a result is comparable only with
        // another one of the same database, taken before and after an action.
        return db->engine() == Engine::PostgreSQL ? serverContentOf(*db) : contentOf(db->path());
    }
    // Every table of the server database with each value as the server writes it (NULL
    // apart), in key order, and the columns with their types.
    static QStringList serverContentOf(TestDatabase &database)
    {
        // Columns and their types are listed before the rows, so a changed column type is noticed
        // even if each value still reads the same.
        QStringList content = database.rows(QStringLiteral(
            "SELECT table_name, column_name, data_type FROM information_schema.columns "
            "WHERE table_schema = 'public' ORDER BY table_name, ordinal_position"));
        for (const QString &table :
            database.rows(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema = 'public' ORDER BY table_name"))) {
            QStringList values;
            // The values are compared as text because numeric comparison is too generous here:
            // 9.80 and 9.8 are equal as numbers, but the server writes them differently. A NULL is
            // spelled out and so cannot be confused with an empty text.
            for (const QString &column : database.rows(
                     QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                    "table_schema = 'public' AND table_name = '%1' "
                                    "ORDER BY ordinal_position")
                         .arg(table)))
                values.append(QStringLiteral("coalesce(CAST(\"%1\" AS text), 'NULL')").arg(column));
            content.append(u'#' + table);
            // Sorted by the first selected expression, which is text, so 10 comes before 2. That
            // is enough for comparing two readings of one table.
            content.append(database.rows(
                QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1").arg(values.join(u','), table)));
        }
        return content;
    }
    // The sqlite3 program's .dump of the file, when the program is there.
    static QByteArray dumpOf(const QString &path)
    {
        if (!QFile::exists(path))
            return {}; // a server database
        // When the program is not installed, both dumps of a test are empty and compare equal. The
        // dump therefore adds to the comparison by storedContent() and does not replace it.
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite3.isEmpty())
            return {};
        QProcess p;
        p.start(sqlite3, { path, QStringLiteral(".dump") });
        // Waiting for the end comes before reading, so the returned text is the whole dump and not
        // its first part.
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    }
    // Edit, then Save without changing anything, on every order of the window, from the
    // first to the last; each save returns to the order it edited.
    void editAndSaveEveryOrder()
    {
        // Taken once before the loop, since saving an unchanged order neither adds nor removes
        // one. The walk starts at the first order whatever the window showed before.
        const int count = w->orderCount();
        clickButton(w->cmdFirst);
        for (int i = 1; i <= count; ++i) {
            // The number is remembered to prove that Save comes back to the same order. If the
            // window jumped elsewhere, the following Next would skip orders or repeat them.
            const QString order = w->lblOrderID->text();
            clickButton(w->cmdEdit);
            QVERIFY(w->isEditing());
            clickButton(w->cmdUpdate);
            // Shows the collected messages if the save was refused, since the mode alone would not
            // tell the reason.
            QVERIFY2(inBrowseMode(w), qPrintable(ui->messageTexts().join(u'|')));
            QCOMPARE(w->lblOrderID->text(), order);
            // There is nothing after the last order, so the walk ends there without another Next.
            if (i < count)
                clickButton(w->cmdNext);
        }
    }
    // Runs this test program as another program working on the database.
    static void startOtherProgram(QProcess &other, const QStringList &arguments)
    {
        // The caller owns the process object and keeps it in the scope of the test, so a helper
        // that is still running when the test returns early is killed by the destructor. The
        // arguments must match one of the modes in main(), which expect exactly three of them.
        other.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(other.waitForStarted());
    }

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }
    void init()
    {
        Test::selectRowEdition();
        ui = std::make_unique<ScriptedInteraction>();
    }
    void cleanup()
    {
        Test::discardOrdersWindow();
        w = nullptr;
        ui.reset();
        db.reset();
        server.reset(); // after the fixture made on it
    }

    void addStartsFromTheShownInvoice_data() { Test::addEngineRows(); }
    void addStartsFromTheShownInvoice()
    {
        open();
        // Moves to order 3, whose sales person is Nancy Davolio. The first order has Andrew
        // Fuller, so the check below can tell the shown invoice from the first one.
        clickButton(w->cmdNext);
        clickButton(w->cmdAdd);
        QVERIFY(w->isAdding());
        QCOMPARE(w->lblStatus->text(),
            editionValue(QStringLiteral("إضــافة"), QStringLiteral("Add...")));
        QCOMPARE(w->cmbCustomer->currentText(), QStringLiteral("Alfreds Futterkiste"));
        QCOMPARE(w->cmbEmployee->currentText(), QStringLiteral("Nancy Davolio"));
        // The dates do not come from the shown invoice, although customer and sales person do:
        // both start as today, and the freight starts empty.
        QCOMPARE(w->OrdDate->date(), QDate::currentDate());
        QCOMPARE(w->WantedDate->date(), QDate::currentDate());
        QCOMPARE(w->txtFreight->text(), QString());
        QVERIFY(w->lblAutoNum->isVisible());
        // The heading row and one blank line, which carries the marker of the current row and has
        // no product yet.
        QCOMPARE(grid()->rows(), 2);
        QCOMPARE(grid()->textMatrix(0, 3), QStringLiteral("Product Name"));
        QCOMPARE(grid()->textMatrix(1, 0), QStringLiteral(">>"));
        QCOMPARE(grid()->textMatrix(1, 2), QString());
        // There is no browse position while adding, so code that runs in this mode must not rely
        // on one.
        QVERIFY(!w->rsBrowse());
        QVERIFY(ui->messages.isEmpty());
    }

    // The date pickers show the dates in the form and the reading order of the labels they
    // replace: the same text, read from the same end.
    void datePickersShowTheLabelsForm()
    {
        open();
        clickButton(w->cmdNext);
        const QString ordered = w->lblOrderDate->text();
        const QString required = w->lblRequiredDate->text();
        QVERIFY(!ordered.isEmpty() && !required.isEmpty());
        clickButton(w->cmdEdit);
        for (const auto &[picker, shown] :
            { std::pair { w->OrdDate, ordered }, std::pair { w->WantedDate, required } }) {
            QCOMPARE(picker->text(), shown);
            auto *field = picker->findChild<QLineEdit *>();
            QVERIFY(field);
            // The label reads its text in the text's own direction; so does the picker: the
            // start of the date stands at that direction's leading edge.
            const int atLeft = field->cursorPositionAt(QPoint(1, field->height() / 2));
            const int atRight
                = field->cursorPositionAt(QPoint(field->width() - 2, field->height() / 2));
            QCOMPARE(shown.isRightToLeft() ? atRight : atLeft, 0);
            QCOMPARE(shown.isRightToLeft() ? atLeft : atRight, int(shown.size()));
        }
    }

    void savingANewInvoice_data()
    {
        // The first column is what the user types, the second what the database holds afterwards.
        // An untouched freight box is stored as 0 and not as NULL.
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("storedFreight");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("freight 12.5 %s", Test::engineName(engine)) << "12.5"
                                                                       << "12.5";
            QTest::addRow("no freight %s", Test::engineName(engine)) << ""
                                                                     << "0";
        }
    }
    void savingANewInvoice()
    {
        QFETCH(QString, freight);
        QFETCH(QString, storedFreight);
        open();
        clickButton(w->cmdNext);
        // Kept to show at the end that saving returns here and does not jump to the new invoice.
        const QString shownBefore = w->lblOrderID->text();
        clickButton(w->cmdAdd);
        enterLine(1, 1, QStringLiteral("34.8"), QStringLiteral("3"),
            QStringLiteral("12.5")); // Mozzarella
        enterLine(2, -1, QStringLiteral("14"), QStringLiteral("2"), QStringLiteral("0")); // Queso
        // 3 times 34.8 is 104.4, and taking off 12.5 percent leaves 91.35. The leading space is
        // part of the text in the amount column of the editor.
        QCOMPARE(grid()->textMatrix(1, 7), QStringLiteral(" 91.35"));
        w->txtFreight->setFocus();
        type(freight);
        // The second line adds 2 times 14, so the subtotal is 91.35 + 28 = 119.35. A freight of
        // 12.5 raises the total to 131.85, while an empty freight box counts as zero.
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("119.35"));
        QCOMPARE(w->lblTotal->text(),
            freight.isEmpty() ? QStringLiteral("119.35") : QStringLiteral("131.85"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());

        // The standard orders end at 3, so the database gives the new invoice the number 4.
        const int id = db->scalar(QStringLiteral("SELECT max(OrderID) FROM Orders")).toInt();
        QCOMPARE(id, 4);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(db->rows(QStringLiteral(
                     "SELECT CustomerID, EmployeeID, OrderDate, RequiredDate, Freight FROM Orders "
                     "WHERE OrderID = 4")),
            QStringList { "ALFKI|1|" + today + u'|' + today + u'|' + storedFreight });
        // The lines are expected in the order they were entered, with 72 before 11, and the
        // discount as a fraction: 12.5 percent is 0.125.
        QCOMPARE(db->linesOf(4), (QStringList { "72|34.8|3|0.125", "11|14|2|0" }));
        QCOMPARE(db->orders().size(), 4);
        // Back at the place shown before Add, the new invoice counted.
        QVERIFY(inBrowseMode(w));
        // Still the second place, now out of four.
        QCOMPARE(w->lblStatus->text(), recordStatus(2, 4));
        QCOMPARE(w->rsBrowse()->absolutePosition(), 2);
        QCOMPARE(w->lblOrderID->text(), shownBefore); // not the new invoice
    }

    void editKeepsTheHeaderAsStored_data() { Test::addEngineRows(); }
    void editKeepsTheHeaderAsStored()
    {
        open();
        clickButton(w->cmdLast); // order 1
        clickButton(w->cmdEdit);
        // Checks the values the editor keeps for writing back, not the texts in the boxes. An
        // unchanged field is saved from these, so they have to carry the stored value without
        // loss.
        const EditedHeader &header = w->editedInvoice().header;
        QCOMPARE(header.orderId.toLongLong(), 1);
        QCOMPARE(header.customerId.stored().toString(), QStringLiteral("VINET"));
        QCOMPARE(header.employeeId.stored().toLongLong(), 1);
        QCOMPARE(header.orderDate.stored().toDate(), QDate(1996, 7, 4));
        QCOMPARE(header.requiredDate.stored().toDate(), QDate(1996, 8, 1));
        QCOMPARE(header.freight.stored().toString(), QStringLiteral("32.38"));
        // Written back, the kept values store the values they came from.
        const QStringList before = db->rows(QStringLiteral(
            "SELECT OrderDate, RequiredDate, Freight FROM Orders WHERE OrderID = 1"));
        // Sends the kept values through the window's own connection, as a save would, without
        // changing any box. The identifiers are quoted because this statement goes to the
        // connection directly, and PostgreSQL folds unquoted names to lower case.
        ProcessState().Connection->execute(
            QStringLiteral("UPDATE \"Orders\" SET \"OrderDate\" = ?, \"RequiredDate\" = ?, "
                           "\"Freight\" = ? WHERE \"OrderID\" = 1"),
            { header.orderDate.stored(), header.requiredDate.stored(), header.freight.stored() });
        QCOMPARE(db->rows(QStringLiteral(
                     "SELECT OrderDate, RequiredDate, Freight FROM Orders WHERE OrderID = 1")),
            before);
    }

    void validationRefusesAndSelectsTheCell_data() { Test::addEngineRows(); }
    void validationRefusesAndSelectsTheCell()
    {
        open();
        clickButton(w->cmdAdd);
        // A complete first line, so that the refusal has to come from the second one. Its amount
        // is 3 times 10 less 10 percent, the 27 checked at the end.
        enterLine(1, 0, QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("10"));
        pickProduct(2, 1); // a product, no price
        const QStringList before = db->orders();
        clickButton(w->cmdUpdate);
        // The message counts lines as the grid does, so "line # 2" is grid row 2, and the
        // selection then lands on the unit price in column 4.
        QCOMPARE(
            ui->messageTexts(), QStringList { "Unit price must greater than 0\r\nin line # 2" });
        QCOMPARE(grid()->row(), 2);
        QCOMPARE(grid()->col(), 4);
        QVERIFY(w->isAdding());
        // The check of the lines comes before any writing, so not even the order row has been
        // added.
        QCOMPARE(db->orders(), before);
        QCOMPARE(grid()->textMatrix(1, 7), QStringLiteral(" 27"));
    }

    void editReplacesTheLinesInTheEditorsOrder_data() { Test::addEngineRows(); }
    void editReplacesTheLinesInTheEditorsOrder()
    {
        open();
        clickButton(w->cmdLast); // order 1: lines 11, 42, 72
        clickButton(w->cmdEdit);
        QVERIFY(w->isEditing());
        QCOMPARE(w->lblStatus->text(),
            editionValue(QStringLiteral("تعــديل"), QStringLiteral("Edit...")));
        QCOMPARE(grid()->rows(), 4);
        QCOMPARE(grid()->textMatrix(2, 3), kMee);
        // The grid has a heading row besides, which is why it counts 4 rows for 3 lines.
        QCOMPARE(w->editedInvoice().lines.size(), 3); // the three loaded lines
        // Makes the line of product 11 the current one, since the delete button acts on the
        // current row. The answer has to be queued before the button is clicked.
        click(1, 2);
        ui->messageAnswers = { MessageAnswer::Yes };
        clickButton(w->cmdDelRow); // line of 11 goes
        QCOMPARE(ui->messageTexts(), QStringList { "Are you sure you want to delete this row?" });
        QCOMPARE(grid()->rows(), 3);
        // After the deletion, row 2 is the line of 72 and also the last one. Entering a value in
        // the last row is what makes the blank row 3 appear that the next step fills.
        typeCell(2, 5, QStringLiteral("7")); // 72: quantity 7, and a blank row appears below
        enterLine(3, 0, QStringLiteral("1.5"), QStringLiteral("4"), QStringLiteral("5"));
        clickButton(w->cmdUpdate);
        // Still just the question about deleting the row, so the save itself said nothing.
        QCOMPARE(ui->messageTexts().size(), 1);
        // The two remaining lines keep their order and the new one follows them. It uses product
        // 42 a second time, which the standard schema allows, and its 5 percent becomes 0.05.
        QCOMPARE(db->linesOf(1), (QStringList { "42|9.8|10|0", "72|34.8|7|0", "42|1.5|4|0.05" }));
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
    }

    void cancelWritesNothing_data() { Test::addEngineRows(); }
    void cancelWritesNothing()
    {
        open();
        clickButton(w->cmdLast);
        const QStringList ordersBefore = db->orders();
        const QStringList linesBefore = db->lines();
        // The subtotal is taken from the window as well, to show that Cancel also takes back what
        // the edit had already displayed.
        const QString subtotal = w->lblSUbtotal->text();
        clickButton(w->cmdEdit);
        // Changes one value of each kind before cancelling: the freight in the header, a price in
        // the first line, and the deletion of the third line.
        w->txtFreight->setFocus();
        type(QStringLiteral("9"));
        typeCell(1, 4, QStringLiteral("99"));
        click(3, 2);
        ui->messageAnswers = { MessageAnswer::Yes };
        // The Delete key takes the same confirmed path as the button, so it needs an answer in the
        // queue too.
        key(Qt::Key_Delete);
        clickButton(w->cmdCancel);
        QCOMPARE(db->orders(), ordersBefore);
        QCOMPARE(db->lines(), linesBefore);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
        QCOMPARE(w->lblSUbtotal->text(), subtotal);
        // The browse grid shows the deleted line again, because the deletion existed in the editor
        // alone.
        QCOMPARE(w->lineGridModel->rowCount(), 3);
    }

    // Another user deletes an order while this window edits the last one: leaving the edit
    // returns to the edited order at its new place, or, when it was the edited order itself,
    // to the place it had, which is now past the end.
    void leavingTheEditAfterAnotherUserDeletedAnOrder_data()
    {
        // Deleting order 2, the first in browse order, moves the edited order 1 from place 3 to
        // place 2. Deleting order 1 itself leaves place 3 beyond the two remaining orders, and the
        // window settles on the last one, order 3.
        QTest::addColumn<int>("deleted"); // the order number deleted by the other user
        QTest::addColumn<bool>("save"); // Save, else Cancel
        QTest::newRow("an order before it, cancel") << 2 << false;
        QTest::newRow("an order before it, save") << 2 << true;
        QTest::newRow("the edited order, cancel") << 1 << false;
    }
    void leavingTheEditAfterAnotherUserDeletedAnOrder()
    {
        QFETCH(int, deleted);
        QFETCH(bool, save);
        open();
        clickButton(w->cmdLast); // order 1, at 3 of 3
        clickButton(w->cmdEdit);
        // Gives the save something to write, so the save row also shows that the change reaches
        // the right order after the places have moved.
        typeCell(1, 5, QStringLiteral("7"));
        // The fixture's own connection is the other user.
        db->exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ?"), { deleted });
        // The lines are deleted before their order, so no line is left pointing to a missing order
        // at any moment.
        db->exec(QStringLiteral("DELETE FROM Orders WHERE OrderID = ?"), { deleted });

        clickButton(save ? w->cmdUpdate : w->cmdCancel);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QVERIFY(inBrowseMode(w));
        // Both cases end at place 2 of 2, so the order number below is what tells them apart.
        QCOMPARE(w->lblStatus->text(), recordStatus(2, 2));
        // The edited order, or the last order when the edited one is gone.
        QCOMPARE(w->lblOrderID->text(), deleted == 1 ? QStringLiteral("3") : QStringLiteral("1"));
        if (save)
            QCOMPARE(db->linesOf(1).first(), QStringLiteral("11|14|7|0"));
    }

    void pickedCustomerShowsCityAndPhoneAndIsSaved_data() { Test::addEngineRows(); }
    void pickedCustomerShowsCityAndPhoneAndIsSaved()
    {
        open();
        clickButton(w->cmdAdd);
        w->cmbCustomer->setFocus();
        // Selects through the keyboard, as a user does, so that the list's own handling of a
        // choice fills in city and phone.
        key(Qt::Key_End); // the last customer of the list
        QCOMPARE(w->cmbCustomer->currentText(), QStringLiteral("Vins et alcools Chevalier"));
        QCOMPARE(w->tmpCity->text(), QStringLiteral("Reims"));
        QCOMPARE(w->tmpPhone->text(), QStringLiteral("26.47.15.10"));
        enterLine(1, 0, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
        clickButton(w->cmdUpdate);
        // The order stores the customer's key, not the name shown in the list.
        QCOMPARE(db->scalar(QStringLiteral("SELECT CustomerID FROM Orders WHERE OrderID = 4"))
                     .toString(),
            QStringLiteral("VINET"));
    }

    void freightBoxTakesDigitsAndOnePoint()
    {
        open();
        clickButton(w->cmdAdd);
        w->txtFreight->setFocus();
        // Typing is filtered character by character: the second point, the minus and the letter
        // are dropped and the rest goes on, so 1.2.3-a becomes 1.23. Without lines the total is
        // the freight alone.
        type(QStringLiteral("1.2.3-a"));
        QCOMPARE(w->txtFreight->text(), QStringLiteral("1.23"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("1.23"));
    }

    // The sales person is found by the whole name the list shows.
    void salesPersonByTheWholeName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("found");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            const char *e = Test::engineName(engine);
            QTest::addRow("first name with a space %s", e) << "Mary Ann"
                                                           << "Smith"
                                                           << "Mary Ann Smith" << true;
            QTest::addRow("last name with a space %s", e) << "Jan"
                                                          << "van Dyke"
                                                          << "Jan van Dyke" << true;
            QTest::addRow("one word matches nobody %s", e) << "Jan"
                                                           << "van Dyke"
                                                           << "Jan" << false;
        }
    }
    void salesPersonByTheWholeName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shown);
        QFETCH(bool, found);
        createDatabase(Refusal::None);
        db->addEmployee(9, first, last);
        InvoiceSettings().InvoiceDatabaseFile = db->path();
        w = qobject_cast<frmOrders *>(loadOrdersWindow());
        w.widget()->show();
        w.widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui->messages.clear();
        clickButton(w->cmdAdd);
        if (w->cmbEmployee->findText(shown) < 0)
            w->cmbEmployee->addItem(shown);
        w->cmbEmployee->setCurrentIndex(w->cmbEmployee->findText(shown));
        enterLine(1, 0, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
        const QStringList before = db->orders();
        clickButton(w->cmdUpdate);
        // A sales person who cannot be found keeps the window in its mode with all typed.
        QCOMPARE(inBrowseMode(w), found);
        if (found) {
            QCOMPARE(ui->messageTexts(), QStringList());
            QCOMPARE(db->scalar(QStringLiteral("SELECT EmployeeID FROM Orders WHERE OrderID = 4"))
                         .toInt(),
                9);
        } else {
            QCOMPARE(ui->messageTexts(),
                QStringList { QStringLiteral("There is no sales person named \"Jan\".\n")
                    + StorageEdition::nothingSavedText() });
            QCOMPARE(db->orders(), before);
            QVERIFY(w->isAdding());
            QCOMPARE(grid()->textMatrix(1, 4), QStringLiteral("1"));
        }
    }

    // A save or deletion that the database refuses midway leaves it exactly as it was.
    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("description");
        // Each engine's own words for the refusal.
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            const char *e = Test::engineName(engine);
            const auto [unique, check, readOnly] = Test::refusalWords(engine);
            QTest::addRow("edit: two lines with one product %s", e)
                << Refusal::KeyOnOrderAndProduct << "edit" << unique;
            QTest::addRow("add: two lines with one product %s", e)
                << Refusal::KeyOnOrderAndProduct << "add" << unique;
            QTest::addRow("add: second discount refused %s", e)
                << Refusal::DiscountAtMostHalf << "add" << check;
            QTest::addRow("edit: second discount refused %s", e)
                << Refusal::DiscountAtMostHalf << "edit" << check;
            QTest::addRow("add: read-only database %s", e)
                << Refusal::None << "add read-only" << readOnly;
            QTest::addRow("edit: read-only database %s", e)
                << Refusal::None << "edit read-only" << readOnly;
            QTest::addRow("delete: read-only database %s", e)
                << Refusal::None << "delete read-only" << readOnly;
            QTest::addRow("delete: the order refused %s", e) << Refusal::OrderDeletion << "delete"
                                                             << "orders are kept";
        }
    }
    void refusedWritesChangeNothing()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, action);
        QFETCH(QString, description);
        open(refusal);
        clickButton(w->cmdLast); // order 1: lines 11, 42, 72
        const QStringList ordersBefore = db->orders();
        const QStringList linesBefore = db->lines();
        if (action.endsWith(u"read-only") && db->engine() == Engine::PostgreSQL) {
            QSqlQuery(ProcessState().Connection->database())
                .exec(QStringLiteral("SET default_transaction_read_only = on"));
        } else if (action.endsWith(u"read-only")) {
            QFile::setPermissions(
                db->path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            // Permissions do not bind every user (root); the connection is told as well.
            ProcessState().Connection->execute(QStringLiteral("PRAGMA query_only = ON"));
        }
        if (action.startsWith(u"delete")) {
            ui->messageAnswers = { MessageAnswer::Yes };
            clickButton(w->cmdDelInvoice);
        } else {
            const bool adding = action.startsWith(u"add");
            clickButton(adding ? w->cmdAdd : w->cmdEdit);
            if (adding) {
                enterLine(
                    1, -1, QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("10")); // 11
                enterLine(2, refusal == Refusal::KeyOnOrderAndProduct ? -1 : 1, QStringLiteral("5"),
                    QStringLiteral("1"), QStringLiteral("75"));
            } else {
                pickProduct(2, -1); // line 2 becomes 11 as line 1
                typeCell(2, 6, QStringLiteral("75"));
            }
            clickButton(w->cmdUpdate);
        }
        // The engine's words in the box, as the text or, under the component's own, the detail.
        QVERIFY(!ui->messages.isEmpty());
        const MessageRequest &shown = ui->messages.last().request;
        QVERIFY2(QString(shown.text + shown.detail).contains(description),
            qPrintable(shown.text + u'/' + shown.detail));
        if (action.endsWith(u"read-only"))
            QCOMPARE(shown.text,
                StorageEdition::readOnlyText() + u'\n'
                    + (action.startsWith(u"delete") ? StorageEdition::nothingDeletedText()
                                                    : StorageEdition::nothingSavedText()));
        QCOMPARE(db->orders(), ordersBefore);
        QCOMPARE(db->lines(), linesBefore);
        QVERIFY(!ProcessState().Connection->inTransaction());
        if (!action.startsWith(u"delete")) {
            // The refused save keeps the window in its mode with everything typed; Cancel
            // then leaves it.
            QVERIFY(w->isAdding() || w->isEditing());
            QCOMPARE(grid()->textMatrix(2, 6), QStringLiteral("75"));
            clickButton(w->cmdCancel);
        }
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->orderCount(), 3);
    }

    void deletingAnInvoice_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("yes %s", Test::engineName(engine)) << MessageAnswer::Yes;
            QTest::addRow("no %s", Test::engineName(engine)) << MessageAnswer::No;
        }
    }
    void deletingAnInvoice()
    {
        QFETCH(MessageAnswer, answer);
        open();
        // Order 3 is in the middle of the browse order, so it has neighbours on both sides when it
        // goes.
        clickButton(w->cmdNext); // order 3, two lines
        const QStringList ordersBefore = db->orders();
        const QStringList linesBefore = db->lines();
        ui->messageAnswers = { answer };
        clickButton(w->cmdDelInvoice);
        // A successful deletion asks once and says nothing afterwards, and so does a declined one.
        QCOMPARE(ui->messages.size(), 1);
        const MessageRequest request = ui->messages.first().request;
        QCOMPARE(request.text, QStringLiteral("Are you sure you want to delete this invoice?"));
        QCOMPARE(request.buttons, MessageButtons::YesNo);
        QCOMPARE(request.icon, MessageIcon::Warning);
        // Buttons count from 0, so 1 is the second of Yes and No.
        QCOMPARE(request.defaultButton, 1); // No: Enter answers No
        if (answer == MessageAnswer::No) {
            QCOMPARE(db->orders(), ordersBefore);
            QCOMPARE(db->lines(), linesBefore);
            QCOMPARE(w->lblStatus->text(), recordStatus(2, 3));
            QCOMPARE(w->lblOrderID->text(), QStringLiteral("3"));
            return;
        }
        // The lines have to go with their order. Of the six standard lines, two belong to order 3,
        // so four remain.
        QVERIFY(db->linesOf(3).isEmpty());
        QCOMPARE(db->orders().size(), 2);
        QCOMPARE(db->lines().size(), linesBefore.size() - 2);
        // From place 2 of 3 the window goes to place 1 of 2, the order before the deleted one.
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 2));
    }

    // Order numbers beyond 16 bits, also beyond 16 unsigned bits, are edited, numbered after
    // and deleted as any other.
    void orderNumbersBeyondSixteenBits_data()
    {
        // The two values fail in different ways if a number is squeezed into 16 bits: 40000 would
        // turn negative in a signed type but fit an unsigned one, while 70000 would wrap around to
        // 4464 even there.
        QTest::addColumn<int>("number");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("above 32767 %s", Test::engineName(engine)) << 40000;
            QTest::addRow("above 65535 %s", Test::engineName(engine)) << 70000;
        }
    }
    void orderNumbersBeyondSixteenBits()
    {
        QFETCH(int, number);
        const QString shown = QString::number(number), next = QString::number(number + 1);
        createDatabase(Refusal::None);
        // The lines are moved before their order. Both statements select by the old number 1, so
        // neither depends on the other having run.
        db->exec(
            QStringLiteral("UPDATE [Order Details] SET OrderID = ? WHERE OrderID = 1"), { number });
        db->exec(QStringLiteral("UPDATE Orders SET OrderID = ? WHERE OrderID = 1"), { number });
        // The server's numbering goes on after the highest number, as brellin-import leaves it.
        if (db->engine() == Engine::PostgreSQL)
            db->exec(
                QStringLiteral("SELECT setval(pg_get_serial_sequence('\"Orders\"', 'OrderID'), ?)"),
                { number });
        w = Test::openOrdersWindow(db->path());
        QVERIFY(w);
        w.widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui->messages.clear();

        // Editing the order writes its lines under its number.
        clickButton(w->cmdLast);
        QCOMPARE(w->lblOrderID->text(), shown);
        clickButton(w->cmdEdit);
        // Checked before saving, because the lines are written under this number. If it were cut
        // short, they would go to another order.
        QCOMPARE(w->editedInvoice().header.orderId.toLongLong(), number);
        typeCell(1, 5, QStringLiteral("7"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(db->linesOf(number).first(), QStringLiteral("11|14|7|0"));

        // A new invoice is numbered after it by the database.
        clickButton(w->cmdAdd);
        enterLine(1, 1, QStringLiteral("34.8"), QStringLiteral("3"), QStringLiteral("0"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        // The new invoice must have received exactly the next number, and its line must be stored
        // under it.
        QCOMPARE(db->linesOf(number + 1), QStringList { "72|34.8|3|0" });

        // And it can be deleted again.
        clickButton(w->cmdLast);
        QCOMPARE(w->lblOrderID->text(), next);
        ui->messageAnswers = { MessageAnswer::Yes };
        clickButton(w->cmdDelInvoice);
        QCOMPARE(
            ui->messageTexts(), QStringList { "Are you sure you want to delete this invoice?" });
        QVERIFY(db->linesOf(number + 1).isEmpty());
        // Back to the three standard orders: the deletion found the new number and left the
        // changed order alone.
        QCOMPARE(db->orders().size(), 3);
    }

    // The first invoice of a business: a database with customers, sales persons and products
    // but no order yet, or one whose last order was just deleted.
    void firstInvoiceOfADatabaseWithoutOrders_data()
    {
        // Both ways lead to an empty Orders table, but with different histories: in one the window
        // sees its orders disappear one by one, in the other it has none from the start.
        QTest::addColumn<bool>("deleteEveryOrder");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("no order yet %s", Test::engineName(engine)) << false;
            QTest::addRow("last order deleted %s", Test::engineName(engine)) << true;
        }
    }
    void firstInvoiceOfADatabaseWithoutOrders()
    {
        QFETCH(bool, deleteEveryOrder);
        if (deleteEveryOrder) {
            open();
            // Each deletion asks once, so one answer is queued per round. The count of 3 matches
            // the standard orders.
            for (int left = 3; left > 0; --left) {
                ui->messageAnswers = { MessageAnswer::Yes };
                clickButton(w->cmdDelInvoice);
            }
            QVERIFY(db->orders().isEmpty());
        } else {
            // Fills in the master data by hand, since the standard rows would bring orders with
            // them.
            db = std::make_unique<TestDatabase>(TestDatabase::Empty, Test::tagEngine());
            db->createSchema(Refusal::None);
            db->addCustomer(QStringLiteral("ALFKI"), QStringLiteral("Alfreds Futterkiste"));
            db->addCustomer(QStringLiteral("VINET"), QStringLiteral("Vins et alcools Chevalier"));
            db->addEmployee(1, QStringLiteral("Nancy"), QStringLiteral("Davolio"));
            db->addEmployee(2, QStringLiteral("Andrew"), QStringLiteral("Fuller"));
            db->addProduct(11, kQueso);
            db->addProduct(42, kMee);
            w = Test::openOrdersWindow(db->path());
            QVERIFY(w && w.widget()->isVisible());
            w.widget()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        }
        // Only the confirmations were asked; nothing failed.
        for (const auto &message : std::as_const(ui->messages))
            QCOMPARE(message.request.text,
                QStringLiteral("Are you sure you want to delete this invoice?"));
        ui->messages.clear();
        QCOMPARE(w->lblStatus->text(), recordStatus(0, 0));
        QCOMPARE(w->lblOrderID->text(), QString());
        // With no order there is nothing to edit or delete, so both buttons have to be off. Adding
        // is the one way on.
        QVERIFY(!w->cmdEdit->isEnabled());
        QVERIFY(!w->cmdDelInvoice->isEnabled());

        clickButton(w->cmdAdd);
        QVERIFY(w->isAdding());
        // There is no shown invoice to start from, so the defaults are the first customer and the
        // first sales person.
        QCOMPARE(w->cmbCustomer->currentText(), QStringLiteral("Alfreds Futterkiste"));
        QCOMPARE(w->cmbEmployee->currentText(), QStringLiteral("Nancy Davolio"));
        enterLine(1, 1, QStringLiteral("14"), QStringLiteral("2"), QStringLiteral("0"));
        // Read from the grid instead of assumed, because the two cases have different product
        // lists: one holds 11 and 42, the other also 72.
        const QString product = grid()->textMatrix(1, 2);
        QVERIFY(!product.isEmpty());
        clickButton(w->cmdUpdate);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));

        const QStringList orders = db->orders();
        QCOMPARE(orders.size(), 1);
        // The number is asked for too, since a database whose orders were deleted may go on
        // counting where it stopped.
        const int id = db->scalar(QStringLiteral("SELECT OrderID FROM Orders")).toInt();
        QCOMPARE(db->linesOf(id), QStringList { product + QStringLiteral("|14|2|0") });
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 1));
        QCOMPARE(w->lblOrderID->text(), QString::number(id));
        QCOMPARE(w->lblCustomerName->text(), QStringLiteral("Alfreds Futterkiste"));
        // 2 times 14. Unlike in the other tests the window now shows the new invoice, as there was
        // no earlier place to return to.
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("28"));
        QVERIFY(w->cmdEdit->isEnabled());
        QVERIFY(w->cmdDelInvoice->isEnabled());
        QVERIFY(w->cmdPreview->isEnabled());
    }

    // The database file is replaced (a restore, a sync tool) or deleted while an invoice is
    // edited: the save writes nothing anywhere and says why; what was typed stays in the
    // editor, and leaving it reads the path anew. (A file's fate: SQLite only.)
    void replacedDatabaseRefusesTheSave_data()
    {
        QTest::addColumn<bool>("replaced"); // false: deleted
        QTest::newRow("replaced by another file") << true;
        QTest::newRow("deleted") << false;
    }
    void replacedDatabaseRefusesTheSave()
    {
        QFETCH(bool, replaced);
        open();
        const QString path = db->path();
        clickButton(w->cmdEdit); // order 2
        typeCell(1, 5, QStringLiteral("7"));

        // Another file under the same name, with an order 2 of its own.
        TestDatabase restored;
        restored.addStandardRows();
        restored.exec(QStringLiteral("UPDATE Orders SET Freight = 99 WHERE OrderID = 2"));
        const QStringList restoredOrders = restored.orders();
        const QStringList restoredLines = restored.lines();
        if (replaced)
            QVERIFY(restored.moveFileOnto(path));
        else
            QVERIFY(QFile::remove(path));

        clickButton(w->cmdUpdate);
        QVERIFY(!ui->messages.isEmpty());
        QCOMPARE(ui->messages.first().request.text,
            u'\'' + path
                + QStringLiteral(
                    "' is no longer the database file that was opened: it was replaced, "
                    "moved or deleted. Nothing was written.\n")
                + StorageEdition::nothingSavedText());
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(w->isEditing());
        QCOMPARE(grid()->textMatrix(1, 5), QStringLiteral("7"));
        // Saving again is refused again.
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(ui->messages[1].request.text, ui->messages[0].request.text);
        ui->messages.clear();

        clickButton(w->cmdCancel);
        QVERIFY(inBrowseMode(w));
        if (replaced) {
            QVERIFY(ui->messages.isEmpty());
            QCOMPARE(restored.orders(), restoredOrders);
            QCOMPARE(restored.lines(), restoredLines);
            // The window shows the rows of the file now at the path.
            QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
            QCOMPARE(w->lblFreight->text(), QStringLiteral("99"));
            QCOMPARE(w->lblStatus->text(), recordStatus(1, 3));
            // Which takes the next save.
            clickButton(w->cmdEdit);
            typeCell(1, 5, QStringLiteral("8"));
            clickButton(w->cmdUpdate);
            QVERIFY(ui->messages.isEmpty());
            QCOMPARE(restored.linesOf(2), QStringList { QStringLiteral("42|9.8|8|0.05") });
        } else {
            QCOMPARE(ui->messages.size(), 1);
            QCOMPARE(
                ui->messages[0].request.detail, QStringLiteral("There is no file at this path."));
            QVERIFY(!QFile::exists(path));
            QCOMPARE(w->lblOrderID->text(), QString());
            QCOMPARE(w->lblStatus->text(), recordStatus(0, 0));
            QVERIFY(!w->cmdEdit->isEnabled());
        }
    }

    // Deleting the shown invoice after its file was replaced deletes nothing in the file now
    // at the path, says why, and the window shows that file's orders.
    void replacedDatabaseRefusesTheDelete()
    {
        open();
        const QString path = db->path();
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        TestDatabase restored;
        restored.addStandardRows();
        restored.exec(QStringLiteral("UPDATE Orders SET Freight = 99 WHERE OrderID = 2"));
        const QStringList restoredOrders = restored.orders();
        const QStringList restoredLines = restored.lines();
        QVERIFY(restored.moveFileOnto(path));

        ui->messageAnswers = { MessageAnswer::Yes };
        clickButton(w->cmdDelInvoice);
        QCOMPARE(ui->messageTexts(),
            QStringList({ QStringLiteral("Are you sure you want to delete this invoice?"),
                u'\'' + path
                    + QStringLiteral(
                        "' is no longer the database file that was opened: it was replaced, "
                        "moved or deleted. Nothing was written.\n")
                    + StorageEdition::nothingDeletedText() }));
        QCOMPARE(restored.orders(), restoredOrders);
        QCOMPARE(restored.lines(), restoredLines);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        QCOMPARE(w->lblFreight->text(), QStringLiteral("99"));
        QCOMPARE(w->lblStatus->text(), recordStatus(1, 3));
    }

    // Edit and Save with nothing changed leave every stored value as it was: type and value,
    // byte for byte in the file's content; on the server, every value's text in its column.
    void unchangedSaveLeavesEveryStoredValue_data()
    {
        // Each row is a list of statements that builds a whole database, because the declared
        // column types matter as much as the values.
        QTest::addColumn<QStringList>("statements");
        // The first three entries create tables and the last three fill them. The server row
        // relies on this order when it skips the first three.
        const QStringList base { "CREATE TABLE Customers (CustomerID TEXT PRIMARY KEY, CompanyName "
                                 "TEXT, City TEXT, Phone TEXT)",
            "CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY, FirstName TEXT, LastName "
            "TEXT)",
            "CREATE TABLE Products (ProductID INTEGER PRIMARY KEY, ProductName TEXT)",
            "INSERT INTO Customers VALUES ('VINET', 'Vins et alcools Chevalier', 'Reims', "
            "'26.47.15.10')",
            "INSERT INTO Employees VALUES (5, 'Steven', 'Buchanan')",
            "INSERT INTO Products VALUES (11, 'Queso Cabrales'), (42, 'Singaporean Hokkien Fried "
            "Mee')" };
        const QString demoOrders
            = "CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY AUTOINCREMENT, CustomerID TEXT, "
              "EmployeeID INTEGER, OrderDate DATETIME, RequiredDate DATETIME, Freight REAL)";
        const QString demoLines
            = "CREATE TABLE [Order Details] (OrderID INTEGER, ProductID INTEGER, UnitPrice REAL, "
              "Quantity INTEGER, Discount REAL)";
        // Fractions such as 1.0 / 3 and 0.1 + 0.2 change as soon as they pass through a short
        // decimal text. Product 11 appears twice in the order, so the product number alone does
        // not tell which stored line an edited one came from.
        QTest::newRow("reals with many digits") << base
                + QStringList { demoOrders, demoLines,
                      "INSERT INTO Orders VALUES (1, 'VINET', 5, '1996-07-04', '1996-08-01', "
                      "32.379999999999995)",
                      "INSERT INTO [Order Details] VALUES (1, 11, 1.0 / 3, 12, 0.12345), (1, 42, "
                      "9.8, 10, 0.3333333), "
                      "(1, 11, 0.1 + 0.2, 3, 0.05000000074505806)" };
        // Under these declarations SQLite keeps a whole price such as 14 as an integer and turns
        // the text '9.8' into a real while inserting it. A save that wrote each price as a fixed
        // type would change the storage class of one of them.
        QTest::newRow("whole numbers in currency columns") << base
                + QStringList { "CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "CustomerID \"Text (5)\", "
                                "EmployeeID \"Long Integer\", OrderDate DateTime, RequiredDate "
                                "DateTime, Freight Currency)",
                      "CREATE TABLE [Order Details] (OrderID \"Long Integer\", ProductID \"Long "
                      "Integer\", "
                      "UnitPrice Currency, Quantity Integer, Discount Single)",
                      "INSERT INTO Orders VALUES (1, 'VINET', 5, '1996-07-04 00:00:00', "
                      "'1996-08-01 00:00:00', 32)",
                      "INSERT INTO [Order Details] VALUES (1, 11, 14, 12, 0), (1, 42, '9.8', '10', "
                      "'0.15')" };
        // TEXT columns keep the spelling, so the trailing zero of '14.50', the leading space of '
        // 9.8' and the zero in '010' all have to survive, although each would vanish in a
        // conversion to a number and back.
        QTest::newRow("numbers stored as text") << base
                + QStringList { demoOrders,
                      "CREATE TABLE [Order Details] (OrderID INTEGER, ProductID INTEGER, UnitPrice "
                      "TEXT, "
                      "Quantity TEXT, Discount TEXT)",
                      "INSERT INTO Orders VALUES (1, 'VINET', 5, '1996-07-04', '1996-08-01', "
                      "'32.380')",
                      "INSERT INTO [Order Details] VALUES (1, 11, '14.50', '12', '0.05'), (1, 42, "
                      "' 9.8', '010', '0')" };
        // A missing discount counts as none in the amounts, but must not be stored as 0
        // afterwards.
        QTest::newRow("nulls") << base
                + QStringList { demoOrders, demoLines,
                      "INSERT INTO Orders VALUES (1, 'VINET', 5, NULL, NULL, NULL)",
                      "INSERT INTO [Order Details] VALUES (1, 11, 14, 12, NULL), (1, 42, 9.8, 10, "
                      "0)" };
        // The same two days as plain dates, with times, in ISO form, as Julian day numbers and as
        // seconds since 1970. The last order has a date that cannot be read and an empty one.
        // Reading them into date boxes and writing back a uniform format would alter most of
        // these.
        QTest::newRow("dates in every stored form") << base
                + QStringList { demoOrders, demoLines,
                      "INSERT INTO Orders VALUES (1, 'VINET', 5, '1996-07-04', '1996-08-01', 1), "
                      "(2, 'VINET', 5, '1996-07-04 00:00:00', '1996-08-01 12:30:00', 2), "
                      "(3, 'VINET', 5, '1996-07-04T00:00:00.000', '1996-08-01T00:00:00', 3), "
                      "(4, 'VINET', 5, 2450268.5, 2450296.5, 4), (5, 'VINET', 5, 836438400, "
                      "838857600, 5), "
                      "(6, 'VINET', 5, 'soon', '', 6)",
                      "INSERT INTO [Order Details] VALUES (1, 11, 1, 1, 0), (2, 11, 1, 1, 0), (3, "
                      "11, 1, 1, 0), "
                      "(4, 11, 1, 1, 0), (5, 11, 1, 1, 0), (6, 11, 1, 1, 0)" };
        // The server has its own schema statements, so the three table definitions in the base
        // list are skipped and just its inserts are used.
        QTest::newRow("exact numbers, times and nulls postgresql") << Demo::serverSchemaStatements()
                + base.mid(3)
                + QStringList { "INSERT INTO Orders VALUES (1, 'VINET', 5, '1996-07-04', "
                                "'1996-08-01 12:30:00', 32.379999999999995), "
                                "(2, 'VINET', 5, NULL, NULL, NULL)",
                      "INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, "
                      "Discount) VALUES (1, 11, 1.0 / 3, 12, 0.12345), "
                      "(1, 42, 9.80, 10, 0.3333333), (2, 11, 0.1, 3, 0.050000000745058060)" };
    }
    void unchangedSaveLeavesEveryStoredValue()
    {
        QFETCH(QStringList, statements);
        db = std::make_unique<TestDatabase>(TestDatabase::Empty, Test::tagEngine());
        for (const QString &statement : statements)
            db->exec(statement);
        // Taken before the window opens, so a change made by merely loading the database would be
        // found as well.
        const QStringList before = storedContent();
        const QByteArray dumpBefore = dumpOf(db->path());
        openWindow();
        editAndSaveEveryOrder();
        // No message may appear for values the window cannot interpret, since the user did not
        // touch them.
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(storedContent(), before);
        QCOMPARE(dumpOf(db->path()), dumpBefore);
    }

    // The same on whole databases as they are met: a copy of the Access order database made by
    // the importer, and a generated one, as a SQLite file and on the server.
    void unchangedSaveLeavesWholeDatabases_data()
    {
        // The command is a program followed by its options and ends with the option that names the
        // target. The test appends the database's path to it.
        QTest::addColumn<QStringList>("command");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("converted Access database %s", Test::engineName(engine))
                << QStringList { QStringLiteral(IMPORT_TOOL), QStringLiteral("--from"),
                       QStringLiteral(ACCESS_ORDER_DATABASE), QStringLiteral("--to") };
            QTest::addRow("generated database %s", Test::engineName(engine))
                << QStringList { QStringLiteral(GENDB_TOOL), QStringLiteral("--output") };
        }
    }
    void unchangedSaveLeavesWholeDatabases()
    {
        QFETCH(QStringList, command);
        // The source database is optional on a test machine. Just the rows that need it are
        // skipped.
        if (command.contains(QStringLiteral(ACCESS_ORDER_DATABASE))
            && !QFile::exists(QStringLiteral(ACCESS_ORDER_DATABASE)))
            QSKIP("The Access order database is not there.");
        db = std::make_unique<TestDatabase>(TestDatabase::Empty, Test::tagEngine());
        if (db->engine() == Engine::Sqlite) {
            // The tool has to create the file itself, so the empty one of the fixture is closed
            // and removed first. A server database is filled where it is.
            db->close();
            QFile::remove(db->path());
        }
        QProcess tool;
        // Both arguments work on the same list and start() takes it by reference. Whichever is
        // evaluated first, the program's name is off the list and the path is at its end when the
        // process starts.
        tool.start(command.takeFirst(), command << db->path());
        QVERIFY(tool.waitForFinished(120000));
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
            tool.readAllStandardError().constData());
        const QStringList before = storedContent();
        const QByteArray dumpBefore = dumpOf(db->path());
        openWindow();
        // Guards the walk below: over an almost empty database it would pass without having tested
        // anything.
        QVERIFY(w->orderCount() >= 830);
        editAndSaveEveryOrder();
        // Orders without lines tell so when they are shown; nothing else is said.
        QStringList said = ui->messageTexts();
        // Walking through the orders brings up this text once for each one without lines, and the
        // number of those depends on the data.
        said.removeAll(QStringLiteral("Empty Order, use [Edit] to edit this order."));
        QCOMPARE(said, QStringList());
        QCOMPARE(storedContent(), before);
        QCOMPARE(dumpOf(db->path()), dumpBefore);
    }

    // A typed value is stored as the user sees it; the values of the line the user did not
    // touch stay as stored.
    void typedValuesAreStoredAsSeen_data() { Test::addEngineRows(); }
    void typedValuesAreStoredAsSeen()
    {
        createDatabase(Refusal::None);
        // Values that would lose digits in the grid's texts, placed in a line the test does not
        // touch. They have to be set before the window loads them.
        db->exec(
            QStringLiteral("UPDATE [Order Details] SET UnitPrice = 1.0 / 3, Discount = 0.3333333 "
                           "WHERE OrderID = 1 AND ProductID = 42"));
        openWindow(); // the window loads the stored values
        clickButton(w->cmdLast);
        clickButton(w->cmdEdit);
        // 12.345 percent must be stored as the fraction 0.12345 exactly, and the comparison in the
        // query fails for a neighbouring value left by rounding.
        typeCell(1, 6, QStringLiteral("12.345"));
        typeCell(1, 4, QStringLiteral("2.5"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        // The price column is numeric on the server and real in SQLite. The typed 2.5 has to take
        // on the column's type and not arrive as text.
        const bool server = db->engine() == Engine::PostgreSQL;
        QCOMPARE(db->rows(u"SELECT "
                     + QString(server ? "pg_typeof(UnitPrice)::text" : "typeof(UnitPrice)")
                     + u", CAST(UnitPrice AS text), CASE WHEN Discount = 0.12345 THEN 1 ELSE 0 END "
                       "FROM [Order Details] WHERE OrderID = 1 AND ProductID = 11"),
            QStringList { server ? "numeric|2.5|1" : "real|2.5|1" });
        // The line of 42 was not edited, so it must still equal 1.0 / 3 and 0.3333333 as the
        // database itself computes them.
        QCOMPARE(db->rows(QStringLiteral(
                     "SELECT CASE WHEN UnitPrice = 1.0 / 3 AND Discount = 0.3333333 THEN 1 ELSE 0 "
                     "END FROM [Order Details] WHERE OrderID = 1 AND ProductID = 42")),
            QStringList { "1" });
    }

    // The save touches only the lines the editor loaded: a line whose product is not in
    // Products (hidden by the lines query) stays, also when the lines are changed and removed.
    void linesTheWindowDidNotShowStay_data() { Test::addEngineRows(); }
    void linesTheWindowDidNotShowStay()
    {
        createDatabase(Refusal::None);
        // No product 999 exists. The window's query joins the products and drops such a line, so
        // the editor never learns of it.
        db->addLine(1, 999, 1.25, 2);
        openWindow();
        clickButton(w->cmdLast); // order 1: lines 11, 42, 72 shown, 999 hidden
        QCOMPARE(w->lineGridModel->rowCount(), 3);
        clickButton(w->cmdEdit);
        // Row 2 is changed before row 1 is deleted, because the deletion moves the rows up.
        typeCell(2, 5, QStringLiteral("7"));
        click(1, 2);
        ui->messageAnswers = { MessageAnswer::Yes };
        clickButton(w->cmdDelRow);
        clickButton(w->cmdUpdate);
        QVERIFY(inBrowseMode(w));
        // Replacing the lines by deleting everything under order 1 would have lost the last entry.
        // Just the loaded line of 11 is gone.
        QCOMPARE(db->linesOf(1), (QStringList { "42|9.8|7|0", "72|34.8|5|0", "999|1.25|2|0" }));
    }

    // Keys stored with another type than their column declares relate as the join relates
    // them: the window shows the order's lines, and a save keeps them.
    void ordersWithKeysOfAnotherTypeKeepTheirLines()
    {
        // Orders keeps its key as text while the lines keep theirs as an integer. SQLite converts
        // the text when it compares the two columns, so '10248' and 10248 match in the join. Code
        // that compares the values itself has to match them in the same way.
        db = std::make_unique<TestDatabase>(TestDatabase::Empty);
        for (const char *sql : { "CREATE TABLE Customers (CustomerID TEXT PRIMARY KEY, CompanyName "
                                 "TEXT, City TEXT, Phone TEXT)",
                 "CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY, FirstName TEXT, LastName "
                 "TEXT)",
                 "CREATE TABLE Products (ProductID INTEGER PRIMARY KEY, ProductName TEXT)",
                 "CREATE TABLE Orders (OrderID TEXT PRIMARY KEY, CustomerID TEXT, EmployeeID "
                 "INTEGER, "
                 "OrderDate TEXT, RequiredDate TEXT, Freight REAL)",
                 "CREATE TABLE [Order Details] (OrderID INTEGER, ProductID INTEGER, UnitPrice "
                 "REAL, Quantity INTEGER, "
                 "Discount REAL)",
                 "INSERT INTO Customers VALUES ('VINET', 'Vins et alcools Chevalier', 'Reims', "
                 "'26.47.15.10')",
                 "INSERT INTO Employees VALUES (5, 'Steven', 'Buchanan')",
                 "INSERT INTO Products VALUES (11, 'Queso Cabrales'), (42, 'Singaporean Hokkien "
                 "Fried Mee')",
                 "INSERT INTO Orders VALUES ('10248', 'VINET', 5, '1996-07-04', '1996-08-01', "
                 "32.38)",
                 "INSERT INTO [Order Details] VALUES (10248, 11, 14, 12, 0), (10248, 42, 9.8, 10, "
                 "0)" })
            db->exec(QString::fromLatin1(sql));
        openWindow();
        QCOMPARE(w->lineGridModel->rowCount(), 2);
        // 12 times 14 is 168, and 10 times 9.8 is 98.
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("266"));
        clickButton(w->cmdEdit);
        typeCell(2, 5, QStringLiteral("20"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(db->linesOf(10248), (QStringList { "11|14|12|0", "42|9.8|20|0" }));
        // The lines still belong to the order after the save, so they were written under a key
        // that the join accepts.
        QCOMPARE(w->lineGridModel->rowCount(), 2);
    }

    // A save refused because the disk is full, or because another program holds the file,
    // keeps the window in its mode with everything typed; once the cause is gone, Save writes.
    void refusedSaveCanBeSavedAgain_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        const QString inUse
            = QStringLiteral("The database is in use by another program. "
                             "Try again when that program has finished its change.");
        // The disk full: the component's words (the edition's, read in the test) and the engine's.
        QTest::newRow("add: disk full") << "full" << true << ""
                                        << "database or disk is full";
        QTest::newRow("edit: disk full") << "full" << false << ""
                                         << "database or disk is full";
        QTest::newRow("add: locked by another program")
            << "locked" << true << inUse << "database is locked";
        QTest::newRow("edit: locked by another program")
            << "locked" << false << inUse << "database is locked";
        // A backup tool's or another program's long write: reading waits too.
        QTest::newRow("add: locked exclusively by another program")
            << "exclusive" << true << inUse << "database is locked";
        QTest::newRow("edit: locked exclusively by another program")
            << "exclusive" << false << inUse << "database is locked";
    }
    void refusedSaveCanBeSavedAgain()
    {
        QFETCH(QString, cause);
        QFETCH(bool, adding);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        createDatabase(Refusal::None);
        QProcess other;
        if (cause == u"full") {
            // The last pages of the orders and of the lines filled up with rows the window
            // does not show (no such customer, no such product) until no page more is allowed:
            // the next order or line needs a page.
            const int pages = db->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            db->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 20));
            QSqlQuery fill(db->db());
            db->exec(QStringLiteral("PRAGMA synchronous = OFF"));
            while (fill.exec(
                QStringLiteral("INSERT INTO Orders (CustomerID, EmployeeID) VALUES ('NONE', 1)")))
                ;
            while (fill.exec(
                QStringLiteral("INSERT INTO [Order Details] VALUES (900000, 999, 1, 1, 0)")))
                ;
        }
        openWindow();
        clickButton(w->cmdLast); // order 1
        const QStringList orders = db->orders(), lines = db->lines();
        if (cause == u"full") {
            const int pages = db->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            ProcessState().Connection->execute(
                QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        } else {
            ProcessState().Connection->setBusyTimeout(100);
        }
        // Another program that holds the database locked: from now on (a write lock), or once
        // the invoice is typed (an exclusive lock, which the reading of the lists would meet).
        const auto holdLock = [&] {
            startOtherProgram(other,
                { cause == u"exclusive" ? QStringLiteral("--hold-exclusive")
                                        : QStringLiteral("--hold-write"),
                    db->path(), QStringLiteral("2500") });
            QVERIFY(other.waitForReadyRead(10000));
            QCOMPARE(other.readLine().trimmed(), QByteArray("holding"));
        };
        if (cause == u"locked")
            holdLock();
        clickButton(adding ? w->cmdAdd : w->cmdEdit);
        if (!adding)
            typeCell(
                3, 5, QStringLiteral("5")); // the last line as it was, and a blank row below it
        enterLine(
            adding ? 1 : 4, 1, QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("10"));
        if (cause == u"exclusive")
            holdLock();
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.first().request.text,
            (text.isEmpty() ? StorageEdition::diskFullText() : text) + u'\n'
                + StorageEdition::nothingSavedText());
        QCOMPARE(ui->messages.first().request.detail, detail);
        QCOMPARE(db->orders(), orders);
        QCOMPARE(db->lines(), lines);
        QVERIFY(adding ? w->isAdding() : w->isEditing());
        QCOMPARE(grid()->textMatrix(adding ? 1 : 4, 4), QStringLiteral("2.5"));

        if (cause == u"full")
            ProcessState().Connection->execute(
                QStringLiteral("PRAGMA max_page_count = 1073741823"));
        else
            QVERIFY(other.waitForFinished(10000));
        ui->messages.clear();
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QVERIFY(inBrowseMode(w));
        const int order
            = adding ? db->scalar(QStringLiteral("SELECT max(OrderID) FROM Orders")).toInt() : 1;
        QCOMPARE(db->linesOf(order).last(), QStringLiteral("72|2.5|3|0.1"));
    }

    // The server ends the window's session (an administrator's command, as a restart does)
    // while an invoice is edited or added, in the middle of its save, or while the window
    // browses. The typed work stays; a save that met the end says that the connection was
    // lost and that nothing was saved, never the compatibility message; the next action opens
    // the connection again by itself, on the same database, and the save then stores the
    // invoice. While the server still refuses connections, an action says so and changes
    // nothing.
    void lostServerConnectionKeepsTheWork_data()
    {
        QTest::addColumn<QString>("during"); // edit, add, browse
        QTest::addColumn<bool>("midSave"); // the session ends in the middle of the save
        QTest::addColumn<bool>("stillAway"); // then no connection is allowed for a while
        for (const char *during : { "edit", "add" }) {
            const QString d = QString::fromLatin1(during);
            QTest::addRow("%s, ended during the save postgresql", during) << d << true << false;
            QTest::addRow("%s, ended while typing postgresql", during) << d << false << false;
            QTest::addRow("%s, ended while typing, still away postgresql", during)
                << d << false << true;
        }
        QTest::newRow("browse postgresql") << "browse" << false << false;
        QTest::newRow("browse, still away postgresql") << "browse" << false << true;
    }
    void lostServerConnectionKeepsTheWork()
    {
        QFETCH(QString, during);
        QFETCH(bool, midSave);
        QFETCH(bool, stillAway);
        open();
        const QString database = db->scalar(QStringLiteral("SELECT current_database()")).toString();
        // The first sentence of a text with the server's name in it, up to the name.
        const auto lead
            = [](const QString &sentence) { return sentence.section(QStringLiteral("%1"), 0, 0); };
        const auto verifyStillAway = [&] {
            QCOMPARE(ui->messages.size(), 1);
            const QString text = ui->messages[0].request.text;
            QVERIFY2(text.startsWith(lead(StorageEdition::stillAwayText(QStringLiteral("%1"))))
                    && text.endsWith(u'\n' + StorageEdition::nothingChangedText()),
                qPrintable(text));
            ui->messages.clear();
        };
        const QStringList ordersBefore = db->orders(), linesBefore = db->lines();

        if (during == u"browse") {
            clickButton(w->cmdFirst); // order 2, then order 3
            clickButton(w->cmdNext);
            Test::endWindowSession(*db);
            if (stillAway) {
                Test::allowConnections(*db, database, false);
                clickButton(w->cmdNext);
                verifyStillAway();
                QCOMPARE(w->lblOrderID->text(), QStringLiteral("3")); // nothing moved
                Test::allowConnections(*db, database, true);
            }
            clickButton(w->cmdNext); // opens the connection again, then moves
            QCOMPARE(ui->messageTexts(), QStringList());
            QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
            QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
            QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("440"));
            clickButton(w->cmdEdit);
            typeCell(1, 5, QStringLiteral("13"));
        } else {
            const bool adding = during == u"add";
            clickButton(w->cmdLast); // order 1
            clickButton(adding ? w->cmdAdd : w->cmdEdit);
            if (adding)
                enterLine(1, 1, QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("10"));
            else
                typeCell(1, 5, QStringLiteral("13"));
            if (midSave) {
                // The server ends the session at the save's first write of a line, once.
                db->exec(QStringLiteral("CREATE SEQUENCE ends_once"));
                db->exec(QStringLiteral(
                    "CREATE FUNCTION end_session_once() RETURNS trigger LANGUAGE plpgsql AS $$ "
                    "BEGIN IF nextval('ends_once') = 1 THEN "
                    "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                    "END IF; RETURN NULL; END $$"));
                db->exec(QStringLiteral("CREATE TRIGGER ends_once BEFORE INSERT OR UPDATE OR "
                                        "DELETE ON \"Order Details\" FOR EACH STATEMENT "
                                        "EXECUTE FUNCTION end_session_once()"));
                clickButton(w->cmdUpdate);
                QCOMPARE(ui->messages.size(), 1);
                const MessageRequest lost = ui->messages[0].request;
                QVERIFY2(lost.text.startsWith(
                             lead(StorageEdition::connectionLostText(QStringLiteral("%1"))))
                        && lost.text.endsWith(u'\n' + StorageEdition::nothingSavedText()),
                    qPrintable(lost.text));
                QVERIFY(!lost.detail.isEmpty()); // the server's own words
                ui->messages.clear();
            } else {
                Test::endWindowSession(*db);
                if (stillAway) {
                    Test::allowConnections(*db, database, false);
                    clickButton(w->cmdUpdate);
                    verifyStillAway();
                }
            }
            QVERIFY(adding ? w->isAdding() : w->isEditing());
            QCOMPARE(grid()->textMatrix(1, adding ? 4 : 5),
                adding ? QStringLiteral("2.5") : QStringLiteral("13"));
            QCOMPARE(db->orders(), ordersBefore);
            QCOMPARE(db->lines(), linesBefore);
            if (stillAway)
                Test::allowConnections(*db, database, true);
            if (adding) {
                clickButton(w->cmdUpdate);
                QCOMPARE(ui->messageTexts(), QStringList());
                QVERIFY(inBrowseMode(w));
                const int order
                    = db->scalar(QStringLiteral("SELECT max(OrderID) FROM Orders")).toInt();
                QCOMPARE(db->linesOf(order), QStringList { QStringLiteral("72|2.5|3|0.1") });
                QCOMPARE(w->orderCount(), 4);
                return;
            }
        }
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts().join(u'/'), QString());
        QVERIFY(inBrowseMode(w));
        QCOMPARE(db->linesOf(1).first(), QStringLiteral("11|14|13|0"));
    }

    // The server stopped and started again while the window is open: the typed invoice is
    // kept through the first save, which says the server is away, and stored by the save
    // after its return; browsing goes on without closing the window. The rows run on a
    // server of their own, as the test run's server cannot stop under the other suites.
    void serverRestartKeepsTheWork_data()
    {
        QTest::addColumn<QString>("during"); // edit, add, browse
        for (const char *during : { "edit", "add", "browse" })
            QTest::addRow("%s postgresql", during) << QString::fromLatin1(during);
    }
    void serverRestartKeepsTheWork()
    {
        QFETCH(QString, during);
        server = std::make_unique<RestartableServer>();
        QVERIFY(server->run("start"));
        open();
        const auto lead
            = [](const QString &sentence) { return sentence.section(QStringLiteral("%1"), 0, 0); };
        const bool adding = during == u"add", browsing = during == u"browse";
        const QStringList ordersBefore = db->orders(), linesBefore = db->lines();
        if (browsing) {
            clickButton(w->cmdFirst); // order 2, then order 3
            clickButton(w->cmdNext);
        } else {
            clickButton(w->cmdLast); // order 1
            clickButton(adding ? w->cmdAdd : w->cmdEdit);
            if (adding)
                enterLine(1, 1, QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("10"));
            else
                typeCell(1, 5, QStringLiteral("13"));
        }

        QVERIFY(server->run("stop-keep"));
        QTRY_VERIFY_WITH_TIMEOUT(ProcessState().Connection->isLost(), 10000);
        clickButton(browsing ? w->cmdNext : w->cmdUpdate);
        QCOMPARE(ui->messages.size(), 1);
        const QString away = ui->messages[0].request.text;
        QVERIFY2(away.startsWith(lead(StorageEdition::stillAwayText(QStringLiteral("%1"))))
                && away.endsWith(u'\n' + StorageEdition::nothingChangedText()),
            qPrintable(away));
        ui->messages.clear();
        if (browsing) {
            QCOMPARE(w->lblOrderID->text(), QStringLiteral("3")); // nothing moved
        } else {
            QVERIFY(adding ? w->isAdding() : w->isEditing());
            QCOMPARE(grid()->textMatrix(1, adding ? 4 : 5),
                adding ? QStringLiteral("2.5") : QStringLiteral("13"));
        }

        QVERIFY(server->run("start-again"));
        QVERIFY(server->reopen(db->db()));
        QCOMPARE(db->orders(), ordersBefore);
        QCOMPARE(db->lines(), linesBefore);
        if (browsing) {
            clickButton(w->cmdNext); // opens the connection again, then moves
            QCOMPARE(ui->messageTexts(), QStringList());
            QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
            QCOMPARE(w->lblStatus->text(), recordStatus(3, 3));
            QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("440"));
            clickButton(w->cmdEdit);
            typeCell(1, 5, QStringLiteral("13"));
        }
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QVERIFY(inBrowseMode(w));
        if (adding) {
            const int order = db->scalar(QStringLiteral("SELECT max(OrderID) FROM Orders")).toInt();
            QCOMPARE(db->linesOf(order), QStringList { QStringLiteral("72|2.5|3|0.1") });
        } else {
            QCOMPARE(db->linesOf(1).first(), QStringLiteral("11|14|13|0"));
        }
        clickButton(w->cmdFirst);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        QCOMPARE(w->lblStatus->text(), recordStatus(1, adding ? 4 : 3));
    }

    // A save while another program writes waits for it (the busy timeout), and both changes
    // are kept.
    void saveWaitsForAnotherProgramsWrite_data() { Test::addEngineRows(); }
    void saveWaitsForAnotherProgramsWrite()
    {
        open();
        QProcess other;
        // One second is short enough for the window's normal busy timeout, which this test leaves
        // alone, unlike the test of the refused save.
        startOtherProgram(
            other, { QStringLiteral("--hold-write"), db->path(), QStringLiteral("1000") });
        QVERIFY(other.waitForReadyRead(10000));
        // From here on the helper holds its uncommitted change to order 2, while the window edits
        // order 1.
        QCOMPARE(other.readLine().trimmed(), QByteArray("holding"));
        clickButton(w->cmdLast);
        clickButton(w->cmdEdit);
        typeCell(1, 5, QStringLiteral("13"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QVERIFY(inBrowseMode(w));
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(db->linesOf(1).first(), QStringLiteral("11|14|13|0"));
        // The helper added 1 to a freight of 11.61. If the window had written back more than its
        // own order, this change would be lost.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT Freight FROM Orders WHERE OrderID = 2")).toDouble(),
            12.61);
    }

    // Two programs saving invoices at the same time lose none of them.
    void twoProgramsSavingAtOnceLoseNothing_data() { Test::addEngineRows(); }
    void twoProgramsSavingAtOnceLoseNothing()
    {
        createDatabase(Refusal::None);
        constexpr int saves = 100;
        QProcess other;
        // The helper runs the same saving function in another process while this one runs it here,
        // so the two compete for the database for the whole loop.
        startOtherProgram(
            other, { QStringLiteral("--save-invoices"), db->path(), QString::number(saves) });
        const int failed = saveInvoices(db->path(), saves);
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(failed, 0);
        // The exit code is the helper's count of failures. On Unix it carries 8 bits, so the
        // number of saves has to stay below 256 for a total failure not to read as success.
        QCOMPARE(other.exitCode(), 0);
        // Three standard orders and 100 from each program make 203. Each new invoice has one line,
        // which makes 206 with the six standard lines.
        QCOMPARE(db->orders().size(), 3 + 2 * saves);
        QCOMPARE(db->lines().size(), 6 + 2 * saves);
    }

public:
    // Saves new invoices one after the other, each in its own transaction, through a
    // connection of its own; returns how many saves failed.
    static int saveInvoices(const QString &path, int saves)
    {
        // Shared by the test and the helper mode of main(), which is why it is public and static.
        // It stands outside the private slots because Qt Test would otherwise run it as a test.
        // The path must lead to a database with customer VINET, employee 1 and product 11.
        Connection connection;
        connection.open(path);
        InvoiceWriter writer(connection);
        InvoiceHeader header;
        header.customerId = QStringLiteral("VINET");
        header.employeeId = 1;
        header.orderDate = header.requiredDate = QDate(2026, 12, 22);
        int failed = 0;
        for (int i = 0; i < saves; ++i) {
            // A failed save is counted and the loop goes on, so one refusal does not hide how many
            // others there would be.
            try {
                writer.insertInvoice(header, { InvoiceLine { 11, 1, 1, 0 } });
            } catch (const Failure &) {
                ++failed;
            }
        }
        return failed;
    }

private Q_SLOTS:
    // The product list is a list to choose from: no key changes its text to anything but a
    // product of the list.
    void productListTextIsOnlyChosen_data() { Test::addEngineRows(); }
    void productListTextIsOnlyChosen()
    {
        open();
        clickButton(w->cmdLast);
        clickButton(w->cmdEdit);
        // The list opens on the product of the row, here 42.
        click(2, 3); // Singaporean Hokkien Fried Mee
        QVERIFY(w->cmbProducts->isVisible());
        // Part of a product's name: pasted into an editable box it would leave a text that names
        // no product.
        QApplication::clipboard()->setText(QStringLiteral("ngaporean"));
        // Home moves to another product, and the other keys would delete characters if the text
        // could be edited.
        for (int k : { Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Backspace })
            key(k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!w->cmbProducts->isEditable());
        QVERIFY(w->cmbProducts->findText(w->cmbProducts->currentText()) >= 0);
        // Escape takes back the move made by Home, so the row holds its old number and name again
        // and the save below finds nothing changed.
        key(Qt::Key_Escape);
        QCOMPARE(grid()->textMatrix(2, 3), kMee);
        QCOMPARE(grid()->textMatrix(2, 2), QStringLiteral("42"));
        ui->messages.clear();
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(db->linesOf(1), (QStringList { "11|14|12|0", "42|9.8|10|0", "72|34.8|5|0" }));
    }

    // Escape in the product list puts back the row's product number and name, also after
    // another product was chosen and looked up.
    void escapeInTheProductListRestoresTheProduct_data() { Test::addEngineRows(); }
    void escapeInTheProductListRestoresTheProduct()
    {
        open();
        clickButton(w->cmdLast);
        clickButton(w->cmdEdit);
        click(1, 3); // Queso Cabrales, 11
        w->cmbProducts->setCurrentIndex(w->cmbProducts->findText(kMozzarella));
        // Setting the index from code does not emit activated(), which Qt keeps for choices by the
        // user. It is emitted by hand to start the lookup that puts 72 into the product number.
        Q_EMIT w->cmbProducts->activated(w->cmbProducts->currentIndex());
        QCOMPARE(grid()->textMatrix(1, 2), QStringLiteral("72"));
        // By now the number in the grid has already changed, so Escape has to restore both cells
        // and not just close the list.
        key(Qt::Key_Escape);
        QCOMPARE(grid()->textMatrix(1, 2), QStringLiteral("11"));
        QCOMPARE(grid()->textMatrix(1, 3), kQueso);
        clickButton(w->cmdUpdate);
        QCOMPARE(db->linesOf(1).first(), QStringLiteral("11|14|12|0"));
    }

    // Pasting into the cell editor and the freight box obeys the rules of typing.
    void pasteObeysTheTypingRules_data()
    {
        // Column 0 stands for the freight box, which is outside the grid. The last column is the
        // text after pasting into an emptied box.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma in the unit price") << 4 << "1,5"
                                                 << "";
        // A paste is taken or refused as a whole: "7x" leaves the box empty and does not shrink to
        // 7, whereas typing drops single characters and keeps the rest.
        QTest::newRow("letter in the quantity") << 5 << "7x"
                                                << "";
        // The quantity is a whole number, so a text that would be fine as a price is refused here.
        QTest::newRow("point in the quantity") << 5 << "7.5"
                                               << "";
        QTest::newRow("second percent in the discount") << 6 << "5%%"
                                                        << "";
        QTest::newRow("a price") << 4 << "12.5"
                                 << "12.5";
        QTest::newRow("a discount") << 6 << "12.345%"
                                    << "12.345%";
        QTest::newRow("comma in the freight") << 0 << "1,5"
                                              << "";
        QTest::newRow("letter in the freight") << 0 << "7x"
                                               << "";
        QTest::newRow("a freight") << 0 << "7.25"
                                   << "7.25";
    }
    void pasteObeysTheTypingRules()
    {
        QFETCH(int, col);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        open();
        clickButton(w->cmdAdd);
        pickProduct(1, 0);
        QLineEdit *box = w->txtFreight;
        if (col > 0) {
            click(1, col);
            box = w->txtCell;
        } else {
            box->setFocus();
        }
        QVERIFY(box->hasFocus());
        // Emptied first, so that a refused paste is recognised by an empty box and the old content
        // cannot interfere with the rules.
        box->clear();
        QApplication::clipboard()->setText(pasted);
        box->paste();
        QCOMPARE(box->text(), text);
    }

    // An empty or unreadable stored date shows empty, and a save keeps it as stored. The
    // server's dates are typed: there an empty one is NULL and none is unreadable.
    void emptyDatesStayEmpty_data()
    {
        // The first column is written into the statement as it stands, which allows both a quoted
        // text and the word NULL. The second lists the order date, 1 for a required date that is
        // still NULL, and the freight.
        QTest::addColumn<QString>("orderDate");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unreadable and NULL sqlite") << "'soon'"
                                                    << "soon|1|32.381";
        QTest::newRow("NULL postgresql") << "NULL"
                                         << "|1|32.381";
    }
    void emptyDatesStayEmpty()
    {
        QFETCH(QString, orderDate);
        QFETCH(QString, stored);
        createDatabase(Refusal::None);
        db->exec(u"UPDATE Orders SET OrderDate = " + orderDate
            + u", RequiredDate = NULL WHERE OrderID = 1");
        openWindow();
        clickButton(w->cmdLast);
        QCOMPARE(w->lblOrderDate->text(), QString());
        QCOMPARE(w->lblRequiredDate->text(), QString());
        clickButton(w->cmdEdit);
        // The date box shows a single space for no date, so its text must not be compared with an
        // empty one.
        QCOMPARE(w->OrdDate->text(), QStringLiteral(" "));
        w->txtFreight->setFocus();
        // Setting the focus from code does not select the content, so the 1 is added behind 32.38
        // and gives the 32.381 expected in the database. This makes the save write the header
        // while the dates stay untouched.
        type(QStringLiteral("1"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(db->rows(QStringLiteral(
                     "SELECT OrderDate, CASE WHEN RequiredDate IS NULL THEN 1 ELSE 0 END, "
                     "CAST(Freight AS text) FROM Orders WHERE OrderID = 1")),
            QStringList { stored });
    }

    // A number typed beyond the range of its value is refused by the save with a message, and
    // the window stays in edit mode with what was typed; the totals show none meanwhile.
    void numbersBeyondTheirRangeAreRefused_data()
    {
        // Column 0 again means the freight box. Its message names no line, while a cell's message
        // ends with the line number.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("freight beyond a double") << 0 << QString(400, u'9') << "Overflow";
        QTest::newRow("unit price beyond a double")
            << 4 << QString(400, u'9') << "Overflow\r\nin line # 1";
        // A number with 15 zeros is no problem for a double, so this row reaches the limit of the
        // line amount and not that of the number itself.
        QTest::newRow("amount beyond the currency range") << 4 << "1000000000000000"
                                                          << "Overflow\r\nin line # 1";
        // Twenty nines are more than even an unsigned 64-bit integer can hold.
        QTest::newRow("quantity beyond a whole number") << 5 << "99999999999999999999"
                                                        << "Overflow\r\nin line # 1";
    }
    void numbersBeyondTheirRangeAreRefused()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open();
        clickButton(w->cmdLast);
        const QStringList orders = db->orders(), lines = db->lines();
        clickButton(w->cmdEdit);
        if (col == 0) {
            w->txtFreight->setFocus();
            // Replaces the stored freight, since typing would otherwise continue behind it.
            w->txtFreight->selectAll();
            type(typed);
            QCOMPARE(w->txtFreight->text(), typed);
            // A total that cannot be computed is shown as empty, so the user does not see a stale
            // or wrong sum while the text is still there.
            QCOMPARE(w->lblTotal->text(), QString());
        } else {
            typeCell(1, col, typed);
            click(1, 2); // leaving the cell
            QCOMPARE(grid()->textMatrix(1, col), typed);
            QCOMPARE(w->lblSUbtotal->text(), QString());
        }
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList { message });
        QVERIFY(w->isEditing());
        QCOMPARE(col == 0 ? w->txtFreight->text() : grid()->textMatrix(1, col), typed);
        // The user is taken to the value that caused the refusal, either the freight box or the
        // column of the cell.
        if (col == 0)
            QVERIFY(w->txtFreight->hasFocus());
        else
            QCOMPARE(grid()->col(), col);
        QCOMPARE(db->orders(), orders);
        QCOMPARE(db->lines(), lines);
    }

    // The quantity is whole: the point is refused in its column, so a fractional quantity a
    // line holds from elsewhere stays as stored until the user replaces it by a whole number.
    void fractionalQuantityStaysUntilReplaced()
    {
        createDatabase(Refusal::None);
        // Two lines get the fraction: one will be replaced by the user, the other just opened and
        // closed.
        db->exec(QStringLiteral("UPDATE [Order Details] SET Quantity = 2.5 WHERE OrderID = 1 AND "
                                "ProductID IN (11, 42)"));
        openWindow();
        clickButton(w->cmdLast); // order 1
        clickButton(w->cmdEdit);
        QCOMPARE(grid()->textMatrix(1, 5), QStringLiteral("2.5"));
        click(1, 5);
        QCOMPARE(w->txtCell->text(), QStringLiteral("2.5"));
        key(Qt::Key_End);
        // A digit is accepted even behind a fraction that is already there, giving 2.53, and
        // Backspace takes it away again. Had the digit been refused, Backspace would have removed
        // the 5 and left "2.".
        type(QStringLiteral("3"));
        key(Qt::Key_Backspace);
        QCOMPARE(w->txtCell->text(), QStringLiteral("2.5"));
        w->txtCell->selectAll();
        type(QStringLiteral("3"));
        key(Qt::Key_Return);
        QCOMPARE(grid()->textMatrix(1, 5), QStringLiteral("3"));
        click(2, 5);
        // Leaving the cell without a change must not run the old text through the whole-number
        // rule.
        key(Qt::Key_Return); // opened and closed unchanged
        QCOMPARE(grid()->textMatrix(2, 5), QStringLiteral("2.5"));
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(), QStringList());
        // The types show which lines were rewritten: the typed 3 is an integer, while the
        // untouched 2.5 is still a real.
        QCOMPARE(db->rows(QStringLiteral("SELECT ProductID, typeof(Quantity), Quantity FROM "
                                         "[Order Details] WHERE OrderID = 1 ORDER BY rowid")),
            (QStringList { "11|integer|3", "42|real|2.5", "72|integer|5" }));
    }

    // Line amounts halfway between two cents show the even cent in the browse grid, the exact
    // amount in the line editor, whose subtotal is the sum of its column; the totals keep the
    // four decimals.
    void amountsHalfwayBetweenCentsGoToTheEvenCent_data() { Test::addEngineRows(); }
    void amountsHalfwayBetweenCentsGoToTheEvenCent()
    {
        createDatabase(Refusal::None);
        db->exec(QStringLiteral("UPDATE [Order Details] SET UnitPrice = 10.125, Quantity = 1, "
                                "Discount = 0 WHERE OrderID = 2"));
        db->addLine(2, 11, 10.135, 1);
        openWindow(); // order 2 shown
        QCOMPARE(w->browseLineTexts(0).value(6), QStringLiteral("10.12"));
        QCOMPARE(w->browseLineTexts(1).value(6), QStringLiteral("10.14"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("20.26"));
        clickButton(w->cmdEdit);
        QCOMPARE(grid()->textMatrix(1, 7), QStringLiteral(" 10.125"));
        QCOMPARE(grid()->textMatrix(2, 7), QStringLiteral(" 10.135"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("20.26"));
        typeCell(1, 5, QStringLiteral("3")); // 30.375
        click(1, 2);
        QCOMPARE(grid()->textMatrix(1, 7), QStringLiteral(" 30.375"));
        QCOMPARE(grid()->textMatrix(2, 7), QStringLiteral(" 10.135"));
        typeCell(2, 5, QStringLiteral("3")); // 30.405
        click(1, 2);
        QCOMPARE(grid()->textMatrix(1, 7), QStringLiteral(" 30.375"));
        QCOMPARE(grid()->textMatrix(2, 7), QStringLiteral(" 30.405"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("60.78"));
        clickButton(w->cmdUpdate);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->browseLineTexts(0).value(6), QStringLiteral("30.38"));
        QCOMPARE(w->browseLineTexts(1).value(6), QStringLiteral("30.4"));
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("60.78"));
    }

    // A host that ends while the orders window is open ends normally.
    void hostEndingWithTheWindowOpen_data()
    {
        QTest::addColumn<QString>("ending");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            QTest::addRow("returns from main %s", Test::engineName(engine)) << "return";
            QTest::addRow("calls exit %s", Test::engineName(engine)) << "exit";
        }
    }
    void hostEndingWithTheWindowOpen()
    {
        QFETCH(QString, ending);
        createDatabase(Refusal::None);
        // The host process opens the database itself, so the fixture lets go of it first.
        db->close();
        QProcess host;
        startOtherProgram(host, { QStringLiteral("--host-ends"), db->path(), ending });
        QVERIFY(host.waitForFinished(30000));
        // Tells a crash during shutdown from a normal end, which the exit code alone would not do.
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        // Proves that the window really was open when the host ended, so the test cannot pass on a
        // host that gave up early.
        QCOMPARE(host.readAllStandardOutput().trimmed(), QByteArray("window open"));
    }

    void rightClickOffersTheMenu()
    {
        open();
        clickButton(w->cmdEdit);
        click(1, 4, Qt::RightButton);
        // Checks repeatedly while events are processed, since the menu does not have to be visible
        // the moment the click returns.
        QTRY_VERIFY(w->mnuInvoice->isVisible());
        w->mnuCancel->trigger();
        // Triggering an action from code does not close the menu it belongs to, so this is done by
        // hand.
        w->mnuInvoice->close();
        QVERIFY(inBrowseMode(w));
    }
};

// The other programs the tests start: this program run with the arguments below.
//   --hold-write PATH MS      takes the database's write lock, changes order 2, says "holding",
//                             keeps the lock MS milliseconds, then commits
//   --hold-exclusive PATH MS  holds the database's exclusive lock (no one reads or writes)
//                             MS milliseconds, changing nothing, as a backup tool does
//   --save-invoices PATH N    saves N new invoices; the exit code counts the failed saves
//   --host-ends PATH HOW      a host with the orders window open over PATH that ends by
//                             returning from main (HOW "return") or by calling exit ("exit")
int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"--hold-write" && argc == 4) {
        QCoreApplication app(argc, argv);
        Connection connection;
        connection.open(QString::fromLocal8Bit(argv[2]));
        connection.beginTransaction();
        connection.execute(QStringLiteral(
            "UPDATE \"Orders\" SET \"Freight\" = \"Freight\" + 1 WHERE \"OrderID\" = 2"));
        std::fputs("holding\n", stdout);
        std::fflush(stdout);
        QThread::msleep(std::strtoul(argv[3], nullptr, 10));
        connection.commitTransaction();
        return 0;
    }
    if (mode == u"--hold-exclusive" && argc == 4) {
        QCoreApplication app(argc, argv);
        Connection connection;
        connection.open(QString::fromLocal8Bit(argv[2]));
        connection.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        std::fputs("holding\n", stdout);
        std::fflush(stdout);
        QThread::msleep(std::strtoul(argv[3], nullptr, 10));
        connection.execute(QStringLiteral("COMMIT"));
        return 0;
    }
    if (mode == u"--save-invoices" && argc == 4) {
        QCoreApplication app(argc, argv);
        return tst_InvoiceEditing::saveInvoices(
            QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (mode == u"--host-ends" && argc == 4) {
        QApplication app(argc, argv);
        Test::ScriptedInteraction ui;
        OrdersWindowAccess window = Test::openOrdersWindow(QString::fromLocal8Bit(argv[2]));
        if (!window || isTrue(ProcessState().LoadFailed))
            return 2;
        QCoreApplication::processEvents();
        std::fputs("window open\n", stdout);
        std::fflush(stdout);
        if (qstrcmp(argv[3], "exit") == 0)
            std::exit(0);
        return 0;
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_InvoiceEditing test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_invoiceediting.moc"
