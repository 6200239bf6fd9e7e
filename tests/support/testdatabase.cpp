#include "testdatabase.h"

#include "apps/demodb/demoschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <stdexcept>

namespace Brellin::Test {

TestDatabase::TestDatabase(Schema schema)
{
    m_path = m_dir.filePath(QStringLiteral("fixture.db"));
    m_connectionName = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_path);
    if (!m_db.open())
        throw std::runtime_error("cannot create the fixture database");
    if (schema == WithSchema)
        Demo::createDemoSchema(m_db);
}

TestDatabase::~TestDatabase()
{
    close();
}

void TestDatabase::close()
{
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void TestDatabase::createSchema(Refusal refusal)
{
    for (QString statement : Demo::demoSchemaStatements()) {
        if (statement.startsWith(u"CREATE TABLE [Order Details]")) {
            if (refusal == Refusal::KeyOnOrderAndProduct)
                statement.replace(QStringLiteral("DEFAULT 0)"), QStringLiteral("DEFAULT 0, PRIMARY KEY (OrderID, ProductID))"));
            if (refusal == Refusal::DiscountAtMostHalf)
                statement.replace(QStringLiteral("DEFAULT 0)"), QStringLiteral("DEFAULT 0, CHECK (Discount <= 0.5))"));
        }
        exec(statement);
    }
    if (refusal == Refusal::OrderDeletion)
        exec(QStringLiteral("CREATE TRIGGER KeepOrders BEFORE DELETE ON Orders "
                            "BEGIN SELECT RAISE(ABORT, 'orders are kept'); END"));
}

QStringList TestDatabase::rows(const QString &sql)
{
    QStringList result;
    QSqlQuery query(m_db);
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

QStringList TestDatabase::orders()
{
    return rows(QStringLiteral("SELECT * FROM Orders ORDER BY OrderID"));
}

QStringList TestDatabase::lines()
{
    return rows(QStringLiteral("SELECT * FROM [Order Details] ORDER BY rowid"));
}

QStringList TestDatabase::linesOf(int orderId)
{
    return rows(QStringLiteral("SELECT ProductID, UnitPrice, Quantity, Discount FROM [Order Details] "
                               "WHERE OrderID = %1 ORDER BY rowid").arg(orderId));
}

void TestDatabase::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    if (!query.prepare(sql))
        throw std::runtime_error(QString(u"fixture: " + sql + u": " + query.lastError().text()).toStdString());
    for (const auto &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw std::runtime_error(QString(u"fixture: " + sql + u": " + query.lastError().text()).toStdString());
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    query.prepare(sql);
    for (const auto &v : values)
        query.addBindValue(v);
    if (!query.exec() || !query.next())
        return {};
    return query.value(0);
}

void TestDatabase::addCustomer(const QString &id, const QString &company, const QString &city,
                               const QString &phone)
{
    exec(QStringLiteral("INSERT INTO Customers (CustomerID, CompanyName, City, Phone) VALUES (?, ?, ?, ?)"),
         {id, company, city, phone});
}

void TestDatabase::addEmployee(int id, const QString &first, const QString &last)
{
    exec(QStringLiteral("INSERT INTO Employees (EmployeeID, FirstName, LastName) VALUES (?, ?, ?)"),
         {id, first, last});
}

void TestDatabase::addProduct(int id, const QString &name)
{
    exec(QStringLiteral("INSERT INTO Products (ProductID, ProductName) VALUES (?, ?)"), {id, name});
}

int TestDatabase::addOrder(const QString &customerId, int employeeId, const QString &orderDate,
                           const QString &requiredDate, double freight)
{
    exec(QStringLiteral("INSERT INTO Orders (CustomerID, EmployeeID, OrderDate, RequiredDate, Freight) "
                        "VALUES (?, ?, ?, ?, ?)"),
         {customerId, employeeId, orderDate, requiredDate, freight});
    return scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void TestDatabase::addLine(int orderId, int productId, double unitPrice, int quantity, double discount)
{
    exec(QStringLiteral("INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) "
                        "VALUES (?, ?, ?, ?, ?)"),
         {orderId, productId, unitPrice, quantity, discount});
}

void TestDatabase::addStandardRows()
{
    addCustomer(QStringLiteral("ALFKI"), QStringLiteral("Alfreds Futterkiste"), QStringLiteral("Berlin"),
                QStringLiteral("030-0074321"));
    addCustomer(QStringLiteral("BONAP"), QStringLiteral("Bon app'"), QStringLiteral("Marseille"),
                QStringLiteral("91.24.45.40"));
    addCustomer(QStringLiteral("VINET"), QStringLiteral("Vins et alcools Chevalier"),
                QStringLiteral("Reims"), QStringLiteral("26.47.15.10"));
    addEmployee(1, QStringLiteral("Nancy"), QStringLiteral("Davolio"));
    addEmployee(2, QStringLiteral("Andrew"), QStringLiteral("Fuller"));
    addProduct(11, QStringLiteral("Queso Cabrales"));
    addProduct(42, QStringLiteral("Singaporean Hokkien Fried Mee"));
    addProduct(72, QStringLiteral("Mozzarella di Giovanni"));
    const int a = addOrder(QStringLiteral("VINET"), 1, QStringLiteral("1996-07-04"),
                           QStringLiteral("1996-08-01"), 32.38);
    addLine(a, 11, 14.0, 12);
    addLine(a, 42, 9.8, 10);
    addLine(a, 72, 34.8, 5);
    const int b = addOrder(QStringLiteral("ALFKI"), 2, QStringLiteral("1996-07-05"),
                           QStringLiteral("1996-08-16"), 11.61);
    addLine(b, 42, 9.8, 5, 0.05);
    const int c = addOrder(QStringLiteral("ALFKI"), 1, QStringLiteral("1996-07-08"),
                           QStringLiteral("1996-08-05"), 65.83);
    addLine(c, 72, 34.8, 3);
    addLine(c, 11, 14.0, 2, 0.25);
}

} // namespace Brellin::Test
