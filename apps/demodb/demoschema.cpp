/*
 * Holds the SQLite schema of the demo database as a list of separate statements and runs them one
 * after another on a connection the caller has opened. The list is built anew on each call and no
 * state is kept, so the order within the list is what matters: tables first, then the indexes on
 * them. The first statement that fails ends the run with an exception carrying the driver's error
 * text.
 */
#include "demoschema.h"

#include "platform/core/failure.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Brellin::Demo {

// One statement per entry, because Qt's SQLite driver executes a single statement per call. The
// indexes must stay behind their tables: CREATE INDEX fails on a table that does not exist yet.
QStringList demoSchemaStatements()
{
    // Dates are ISO 8601 text, money values REAL. [Order Details] has no key of its own:
    // an invoice may hold the same product on two lines.
    return {
        QStringLiteral("CREATE TABLE Customers ("
                       "CustomerID TEXT PRIMARY KEY NOT NULL, "
                       "CompanyName TEXT NOT NULL, "
                       "City TEXT, "
                       "Phone TEXT)"),
        QStringLiteral("CREATE TABLE Employees ("
                       "EmployeeID INTEGER PRIMARY KEY, "
                       "FirstName TEXT NOT NULL, "
                       "LastName TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE Products ("
                       "ProductID INTEGER PRIMARY KEY, "
                       "ProductName TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE Orders ("
                       "OrderID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "CustomerID TEXT REFERENCES Customers(CustomerID), "
                       "EmployeeID INTEGER REFERENCES Employees(EmployeeID), "
                       "OrderDate DATETIME, "
                       "RequiredDate DATETIME, "
                       "Freight REAL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE [Order Details] ("
                       "OrderID INTEGER NOT NULL REFERENCES Orders(OrderID), "
                       "ProductID INTEGER NOT NULL REFERENCES Products(ProductID), "
                       "UnitPrice REAL NOT NULL DEFAULT 0, "
                       "Quantity INTEGER NOT NULL DEFAULT 1, "
                       "Discount REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX OrdersCustomerID ON Orders(CustomerID)"),
        QStringLiteral("CREATE INDEX OrdersEmployeeID ON Orders(EmployeeID)"),
        QStringLiteral("CREATE INDEX OrderDetailsOrderID ON [Order Details](OrderID)"),
        QStringLiteral("CREATE INDEX OrderDetailsProductID ON [Order Details](ProductID)"),
        QStringLiteral("CREATE INDEX CustomersCompanyName ON Customers(CompanyName)"),
    };
}

// Needs a database without these tables: there is no IF NOT EXISTS, so a second run throws at
// Customers. No transaction is opened here; unless the caller has one, the statements before a
// failure stay in effect.
void createDemoSchema(QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const QString &statement : demoSchemaStatements()) {
        if (!query.exec(statement))
            throw Failure(query.lastError().text());
    }
}

} // namespace Brellin::Demo
