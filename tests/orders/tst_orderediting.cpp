/*
 * Checks the two ways an order header gets into the edit model: loaded from a stored order
 * together with the texts shown for it, and taken over from what the user entered. Both tests run
 * on rows whose failure column decides the path: empty means the call must succeed and the values
 * are compared, otherwise the Failure thrown must carry that description. An employee with the key
 * 40000 gives both tests a key that exists but is refused.
 */
#include "orders/editedinvoice.h"
#include "orders/orderediting.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "tests/support/enginerows.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QTest>

#include <memory>

using namespace Brellin;
using Brellin::Test::Engine;
using Brellin::Test::TestDatabase;

// Taking a stored header and the header the user entered into the edit model, without a
// window, over real databases on both engines: the values as stored, the keys found by the
// names shown, and the keys an edit or a save refuses before it writes anything.
class tst_OrderEditing : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;

private Q_SLOTS:
    void initTestCase_data() { Test::addEngineRows(); }

    void init()
    {
        QFETCH_GLOBAL(Engine, engine);
        db = std::make_unique<TestDatabase>(TestDatabase::WithSchema, engine);
        db->addStandardRows();
        // A sales person whose key the Orders table cannot hold in 16 bits.
        db->addEmployee(40000, QStringLiteral("Steven"), QStringLiteral("Buchanan"));
        connection = std::make_unique<Connection>();
        connection->open(db->path());
    }

    void cleanup()
    {
        connection.reset();
        db.reset();
    }

    void loadedHeader_data()
    {
        QTest::addColumn<int>("employeeId");
        QTest::addColumn<QString>("failure");
        QTest::newRow("as stored") << 1 << QString();
        // 40000 is above 32767, the largest signed 16-bit number.
        QTest::newRow("a sales person's key beyond 16 bits") << 40000 << "Overflow";
    }

    void loadedHeader()
    {
        QFETCH(int, employeeId);
        QFETCH(QString, failure);
        // Runs before the recordset is opened, so the header is loaded with this row's employee
        // key.
        db->exec(
            QStringLiteral("UPDATE Orders SET EmployeeID = ? WHERE OrderID = 1"), { employeeId });
        Recordset order;
        order.open(*connection, QStringLiteral("SELECT * FROM \"Orders\" WHERE \"OrderID\" = 1"));
        const EditedHeader::ShownTexts shown { QStringLiteral("Vins et alcools Chevalier"),
            QStringLiteral("Nancy Davolio"), QStringLiteral("04/07/1996"), QString(),
            QStringLiteral("32.38") };
        try {
            const EditedHeader header = EditedHeader::loaded(order, shown);
            // Reached only when nothing was thrown, which is wrong for a row that expects a
            // refusal.
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(header.orderId.toLongLong(), 1);
            QCOMPARE(header.customerId.stored().toString(), QStringLiteral("VINET"));
            QCOMPARE(header.employeeId.stored().toLongLong(), 1);
            QCOMPARE(header.orderDate.stored().toDate(), QDate(1996, 7, 4));
            QCOMPARE(header.freight.stored().toString(), QStringLiteral("32.38"));
            QCOMPARE(header.customerId.text(), shown.customer);
            QCOMPARE(header.requiredDate.text(), QString());
            // Loading alone must not count as a change.
            QVERIFY(!header.isChanged());
        } catch (const Failure &refused) {
            // Catches an unexpected refusal too: a description that is not empty fails a row that
            // should succeed.
            QCOMPARE(refused.description(), failure);
        }
    }

    void takeHeader_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("salesName");
        QTest::addColumn<QString>("customerId");
        QTest::addColumn<int>("employeeId");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the names as loaded keep the stored keys") << "Vins et alcools Chevalier"
                                                                  << "Nancy Davolio"
                                                                  << "VINET" << 1 << QString();
        QTest::newRow("other names give their keys") << "Bon app'"
                                                     << "Andrew Fuller"
                                                     << "BONAP" << 2 << QString();
        // A leading part of a stored name is not enough; the name has to match in full.
        QTest::newRow("no customer of that name")
            << "Vins et alcools"
            << "Nancy Davolio" << QString() << 0
            << "There is no customer named \"Vins et alcools\".";
        // Two blanks between the names: the name is compared as typed, not tidied first.
        QTest::newRow("no sales person of that name")
            << "Bon app'"
            << "Nancy  Davolio" << QString() << 0
            << "There is no sales person named \"Nancy  Davolio\".";
        QTest::newRow("a sales person's key beyond 16 bits")
            << "Bon app'"
            << "Steven Buchanan" << QString() << 0 << "Overflow";
    }

    void takeHeader()
    {
        QFETCH(QString, customer);
        QFETCH(QString, salesName);
        QFETCH(QString, customerId);
        QFETCH(int, employeeId);
        QFETCH(QString, failure);
        // Built by hand as if loaded for VINET and employee 1, so that isChanged() can tell a kept
        // key from one looked up anew.
        EditedHeader header;
        header.orderId = 10248;
        header.customerId = EditedValue::loaded(
            QStringLiteral("VINET"), QStringLiteral("Vins et alcools Chevalier"));
        header.employeeId = EditedValue::loaded(qlonglong(1), QStringLiteral("Nancy Davolio"));
        // The invalid date and the null text are a required date and a freight left blank.
        const HeaderEntry entry { customer, salesName, QDate(1996, 7, 4), QDate(), QString() };
        try {
            OrderEditing(*connection).takeHeader(header, entry);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } catch (const Failure &refused) {
            QCOMPARE(refused.description(), failure);
            // After a refusal the header's values are not looked at.
            return;
        }
        QCOMPARE(header.customerId.value().toString(), customerId);
        QCOMPARE(header.employeeId.value().toInt(), employeeId);
        // Enough for both fields, since each successful row changes the customer and the sales
        // person together or neither.
        const bool asLoaded = customerId == u"VINET";
        QCOMPARE(header.customerId.isChanged(), !asLoaded);
        QCOMPARE(header.employeeId.isChanged(), !asLoaded);
        QCOMPARE(header.orderDate.value().toDate(), QDate(1996, 7, 4));
        QVERIFY(header.requiredDate.isEmpty());
        // A blank freight is taken as 0, while a blank required date stays empty.
        QCOMPARE(header.freight.value().toDouble(), 0.0);
    }
};

QTEST_GUILESS_MAIN(tst_OrderEditing)
#include "tst_orderediting.moc"
