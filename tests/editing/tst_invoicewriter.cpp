#include "orders/invoicewriter.h"
#include "apps/demodb/demoschema.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace Brellin;

namespace {

// How a fixture's [Order Details] refuses some writes.
enum class Refusal { None, KeyOnOrderAndProduct, DiscountAtMostHalf, ReadOnly, OrderDeletion };

// A database file with the demo schema, changed as the refusal needs, and the standard rows.
struct Fixture
{
    Test::TestDatabase db{Test::TestDatabase::Empty};
    Connection connection;
    int order = 0; // an order with three lines: 11, 42, 72

    explicit Fixture(Refusal refusal = Refusal::None, const QString &dateForm = {})
    {
        for (QString statement : Demo::demoSchemaStatements()) {
            if (statement.startsWith(u"CREATE TABLE [Order Details]")) {
                if (refusal == Refusal::KeyOnOrderAndProduct)
                    statement.replace(QStringLiteral("DEFAULT 0)"), QStringLiteral("DEFAULT 0, PRIMARY KEY (OrderID, ProductID))"));
                if (refusal == Refusal::DiscountAtMostHalf)
                    statement.replace(QStringLiteral("DEFAULT 0)"), QStringLiteral("DEFAULT 0, CHECK (Discount <= 0.5))"));
            }
            db.exec(statement);
        }
        if (refusal == Refusal::OrderDeletion)
            db.exec(QStringLiteral("CREATE TRIGGER KeepOrders BEFORE DELETE ON Orders "
                                   "BEGIN SELECT RAISE(ABORT, 'orders are kept'); END"));
        db.addStandardRows();
        order = db.scalar(QStringLiteral("SELECT OrderID FROM Orders WHERE CustomerID = 'VINET'")).toInt();
        if (!dateForm.isEmpty())
            db.exec(QStringLiteral("UPDATE Orders SET OrderDate = ?, RequiredDate = ?"), {dateForm, dateForm});
        connection.open(db.path());
        if (refusal == Refusal::ReadOnly) {
            QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            // The permissions do not bind every user (root); the connection is told as well.
            connection.execute(QStringLiteral("PRAGMA query_only = ON"));
        }
    }

    // Everything stored, one text per row, in storage order.
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery query(db.db());
        if (!query.exec(sql))
            return {QStringLiteral("query failed")};
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            result << values.join(u'|');
        }
        return result;
    }
    QStringList orders() { return rows(QStringLiteral("SELECT * FROM Orders ORDER BY OrderID")); }
    QStringList lines() { return rows(QStringLiteral("SELECT * FROM [Order Details] ORDER BY rowid")); }
    QStringList linesOf(int orderId)
    {
        return rows(QStringLiteral("SELECT ProductID, UnitPrice, Quantity, Discount FROM [Order Details] "
                                   "WHERE OrderID = %1 ORDER BY rowid").arg(orderId));
    }
};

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

InvoiceLine line(double product, double price, double quantity, float discount)
{
    return {product, price, quantity, discount};
}

} // namespace

// Writing invoices to real database files: each save and deletion is all or nothing.
class tst_InvoiceWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertWritesTheOrderAndItsLinesUnderTheAssignedKey()
    {
        Fixture f;
        const std::int16_t id = InvoiceWriter(f.connection)
                                    .insertInvoice(header(), {line(72, 34.8, 3, 0.125f), line(11, 14, 2, 0.05f)});
        QCOMPARE(int(id), f.db.scalar(QStringLiteral("SELECT max(OrderID) FROM Orders")).toInt());
        QCOMPARE(f.rows(QStringLiteral("SELECT CustomerID, EmployeeID, OrderDate, RequiredDate, Freight FROM Orders "
                                       "WHERE OrderID = %1").arg(id)),
                 QStringList{"ALFKI|2|2026-12-21|2027-01-18|12.5"});
        QCOMPARE(f.linesOf(id), (QStringList{"72|34.8|3|0.125", "11|14|2|0.05"}));
    }

    void emptyFreightIsStoredAsZero()
    {
        Fixture f;
        const std::int16_t id = InvoiceWriter(f.connection).insertInvoice(header(0.0), {line(11, 1, 1, 0)});
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT Freight FROM Orders WHERE OrderID = ?"), {int(id)}).toDouble(), 0.0);
    }

    void datesKeepTheFormOfTheirColumn_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("date") << "1996-07-04" << "2026-12-21";
        QTest::newRow("date and time") << "1996-07-04 00:00:00" << "2026-12-21 00:00:00";
        QTest::newRow("T and fraction") << "1996-07-04T00:00:00.000" << "2026-12-21T00:00:00.000";
    }
    void datesKeepTheFormOfTheirColumn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        Fixture f(Refusal::None, stored);
        const std::int16_t id = InvoiceWriter(f.connection).insertInvoice(header(), {line(11, 1, 1, 0)});
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderID = ?"), {int(id)}).toString(),
                 written);
    }

    void updateReplacesTheLinesInTheGivenOrder()
    {
        Fixture f;
        const QStringList otherLines = f.rows(QStringLiteral("SELECT * FROM [Order Details] WHERE OrderID <> %1").arg(f.order));
        InvoiceWriter(f.connection).updateInvoice(std::int16_t(f.order), header(7),
                                                  {line(72, 30, 1, 0), line(11, 10, 4, 0.1f)});
        QCOMPARE(f.rows(QStringLiteral("SELECT CustomerID, EmployeeID, Freight FROM Orders WHERE OrderID = %1").arg(f.order)),
                 QStringList{"ALFKI|2|7"});
        QCOMPARE(f.linesOf(f.order), (QStringList{"72|30|1|0", "11|10|4|0.1"}));
        QCOMPARE(f.rows(QStringLiteral("SELECT * FROM [Order Details] WHERE OrderID <> %1").arg(f.order)), otherLines);
    }

    void deleteRemovesTheLinesAndTheOrder()
    {
        Fixture f;
        const int ordersBefore = f.orders().size();
        InvoiceWriter(f.connection).deleteInvoice(std::int16_t(f.order));
        QVERIFY(f.linesOf(f.order).isEmpty());
        QCOMPARE(f.orders().size(), ordersBefore - 1);
    }

    // A write that the database refuses midway leaves every row as it was.
    void failedWritesLeaveTheDatabaseAsItWas_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("description");
        QTest::newRow("add: second line with the same product")
            << Refusal::KeyOnOrderAndProduct << "insert" << "UNIQUE constraint failed";
        QTest::newRow("edit: second line with the same product")
            << Refusal::KeyOnOrderAndProduct << "update" << "UNIQUE constraint failed";
        QTest::newRow("add: second line's discount refused")
            << Refusal::DiscountAtMostHalf << "insert" << "CHECK constraint failed";
        QTest::newRow("edit: second line's discount refused")
            << Refusal::DiscountAtMostHalf << "update" << "CHECK constraint failed";
        QTest::newRow("add: read-only file") << Refusal::ReadOnly << "insert" << "readonly";
        QTest::newRow("edit: read-only file") << Refusal::ReadOnly << "update" << "readonly";
        QTest::newRow("delete: read-only file") << Refusal::ReadOnly << "delete" << "readonly";
        QTest::newRow("delete: order refused after its lines") << Refusal::OrderDeletion << "delete" << "orders are kept";
    }
    void failedWritesLeaveTheDatabaseAsItWas()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, write);
        QFETCH(QString, description);
        Fixture f(refusal);
        const QStringList orders = f.orders();
        const QStringList lines = f.lines();
        const QList<InvoiceLine> newLines{line(42, 9.8, 2, 0.1f), line(refusal == Refusal::KeyOnOrderAndProduct ? 42 : 11, 5, 1, 0.75f)};
        InvoiceWriter writer(f.connection);
        try {
            if (write == u"insert")
                writer.insertInvoice(header(), newLines);
            else if (write == u"update")
                writer.updateInvoice(std::int16_t(f.order), header(), newLines);
            else
                writer.deleteInvoice(std::int16_t(f.order));
            QFAIL("the write succeeded");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(description), qPrintable(failure.description()));
        }
        QVERIFY(!f.connection.inTransaction());
        QCOMPARE(f.orders(), orders);
        QCOMPARE(f.lines(), lines);
        if (refusal != Refusal::ReadOnly) {
            // The connection goes on working after the rollback.
            writer.insertInvoice(header(), {line(72, 1, 1, 0)});
            QCOMPARE(f.orders().size(), orders.size() + 1);
        }
    }
};

QTEST_MAIN(tst_InvoiceWriter)
#include "tst_invoicewriter.moc"
