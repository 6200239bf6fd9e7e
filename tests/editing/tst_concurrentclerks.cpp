#include "editions/edition.h"
#include "editions/frmorders_edition.h"
#include "orders/editedinvoice.h"
#include "orders/flexgrid.h"
#include "orders/frmorders.h"
#include "orders/invoicewriter.h"
#include "orders/linegridmodel.h"
#include "orders/ordersentry.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "state/processstate.h"
#include "tests/support/enginerows.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <barrier>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Brellin;
using Brellin::Test::clickButton;
using Brellin::Test::Engine;
using Brellin::Test::inBrowseMode;
using Brellin::Test::ScriptedInteraction;
using Brellin::Test::TestDatabase;

namespace {

// The database the other programs of the tests work on: handed over in the environment, so
// that a server password never stands on a command line.
const char kDatabaseVariable[] = "BRELLIN_CLERK_DATABASE";

// An order as a clerk's window loads it: as the browse set reads it.
EditedInvoice loadOrder(Connection &connection, int orderId)
{
    Recordset order;
    order.open(connection, connection.dialect().browseRowsCommand({ orderId }));
    if (!order.hasCurrent())
        throw Failure(QStringLiteral("The order is not in the database."));
    return EditedInvoice::stored(order);
}

// A clerk's edit: a freight of their own and a quantity of their own on the first line.
void edit(EditedInvoice &invoice, double freight, qlonglong quantity)
{
    invoice.header.freight.setTyped(QString::number(freight), freight);
    invoice.lines[0].quantity.setTyped(QString::number(quantity), quantity);
}

// What one clerk's write came to.
enum class Outcome { Written, Changed, Deleted, Failed };

const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Written:
        return "written";
    case Outcome::Changed:
        return "refused: changed by another user";
    case Outcome::Deleted:
        return "refused: deleted by another user";
    case Outcome::Failed:
        return "failed";
    }
    return "";
}

// One clerk of a race: edits (with their freight and quantity) or deletes an order.
struct Clerk {
    bool deletes = false;
    double freight = 0.0;
    qlonglong quantity = 0;
    Outcome outcome = Outcome::Failed;
    QString failure;
};

// Writes the loaded invoice as the clerk does and says what came of it.
Outcome write(Connection &connection, EditedInvoice invoice, Clerk &clerk)
{
    try {
        InvoiceWriter writer(connection);
        if (clerk.deletes) {
            writer.deleteInvoice(invoice);
        } else {
            edit(invoice, clerk.freight, clerk.quantity);
            writer.updateInvoice(invoice);
        }
        return Outcome::Written;
    } catch (const InvoiceConflict &conflict) {
        return conflict.kind() == InvoiceConflict::Kind::Deleted ? Outcome::Deleted
                                                                 : Outcome::Changed;
    } catch (const Failure &failure) {
        clerk.failure = failure.description() + u' ' + failure.detail();
        return Outcome::Failed;
    }
}

// Two clerks on threads of their own, each with a connection of their own: both load the
// order, and once both have it, both write it at the same moment.
void race(const QString &path, int orderId, Clerk &first, Clerk &second)
{
    std::barrier loaded(2);
    const auto work = [&](Clerk &clerk) {
        Connection connection;
        EditedInvoice invoice;
        try {
            connection.open(path);
            invoice = loadOrder(connection, orderId);
        } catch (const Failure &failure) {
            clerk.failure = failure.description();
        }
        loaded.arrive_and_wait();
        if (clerk.failure.isEmpty())
            clerk.outcome = write(connection, invoice, clerk);
    };
    std::thread a(work, std::ref(first));
    std::thread b(work, std::ref(second));
    a.join();
    b.join();
}

// The other programs of the tests: this program, run with the arguments below over the
// database the environment names. Returns the exit code.
//   --add N              says "ready", waits for a line on its input, then saves N new
//                        invoices, saying each one's number; the exit code counts the failures
//   --clerk change|delete ORDER
//                        loads the order as a clerk's window does, then changes its freight
//                        to 99.5 or deletes it; exit code 0 when that was written
//   --hold-save ORDER MS begins a save of the order as the writer does (its row locked),
//                        changes its freight to 77.25, says "holding", waits MS milliseconds
//                        and commits
int otherProgram(const QStringList &arguments)
{
    Connection connection;
    connection.open(qEnvironmentVariable(kDatabaseVariable));
    const QString mode = arguments.value(1);
    if (mode == u"--add") {
        InvoiceWriter writer(connection);
        InvoiceHeader header;
        header.customerId = QStringLiteral("VINET");
        header.employeeId = 1;
        header.orderDate = header.requiredDate = QDate(2026, 12, 22);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 100;
        int failed = 0;
        for (int i = 0, n = arguments.value(2).toInt(); i < n; ++i) {
            try {
                const OrderNumber id
                    = writer.insertInvoice(header, { InvoiceLine { 11, 1, 1, 0 } });
                std::printf("%d\n", int(id));
            } catch (const Failure &) {
                ++failed;
            }
        }
        std::fflush(stdout);
        return failed;
    }
    if (mode == u"--clerk") {
        try {
            EditedInvoice invoice = loadOrder(connection, arguments.value(3).toInt());
            if (arguments.value(2) == u"delete") {
                InvoiceWriter(connection).deleteInvoice(invoice);
            } else {
                invoice.header.freight.setTyped(QStringLiteral("99.5"), 99.5);
                InvoiceWriter(connection).updateInvoice(invoice);
            }
            return 0;
        } catch (const Failure &failure) {
            std::fprintf(stderr, "%s\n", failure.what());
            return 1;
        }
    }
    if (mode == u"--hold-save") {
        const int orderId = arguments.value(2).toInt();
        const SqlDialect &dialect = connection.dialect();
        Transaction transaction(connection);
        Recordset locked;
        locked.open(connection, dialect.lockOrderStatement(), { orderId });
        connection.execute(
            dialect.updateOrderColumnsStatement({ QStringLiteral("Freight") }), { 77.25, orderId });
        std::fputs("holding\n", stdout);
        std::fflush(stdout);
        QThread::msleep(arguments.value(3).toULong());
        transaction.commit();
        return 0;
    }
    return 2;
}

// Starts this program as another program on the database.
void startOtherProgram(QProcess &other, const QString &database, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDatabaseVariable), database);
    other.setProcessEnvironment(environment);
    other.start(QCoreApplication::applicationFilePath(), arguments);
}

} // namespace

// Several clerks working on one database at once, each through a connection of their own
// (a thread of their own or another program), on a SQLite file and on the test run's
// PostgreSQL server: new invoices get distinct numbers from the database, and a save or a
// deletion of an invoice that another user changed or deleted since it was loaded writes
// nothing and is told, in the writer and in the orders window of both editions.
//
// The standard rows: order 1 (VINET, lines 11, 42, 72), the last one of the browse order.
class tst_ConcurrentClerks : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<TestDatabase> db;
    OrdersWindowAccess w;

    void createDatabase(Engine engine)
    {
        db = std::make_unique<TestDatabase>(TestDatabase::Empty, engine);
        db->createSchema(Test::Refusal::None);
        db->addStandardRows();
    }

    // Runs another program over db and waits until it has finished; true when it succeeded.
    bool runOtherProgram(const QStringList &arguments)
    {
        QProcess other;
        startOtherProgram(other, db->path(), arguments);
        if (!other.waitForFinished(30000))
            return false;
        if (other.exitCode() != 0)
            qWarning() << other.readAllStandardError();
        return other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
    }

    // Orders window helpers.
    FlexGrid *grid() const { return static_cast<FlexGrid *>(w->flxGrid); }
    void typeCell(int row, int col, const QString &text)
    {
        auto *table = grid()->findChild<QTableWidget *>();
        const QRect cell = table->visualRect(table->model()->index(row - 1, col - 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The question of a conflict: the edition's text, Yes and No, No the default.
    void verifyQuestion(const ScriptedInteraction::Message &message, const QString &text)
    {
        QCOMPARE(message.request.text, text);
        QCOMPARE(message.request.buttons, MessageButtons::YesNo);
        QCOMPARE(message.request.icon, MessageIcon::Warning);
        QCOMPARE(message.request.defaultButton, 1);
    }

private Q_SLOTS:
    void cleanup()
    {
        Test::discardOrdersWindow();
        w = nullptr;
        ui.reset();
        db.reset();
        selectEdition(EditionId::English);
    }

    // Two programs saving new invoices at the same moment both succeed, each invoice under a
    // number of its own that the database assigned.
    void simultaneousAddsGetDistinctNumbers_data() { Test::addEngineRows(); }
    void simultaneousAddsGetDistinctNumbers()
    {
        QFETCH(Engine, engine);
        createDatabase(engine);
        constexpr int saves = 40;
        QProcess other;
        startOtherProgram(other, db->path(), { QStringLiteral("--add"), QString::number(saves) });
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));

        Connection connection;
        connection.open(db->path());
        InvoiceWriter writer(connection);
        InvoiceHeader header;
        header.customerId = QStringLiteral("ALFKI");
        header.employeeId = 2;
        header.orderDate = header.requiredDate = QDate(2026, 12, 22);
        QSet<int> numbers;
        other.write("go\n");
        for (int i = 0; i < saves; ++i)
            numbers.insert(writer.insertInvoice(header, { InvoiceLine { 42, 2, 3, 0 } }));
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        const QList<QByteArray> theirs = other.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(theirs.size(), saves);
        for (const QByteArray &number : theirs)
            numbers.insert(number.toInt());
        QCOMPARE(numbers.size(), 2 * saves);
        QVERIFY(!numbers.contains(1) && !numbers.contains(2) && !numbers.contains(3));
        QCOMPARE(db->orders().size(), 3 + 2 * saves);
        QCOMPARE(db->lines().size(), 6 + 2 * saves);
        for (int number : numbers)
            QCOMPARE(db->linesOf(number).size(), 1);
    }

    // Two clerks who loaded one invoice write it at the same moment: the first to lock it
    // writes, the other is refused and writes nothing; the database holds the first one's
    // change (or deletion) whole. Each row runs several rounds on orders of their own.
    void simultaneousWritesOfOneInvoice_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("firstDeletes");
        QTest::addColumn<bool>("secondDeletes");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            const char *name = Test::engineName(engine);
            QTest::addRow("edit against edit, %s", name) << engine << false << false;
            QTest::addRow("edit against delete, %s", name) << engine << false << true;
            QTest::addRow("delete against delete, %s", name) << engine << true << true;
        }
    }
    void simultaneousWritesOfOneInvoice()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, firstDeletes);
        QFETCH(bool, secondDeletes);
        createDatabase(engine);
        for (int round = 0; round < 8; ++round) {
            const int order = db->addOrder(QStringLiteral("ALFKI"), 1);
            db->addLine(order, 11, 14, 2);
            db->addLine(order, 72, 34.8, 1);
            Clerk first { firstDeletes, 10.5, 7 };
            Clerk second { secondDeletes, 20.25, 9 };
            race(db->path(), order, first, second);
            QVERIFY2(first.failure.isEmpty(), qPrintable(first.failure));
            QVERIFY2(second.failure.isEmpty(), qPrintable(second.failure));
            const QByteArray outcomes
                = QByteArray(outcomeName(first.outcome)) + " / " + outcomeName(second.outcome);
            QVERIFY2((first.outcome == Outcome::Written) != (second.outcome == Outcome::Written),
                outcomes.constData());
            const Clerk &winner = first.outcome == Outcome::Written ? first : second;
            const Clerk &loser = first.outcome == Outcome::Written ? second : first;
            QCOMPARE(loser.outcome, winner.deletes ? Outcome::Deleted : Outcome::Changed);
            if (winner.deletes) {
                QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Orders WHERE OrderID = ?"),
                               { order })
                             .toInt(),
                    0);
                QVERIFY(db->linesOf(order).isEmpty());
            } else {
                QCOMPARE(db->scalar(QStringLiteral("SELECT Freight FROM Orders WHERE OrderID = ?"),
                               { order })
                             .toDouble(),
                    winner.freight);
                QCOMPARE(db->linesOf(order).size(), 2);
                QCOMPARE(
                    db->linesOf(order).first().section(u'|', 2, 2).toLongLong(), winner.quantity);
            }
        }
    }

    // A save or deletion of an invoice whose save by another clerk is under way waits for
    // that save (the order's row is locked), then sees its change and writes nothing. A save
    // that would wait longer than the busy timeout gives up with the in-use message instead
    // of holding the window, and writes nothing either.
    void writeWaitsForAnotherClerksSaveAndIsRefused_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<int>("busyTimeout"); // 0: the connection's own
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            const char *name = Test::engineName(engine);
            QTest::addRow("edit, %s", name) << engine << false << 0;
            QTest::addRow("delete, %s", name) << engine << true << 0;
            QTest::addRow("edit waiting too long, %s", name) << engine << false << 200;
        }
    }
    void writeWaitsForAnotherClerksSaveAndIsRefused()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, deletes);
        QFETCH(int, busyTimeout);
        createDatabase(engine);
        Connection connection;
        connection.open(db->path());
        if (busyTimeout > 0)
            connection.setBusyTimeout(busyTimeout);
        EditedInvoice invoice = loadOrder(connection, 1);
        const QStringList linesBefore = db->lines();
        QProcess other;
        startOtherProgram(other, db->path(),
            { QStringLiteral("--hold-save"), QStringLiteral("1"), QStringLiteral("1500") });
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("holding"));
        Clerk clerk { deletes, 10.5, 7 };
        const Outcome outcome = write(connection, invoice, clerk);
        if (busyTimeout > 0) {
            QCOMPARE(outcome, Outcome::Failed);
            QVERIFY2(clerk.failure.startsWith(QStringLiteral(
                         "The database is in use by another program. Try again when")),
                qPrintable(clerk.failure));
        } else {
            QCOMPARE(outcome, Outcome::Changed);
        }
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT Freight FROM Orders WHERE OrderID = 1")).toDouble(),
            77.25);
        QCOMPARE(db->lines(), linesBefore);
        QVERIFY(!connection.inTransaction());
    }

    // The orders window of either edition over either engine, when another clerk (another
    // program, or another connection adding or removing a line of the invoice) changed or
    // deleted the invoice after the window loaded it: a save or a deletion
    // writes nothing and says so. A refused save keeps edit mode with what the user typed
    // until the user answers Yes to reloading; a refused deletion shows the invoice anew on
    // Yes; a deletion of an invoice that is already gone says so and shows the others.
    void windowToldOfAnotherClerksWrite_data()
    {
        QTest::addColumn<EditionId>("edition");
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("mineDeletes");
        QTest::addColumn<QString>("theirs"); // change, delete, add a line, remove a line
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            for (EditionId edition : { EditionId::English, EditionId::Arabic }) {
                const char *tag = edition == EditionId::Arabic ? "ar" : "en";
                const char *name = Test::engineName(engine);
                for (const char *theirs : { "change", "delete", "add a line", "remove a line" }) {
                    QTest::addRow("edit against %s, %s %s", theirs, tag, name)
                        << edition << engine << false << QString::fromLatin1(theirs);
                    QTest::addRow("delete against %s, %s %s", theirs, tag, name)
                        << edition << engine << true << QString::fromLatin1(theirs);
                }
            }
        }
    }
    void windowToldOfAnotherClerksWrite()
    {
        QFETCH(EditionId, edition);
        QFETCH(Engine, engine);
        QFETCH(bool, mineDeletes);
        QFETCH(QString, theirs);
        const bool theirsDeletes = theirs == u"delete";
        // What the invoice holds once the other clerk is done: its freight and its lines.
        const double theirFreight = theirs == u"change" ? 99.5 : 32.38;
        const int theirLines = theirs == u"add a line" ? 4 : theirs == u"remove a line" ? 2 : 3;
        selectEdition(edition);
        ui = std::make_unique<ScriptedInteraction>();
        createDatabase(engine);
        w = Test::openOrdersWindow(db->path());
        QVERIFY(w);
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        w.widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui->messages.clear();
        clickButton(w->cmdLast);
        QCOMPARE(w->rsBrowse()->value(QStringLiteral("OrderID")).toInt(), 1);
        if (!mineDeletes) {
            clickButton(w->cmdEdit);
            typeCell(1, 5, QStringLiteral("13"));
        }

        if (theirs == u"add a line")
            db->addLine(1, 42, 5.5, 2);
        else if (theirs == u"remove a line")
            db->exec(
                QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = 1 AND ProductID = 72"));
        else
            QVERIFY(runOtherProgram({ QStringLiteral("--clerk"), theirs, QStringLiteral("1") }));
        QCOMPARE(db->linesOf(1).size(), theirsDeletes ? 0 : theirLines);
        const QStringList orders = db->orders();
        const QStringList lines = db->lines();

        if (mineDeletes) {
            ui->messageAnswers = { MessageAnswer::Yes, MessageAnswer::Yes };
            clickButton(w->cmdDelInvoice);
            QCOMPARE(ui->messages.size(), 2); // the confirmation, then the conflict
            if (theirsDeletes) {
                QCOMPARE(
                    ui->messages[1].request.text, OrdersEdition::deleteDeletedByAnotherUserText());
                QCOMPARE(w->orderCount(), 2);
            } else {
                verifyQuestion(ui->messages[1], OrdersEdition::deleteChangedByAnotherUserText());
                // Yes: the invoice as the other clerk stored it.
                QCOMPARE(w->rsBrowse()->value(QStringLiteral("OrderID")).toInt(), 1);
                QCOMPARE(w->rsBrowse()->value(QStringLiteral("Freight")).toDouble(), theirFreight);
                QCOMPARE(w->lineGridModel->rowCount(), theirLines);
            }
            QVERIFY(inBrowseMode(w));
            QCOMPARE(db->orders(), orders);
            QCOMPARE(db->lines(), lines);
            return;
        }

        const QString question = theirsDeletes ? OrdersEdition::saveDeletedByAnotherUserText()
                                               : OrdersEdition::saveChangedByAnotherUserText();
        // No: the edit stays as typed, and saving again is refused again.
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messages.size(), 1);
        verifyQuestion(ui->messages[0], question);
        QVERIFY(w->isEditing());
        QVERIFY(w->flxGrid->isVisible());
        QCOMPARE(grid()->textMatrix(1, 5), QStringLiteral("13"));
        QCOMPARE(db->orders(), orders);
        QCOMPARE(db->lines(), lines);

        ui->messageAnswers = { MessageAnswer::Yes };
        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messages.size(), 2);
        verifyQuestion(ui->messages[1], question);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(db->orders(), orders);
        QCOMPARE(db->lines(), lines);
        if (theirsDeletes) {
            QCOMPARE(w->orderCount(), 2);
            QVERIFY(w->rsBrowse()->value(QStringLiteral("OrderID")).toInt() != 1);
        } else {
            QCOMPARE(w->rsBrowse()->value(QStringLiteral("OrderID")).toInt(), 1);
            QCOMPARE(w->rsBrowse()->value(QStringLiteral("Freight")).toDouble(), theirFreight);
            QCOMPARE(w->lineGridModel->rowCount(), theirLines);
        }
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrncmp(argv[1], "--", 2) == 0 && qstrcmp(argv[1], "--") != 0
        && qgetenv(kDatabaseVariable).size() > 0) {
        QCoreApplication app(argc, argv);
        return otherProgram(app.arguments());
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ConcurrentClerks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_concurrentclerks.moc"
