#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace Brellin::Test {

// How a fixture's database refuses some writes, so tests can see how a failed save is told.
// ReadOnly leaves the schema as it is: the test makes the file (and its connection) read-only.
enum class Refusal { None, KeyOnOrderAndProduct, DiscountAtMostHalf, ReadOnly, OrderDeletion };

// The engines a fixture database can live on.
enum class Engine { Sqlite, PostgreSQL };

// A real database with the demo schema (or none), for fixtures: tests add the rows they need
// and hand path() to the component. On SQLite a file in a temporary folder; on PostgreSQL a
// database of its own on the test run's server (scripts/test-server.sh, started by CTest),
// dropped at the end. The fixture's statements are written as for SQLite; on the server its
// [bracketed] and schema names are quoted as the server schema spells them.
class TestDatabase {
public:
    enum Schema { WithSchema, Empty };
    explicit TestDatabase(Schema schema = WithSchema, Engine engine = Engine::Sqlite);
    ~TestDatabase();

    // What the component opens: the file path, or the server database's URI.
    QString path() const { return m_path; }
    Engine engine() const { return m_engine; }
    QString dir() const { return m_dir.path(); }
    QSqlDatabase &db() { return m_db; }

    // Runs a statement with positional values; fails the test (QFAIL-style abort) on error.
    void exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row of a query.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    void addCustomer(const QString &id, const QString &company, const QString &city = {},
        const QString &phone = {});
    void addEmployee(int id, const QString &first, const QString &last);
    void addProduct(int id, const QString &name);
    // Returns the assigned OrderID.
    int addOrder(const QString &customerId, int employeeId,
        const QString &orderDate = QStringLiteral("1996-07-04"),
        const QString &requiredDate = QStringLiteral("1996-08-01"), double freight = 0.0);
    void addLine(int orderId, int productId, double unitPrice, int quantity, double discount = 0.0);

    // A small standard fixture: 3 customers (one with an apostrophe), 2 employees,
    // 3 products, and 3 orders of customer "ALFKI" / "VINET".
    void addStandardRows();

    // The demo schema, changed as the refusal needs, on a database made Empty.
    void createSchema(Refusal refusal);

    // Everything a query returns, one text per row with the values joined by '|'.
    QStringList rows(const QString &sql);
    QStringList orders(); // every order, by OrderID
    QStringList lines(); // every order line, in storage order
    // Product, price, quantity and discount of an order's lines, in storage order.
    QStringList linesOf(int orderId);

    // Closes the fixture's own connection (e.g. before making the file read-only).
    void close();

    // Puts this fixture's file at path in place of the file there, as a restore from a backup
    // or a sync tool does: another file (another inode) under the same name. The fixture
    // still reads its rows, now at that path. False when the file could not be moved.
    bool moveFileOnto(const QString &path);

    // The fixture statement in the engine's spelling.
    QString translated(const QString &sql) const;

private:
    Engine m_engine;
    QString m_serverDatabase;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace Brellin::Test
