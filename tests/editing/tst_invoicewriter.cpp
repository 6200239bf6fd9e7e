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

using Test::Refusal;

// A database file with the demo schema, changed as the refusal needs, and the standard rows.
struct Fixture
{
    Test::TestDatabase db{Test::TestDatabase::Empty};
    Connection connection;
    int order = 0; // an order with three lines: 11, 42, 72

    explicit Fixture(Refusal refusal = Refusal::None, const QString &dateForm = {})
    {
        db.createSchema(refusal);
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
        QCOMPARE(f.db.rows(QStringLiteral("SELECT CustomerID, EmployeeID, OrderDate, RequiredDate, Freight FROM Orders "
                                       "WHERE OrderID = %1").arg(id)),
                 QStringList{"ALFKI|2|2026-12-21|2027-01-18|12.5"});
        QCOMPARE(f.db.linesOf(id), (QStringList{"72|34.8|3|0.125", "11|14|2|0.05"}));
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
        const QStringList otherLines = f.db.rows(QStringLiteral("SELECT * FROM [Order Details] WHERE OrderID <> %1").arg(f.order));
        InvoiceWriter(f.connection).updateInvoice(std::int16_t(f.order), header(7),
                                                  {line(72, 30, 1, 0), line(11, 10, 4, 0.1f)});
        QCOMPARE(f.db.rows(QStringLiteral("SELECT CustomerID, EmployeeID, Freight FROM Orders WHERE OrderID = %1").arg(f.order)),
                 QStringList{"ALFKI|2|7"});
        QCOMPARE(f.db.linesOf(f.order), (QStringList{"72|30|1|0", "11|10|4|0.1"}));
        QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM [Order Details] WHERE OrderID <> %1").arg(f.order)), otherLines);
    }

    void deleteRemovesTheLinesAndTheOrder()
    {
        Fixture f;
        const int ordersBefore = f.db.orders().size();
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
        const QStringList orders = f.db.orders();
        const QStringList lines = f.db.lines();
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
        QCOMPARE(f.db.orders(), orders);
        QCOMPARE(f.db.lines(), lines);
        if (refusal != Refusal::ReadOnly) {
            // The connection goes on working after the rollback.
            writer.insertInvoice(header(), {line(72, 1, 1, 0)});
            QCOMPARE(f.db.orders().size(), orders.size() + 1);
        }
    }
};

QTEST_MAIN(tst_InvoiceWriter)
#include "tst_invoicewriter.moc"
