/*
 * Runs InvoiceWriter's insert, update and delete against a newly made database and compares the
 * stored rows with what the call should have left. Each test builds its own Fixture, which creates
 * schema and rows through a TestDatabase and then opens the Connection the writer uses; the checks
 * read back through the TestDatabase and not through that connection. For edits, loadedInvoice()
 * reads an order into an EditedInvoice, the test changes it with setTyped(), removeLine() or an
 * appended line, and updateInvoice() saves it. The tests of refused writes compare the rows before
 * and after.
 */
#include "apps/demodb/demoschema.h"
#include "editions/storage_edition.h"
#include "orders/editedinvoice.h"
#include "orders/invoicewriter.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "tests/support/enginerows.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace Brellin;

namespace {

using Test::Engine;
using Test::Refusal;

// A database with the demo schema, changed as the refusal needs, and the standard rows: a
// file, or on the test run's server in the rows ending in "postgresql".
struct Fixture {
    // Declared before the connection, so it is destroyed after it: the database is still there
    // while the connection closes. The engine comes from the tag of the running data row, so a
    // Fixture belongs inside a test function.
    Test::TestDatabase db { Test::TestDatabase::Empty, Test::tagEngine() };
    Connection connection;
    int order = 0; // an order with three lines: 11, 42, 72

    explicit Fixture(Refusal refusal = Refusal::None, const QString &dateForm = {})
    {
        // The refusal goes in with the schema, before any row exists, so the standard rows have to
        // satisfy it as well.
        db.createSchema(refusal);
        db.addStandardRows();
        order = db.scalar(QStringLiteral("SELECT OrderID FROM Orders WHERE CustomerID = 'VINET'"))
                    .toInt();
        // The update has no WHERE, so every stored order shows the same date form. It runs before
        // the connection opens, so the writer finds nothing but that form.
        if (!dateForm.isEmpty())
            db.exec(QStringLiteral("UPDATE Orders SET OrderDate = ?, RequiredDate = ?"),
                { dateForm, dateForm });
        connection.open(db.path());
        // This comes last because the steps above write to the same file. A server database gets
        // its refusal from createSchema() alone.
        if (refusal == Refusal::ReadOnly && db.engine() == Engine::Sqlite) {
            QFile::setPermissions(
                db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            // The permissions do not bind every user (root); the connection is told as well.
            connection.execute(QStringLiteral("PRAGMA query_only = ON"));
        }
    }
};

// Only the freight varies between tests; the other values are the ones
// insertWritesTheOrderAndItsLinesUnderTheAssignedKey() expects to read back. No order key is set
// here, as insertInvoice() returns the one the order got.
InvoiceHeader header(double freight = 12.5)
{
    InvoiceHeader h;
    h.customerId = QStringLiteral("ALFKI");
    h.employeeId = 2;
    h.orderDate = QDate(2026, 12, 21);
    h.requiredDate = QDate(2027, 1, 18);
    h.freight = freight;
    return h;
}

// The discount is a fraction and not a percentage: 0.125 means 12.5 percent. The arguments fill
// InvoiceLine in the order of its members.
InvoiceLine line(double product, double price, double quantity, double discount)
{
    return { product, price, quantity, discount };
}

// The order as the orders window loads it for editing: its header and lines as stored.
EditedInvoice loadedInvoice(Connection &connection, int orderId)
{
    Recordset orders;
    orders.open(connection, connection.dialect().browseCommand());
    // find() has to come first: the value() calls below and chapter() all work on the row it makes
    // current.
    orders.find(FindCriterion::equals(QStringLiteral("OrderID"), qlonglong(orderId)));
    EditedInvoice invoice;
    invoice.header.orderId = orders.value(QStringLiteral("OrderID"));
    // Values made with loaded() count as unchanged until setTyped() is called on them, so a save
    // should leave them alone. The dates are not loaded here, and the update test compares
    // customer, employee and freight only.
    invoice.header.customerId
        = EditedValue::loaded(orders.value(QStringLiteral("CustomerID")), "customer");
    invoice.header.employeeId
        = EditedValue::loaded(orders.value(QStringLiteral("EmployeeID")), "employee");
    invoice.header.freight
        = EditedValue::loaded(orders.value(QStringLiteral("Freight")), "freight");
    Recordset lines = orders.chapter();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        invoice.lines.append(
            EditedLine::loaded(lines, { "", "product", "", "price", "quantity", "discount" }));
    return invoice;
}

// A line the user added in the editor.
EditedLine addedLine(qlonglong product, double price, qlonglong quantity, double discount)
{
    // setTyped() takes the text and the value it stands for. The texts here are no numbers, since
    // the tests look for the values: a line added as 11, 10, 4, 0.1 is expected in the database as
    // 11|10|4|0.1.
    EditedLine line;
    line.productId.setTyped("p", product);
    line.unitPrice.setTyped("u", price);
    line.quantity.setTyped("q", quantity);
    line.discount.setTyped("d", discount);
    return line;
}

} // namespace

// Writing invoices to real database files and server databases: each save and deletion is all
// or nothing.
class tst_InvoiceWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot ending in _data first and then runs the test once for each row it
    // added. These rows name the engine that Fixture picks up.
    void insertWritesTheOrderAndItsLinesUnderTheAssignedKey_data() { Test::addEngineRows(); }
    void insertWritesTheOrderAndItsLinesUnderTheAssignedKey()
    {
        Fixture f;
        const std::int16_t id
            = InvoiceWriter(f.connection)
                  .insertInvoice(header(), { line(72, 34.8, 3, 0.125), line(11, 14, 2, 0.05) });
        // The new order is expected to have the highest key in the table, so a returned key that
        // differs from the stored one shows here.
        QCOMPARE(int(id), f.db.scalar(QStringLiteral("SELECT max(OrderID) FROM Orders")).toInt());
        QCOMPARE(f.db.rows(QStringLiteral(
                     "SELECT CustomerID, EmployeeID, OrderDate, RequiredDate, Freight FROM Orders "
                     "WHERE OrderID = %1")
                               .arg(id)),
            QStringList { "ALFKI|2|2026-12-21|2027-01-18|12.5" });
        // The lines are expected in the order they were passed, 72 before 11, and not sorted by
        // product.
        QCOMPARE(f.db.linesOf(id), (QStringList { "72|34.8|3|0.125", "11|14|2|0.05" }));
    }

    void emptyFreightIsStoredAsZero_data() { Test::addEngineRows(); }
    void emptyFreightIsStoredAsZero()
    {
        Fixture f;
        const std::int16_t id
            = InvoiceWriter(f.connection).insertInvoice(header(0.0), { line(11, 1, 1, 0) });
        QCOMPARE(
            f.db.scalar(QStringLiteral("SELECT Freight FROM Orders WHERE OrderID = ?"), { int(id) })
                .toDouble(),
            0.0);
    }

    // (The text forms of a file's dates: the server's dates are typed.)
    void datesKeepTheFormOfTheirColumn_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("date") << "1996-07-04"
                              << "2026-12-21";
        QTest::newRow("date and time") << "1996-07-04 00:00:00"
                                       << "2026-12-21 00:00:00";
        QTest::newRow("T and fraction") << "1996-07-04T00:00:00.000"
                                        << "2026-12-21T00:00:00.000";
    }
    // The new order has to take over the form already in the column: with 1996-07-04T00:00:00.000
    // stored, the date 2026-12-21 is written as 2026-12-21T00:00:00.000.
    void datesKeepTheFormOfTheirColumn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        Fixture f(Refusal::None, stored);
        const std::int16_t id
            = InvoiceWriter(f.connection).insertInvoice(header(), { line(11, 1, 1, 0) });
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderID = ?"),
                         { int(id) })
                     .toString(),
            written);
    }

    // An edited invoice is saved as what the user changed: the changed header values, the
    // changed values of the loaded lines, the added lines, the removed ones deleted. A line
    // the editor did not load (its product is not in Products) stays.
    void updateWritesWhatChangedAndNothingElse_data() { Test::addEngineRows(); }
    void updateWritesWhatChangedAndNothingElse()
    {
        Fixture f;
        // Added directly to the database, with a product number that the loaded invoice leaves
        // out. It must come through the save as 999|1.25|2|0.
        f.db.addLine(f.order, 999, 1.25, 2);
        const QStringList otherLines = f.db.rows(
            QStringLiteral("SELECT * FROM [Order Details] WHERE OrderID <> %1").arg(f.order));
        EditedInvoice invoice = loadedInvoice(f.connection, f.order);
        QCOMPARE(invoice.lines.size(), 3); // 11, 42, 72; not 999
        invoice.header.freight.setTyped("7", 7.0);
        invoice.header.employeeId.setTyped("Andrew Fuller", 2);
        invoice.removeLine(0); // 11 goes
        // The removal moved the rest up: 42 is now at index 0 and 72 at index 1.
        invoice.lines[1].quantity.setTyped("7", 7); // 72: 7 units
        // The product just removed comes back as a new line with other values. The save has to
        // delete the stored 11 and still keep this one, which is expected after the lines that
        // were there before.
        invoice.lines.append(addedLine(11, 10, 4, 0.1));
        InvoiceWriter(f.connection).updateInvoice(invoice);
        QCOMPARE(f.db.rows(QStringLiteral(
                     "SELECT CustomerID, EmployeeID, Freight FROM Orders WHERE OrderID = %1")
                               .arg(f.order)),
            QStringList { "VINET|2|7" });
        QCOMPARE(f.db.linesOf(f.order),
            (QStringList { "42|9.8|10|0", "72|34.8|7|0", "999|1.25|2|0", "11|10|4|0.1" }));
        QCOMPARE(
            f.db.rows(
                QStringLiteral("SELECT * FROM [Order Details] WHERE OrderID <> %1").arg(f.order)),
            otherLines);
    }

    // A line changed or deleted by another program since the invoice was loaded refuses the
    // save, which writes nothing.
    void updateOfALineNoLongerStoredWritesNothing_data() { Test::addEngineRows(); }
    void updateOfALineNoLongerStoredWritesNothing()
    {
        Fixture f;
        EditedInvoice invoice = loadedInvoice(f.connection, f.order);
        invoice.header.freight.setTyped("7", 7.0);
        // The changed line is the one deleted below. With the freight changed too, a save that
        // stopped halfway would show as a freight of 7 in Orders.
        invoice.lines[0].quantity.setTyped("9", 9);
        f.db.exec(
            QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ? AND ProductID = 11"),
            { f.order });
        // Taken after the outside deletion, so that they describe the state the refused save
        // found.
        const QStringList orders = f.db.orders();
        const QStringList lines = f.db.lines();
        QVERIFY_THROWS_EXCEPTION(Failure, InvoiceWriter(f.connection).updateInvoice(invoice));
        QCOMPARE(f.db.orders(), orders);
        QCOMPARE(f.db.lines(), lines);
    }

    void deleteRemovesTheLinesAndTheOrder_data() { Test::addEngineRows(); }
    void deleteRemovesTheLinesAndTheOrder()
    {
        Fixture f;
        const int ordersBefore = f.db.orders().size();
        // deleteInvoice() takes the key as a 16-bit number, while the fixture keeps it as an int.
        InvoiceWriter(f.connection).deleteInvoice(std::int16_t(f.order));
        QVERIFY(f.db.linesOf(f.order).isEmpty());
        QCOMPARE(f.db.orders().size(), ordersBefore - 1);
    }

    // A write that the database refuses midway leaves every row as it was.
    void failedWritesLeaveTheDatabaseAsItWas_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("description");
        // Each engine's own words for the refusal.
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            // The engine name ends each row's tag, which is how Fixture knows which database to
            // make. The write column is a plain word that the test compares to choose the call.
            const char *e = Test::engineName(engine);
            const auto [unique, check, readOnly] = Test::refusalWords(engine);
            QTest::addRow("add: second line with the same product %s", e)
                << Refusal::KeyOnOrderAndProduct << "insert" << unique;
            QTest::addRow("edit: second line with the same product %s", e)
                << Refusal::KeyOnOrderAndProduct << "update" << unique;
            QTest::addRow("add: second line's discount refused %s", e)
                << Refusal::DiscountAtMostHalf << "insert" << check;
            QTest::addRow("edit: second line's discount refused %s", e)
                << Refusal::DiscountAtMostHalf << "update" << check;
            QTest::addRow("add: read-only database %s", e)
                << Refusal::ReadOnly << "insert" << readOnly;
            QTest::addRow("edit: read-only database %s", e)
                << Refusal::ReadOnly << "update" << readOnly;
            QTest::addRow("delete: read-only database %s", e)
                << Refusal::ReadOnly << "delete" << readOnly;
            // By the time the order is refused its lines are already deleted, so the rollback has
            // to bring them back. The expected words are the same for both engines.
            QTest::addRow("delete: order refused after its lines %s", e)
                << Refusal::OrderDeletion << "delete"
                << "orders are kept";
        }
    }
    void failedWritesLeaveTheDatabaseAsItWas()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, write);
        QFETCH(QString, description);
        Fixture f(refusal);
        const QStringList orders = f.db.orders();
        const QStringList lines = f.db.lines();
        // In an insert the first line is acceptable and the second is refused: product 42 twice
        // under the key on order and product, or a discount of 0.75 where at most half is allowed.
        // The refusal thus comes when part of the invoice is already written.
        const QList<InvoiceLine> newLines { line(42, 9.8, 2, 0.1),
            line(refusal == Refusal::KeyOnOrderAndProduct ? 42 : 11, 5, 1, 0.75) };
        InvoiceWriter writer(f.connection);
        try {
            if (write == u"insert")
                writer.insertInvoice(header(), newLines);
            else if (write == u"update") {
                EditedInvoice invoice = loadedInvoice(f.connection, f.order);
                for (const InvoiceLine &l : newLines)
                    invoice.lines.append(addedLine(
                        qlonglong(l.productId), l.unitPrice, qlonglong(l.quantity), l.discount));
                writer.updateInvoice(invoice);
            } else
                writer.deleteInvoice(std::int16_t(f.order));
            // Reached only when no Failure was thrown; QFAIL records the test as failed and
            // returns.
            QFAIL("the write succeeded");
        } catch (const Failure &failure) {
            // The engine's words, as the description or, under the component's own, the detail.
            QVERIFY2(QString(failure.description() + failure.detail()).contains(description),
                qPrintable(failure.description() + u'/' + failure.detail()));
            if (refusal == Refusal::ReadOnly)
                QCOMPARE(failure.description(), StorageEdition::readOnlyText());
        }
        // A transaction left open would keep the failed write pending and get in the way of the
        // next one on this connection.
        QVERIFY(!f.connection.inTransaction());
        QCOMPARE(f.db.orders(), orders);
        QCOMPARE(f.db.lines(), lines);
        // A read-only database would refuse this insert too. Under the other refusals it is
        // acceptable: a single line, no discount, and no deletion.
        if (refusal != Refusal::ReadOnly) {
            // The connection goes on working after the rollback.
            writer.insertInvoice(header(), { line(72, 1, 1, 0) });
            QCOMPARE(f.db.orders().size(), orders.size() + 1);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(tst_InvoiceWriter)
#include "tst_invoicewriter.moc"
