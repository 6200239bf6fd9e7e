/*
 * Checks the browsing of orders on a recordset directly. Each test row starts from a fresh
 * database with four orders, opens the recordset over it and lets an OrderBrowser built on that
 * recordset move or search; the results are then mostly read from the recordset, because browser
 * and test share it. The totals are asked through the connection instead. init() and cleanup()
 * build and drop the chain of database, connection and recordset around each row, on each engine.
 */
#include "orders/orderbrowser.h"
#include "platform/data/connection.h"
#include "tests/support/enginerows.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QTest>

#include <memory>

using namespace Brellin;
using Brellin::Test::Engine;
using Brellin::Test::TestDatabase;

namespace {

enum class Move { First, Last, Next, Previous, Start };

} // namespace

// QTest keeps row values as variants, so the enum has to be a known metatype; the macro must stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Move)

// The browsing of the orders without a window, over real databases on both engines: the moves
// and where they stop, the start position, finding an order and an order's totals.
class tst_OrderBrowser : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Recordset> orders;
    int orderWithoutLines = 0;

    int shownOrderId() const { return orders->value(QStringLiteral("OrderID")).toInt(); }

private Q_SLOTS:
    void initTestCase_data() { Test::addEngineRows(); }

    void init()
    {
        QFETCH_GLOBAL(Engine, engine);
        db = std::make_unique<TestDatabase>(TestDatabase::WithSchema, engine);
        db->addStandardRows();
        // Becomes order 4, after the three standard orders; emptyOrder() and totals() need an
        // order without lines.
        orderWithoutLines = db->addOrder(QStringLiteral("BONAP"), 2, QStringLiteral("1996-07-09"),
            QStringLiteral("1996-08-06"), 5.25);
        connection = std::make_unique<Connection>();
        connection->open(db->path());
        orders = std::make_unique<Recordset>();
        OrderBrowser::open(*orders, *connection);
    }

    void cleanup()
    {
        // The recordset uses the connection and the connection the database, so they go in the
        // reverse of the order in which init() made them.
        orders.reset();
        connection.reset();
        db.reset();
    }

    void opensEveryOrder()
    {
        QCOMPARE(orders->recordCount(), 4);
        QCOMPARE(orders->absolutePosition(), 1);
        OrderBrowser::checkColumns(*orders);
        // An optional holding false, which is not the same as an empty one: the keys are known to
        // be text, such as ALFKI.
        QCOMPARE(OrderBrowser::customerIdIsNumeric(*orders), std::optional<bool>(false));
    }

    void moves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Move>("move");
        // Used by the Start rows only; 0 means that no order was saved.
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("expected");
        QTest::newRow("next from the first") << 1 << Move::Next << 0 << 2;
        QTest::newRow("next on the last stays there") << 4 << Move::Next << 0 << 4;
        QTest::newRow("previous from the last") << 4 << Move::Previous << 0 << 3;
        QTest::newRow("previous on the first stays there") << 1 << Move::Previous << 0 << 1;
        QTest::newRow("first") << 3 << Move::First << 0 << 1;
        QTest::newRow("last") << 2 << Move::Last << 0 << 4;
        QTest::newRow("start on the saved order") << 1 << Move::Start << 3 << 3;
        QTest::newRow("start without a saved order") << 4 << Move::Start << 0 << 1;
    }

    void moves()
    {
        QFETCH(int, from);
        QFETCH(Move, move);
        QFETCH(int, saved);
        QFETCH(int, expected);
        orders->moveToBookmark(from);
        OrderBrowser browser(*orders);
        switch (move) {
        case Move::First:
            browser.first();
            break;
        case Move::Last:
            browser.last();
            break;
        case Move::Next:
            browser.next();
            break;
        case Move::Previous:
            browser.previous();
            break;
        case Move::Start:
            browser.start(saved);
            break;
        }
        QCOMPARE(orders->absolutePosition(), expected);
        // At either end a move has to stay on a record, not pass to the position before the first
        // or after the last.
        QVERIFY(orders->hasCurrent());
    }

    void emptyOrder()
    {
        OrderBrowser browser(*orders);
        // init() leaves the recordset on the first order, which has lines.
        QVERIFY(!browser.standsOnEmptyOrder());
        QVERIFY(browser.findOrder(orderWithoutLines));
        QVERIFY(browser.standsOnEmptyOrder());
    }

    void find_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("wanted");
        // Empty where the search is to find nothing.
        QTest::addColumn<QString>("expectedCustomer");
        QTest::newRow("number of an order")
            << false << QStringLiteral("3") << QStringLiteral("ALFKI");
        QTest::newRow("number of no order") << false << QStringLiteral("9999") << QString();
        QTest::newRow("start of a name")
            << true << QStringLiteral("Vins%") << QStringLiteral("VINET");
        QTest::newRow("name with an apostrophe")
            << true << QStringLiteral("Bon app'%") << QStringLiteral("BONAP");
        QTest::newRow("name of no customer") << true << QStringLiteral("Zz%") << QString();
    }

    void find()
    {
        QFETCH(bool, byName);
        QFETCH(QString, wanted);
        QFETCH(QString, expectedCustomer);
        // A search runs from the first order on, wherever the browse set stands.
        orders->moveLast();
        OrderBrowser browser(*orders);
        const bool found
            = byName ? browser.findCustomer(wanted) : browser.findOrder(wanted.toInt());
        QCOMPARE(found, !expectedCustomer.isEmpty());
        if (found) {
            QCOMPARE(orders->value(QStringLiteral("CustomerID")).toString(), expectedCustomer);
            if (!byName)
                QCOMPARE(shownOrderId(), wanted.toInt());
        } else {
            // A failed search leaves no current record, so there is no column to compare.
            QVERIFY(orders->eof());
        }
    }

    void totals_data()
    {
        QTest::addColumn<int>("orderId");
        QTest::addColumn<double>("freight");
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<double>("subtotal");
        QTest::newRow("three lines") << 1 << 32.38 << true << 440.0;
        QTest::newRow("a line with a discount") << 2 << 11.61 << true << 46.55;
        QTest::newRow("no lines: the freight alone") << 4 << 5.25 << false << 0.0;
    }

    void totals()
    {
        QFETCH(int, orderId);
        QFETCH(double, freight);
        QFETCH(bool, hasLines);
        QFETCH(double, subtotal);
        // Rows are made before init() runs, so they name the order as a literal 4; this ties it to
        // the number really given.
        if (!hasLines)
            QCOMPARE(orderId, orderWithoutLines);
        const OrderTotals totals = OrderBrowser::totals(*connection, orderId, freight);
        QCOMPARE(totals.subtotal.has_value(), hasLines);
        if (hasLines)
            QCOMPARE(*totals.subtotal, subtotal);
        QCOMPARE(totals.total, freight + subtotal);
    }
};

QTEST_GUILESS_MAIN(tst_OrderBrowser)
#include "tst_orderbrowser.moc"
