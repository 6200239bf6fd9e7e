#pragma once

#include "findcriterion.h"
#include "keysetcommand.h"
#include "shapecommand.h"

#include <QString>

namespace Brellin {

// Every statement the component runs, in the SQL of the connection's engine, and the pieces
// they are built from. The component's logic never writes SQL text of its own: it asks the
// dialect, so another engine (PostgreSQL for shared databases) only needs another dialect.
// Values always travel as bound "?" parameters.
class SqlDialect {
public:
    virtual ~SqlDialect();

    // The dialect of a Qt SQL driver ("QSQLITE", "QPSQL").
    static const SqlDialect &forDriver(const QString &driverName);

    // A table or column name quoted for the engine: "Order Details" -> [Order Details].
    virtual QString quoted(const QString &identifier) const = 0;
    // Text joined with the null-propagating operator: a NULL piece makes the whole NULL
    // (standard SQL's ||, which SQLite and PostgreSQL share).
    virtual QString concat(const QStringList &pieces) const;
    // A text literal (for fixed texts of the component only, never for outside input).
    virtual QString literal(const QString &text) const;
    // The engine's currency conversion: the value kept to four decimal places, ties to even
    // (the number rules' currencyValue).
    virtual QString currency(const QString &expression) const = 0;
    // The expression that names one stored row of [Order Details] for as long as the row
    // exists; the browse set's lines carry it as LineRowId, and the writer changes or deletes
    // exactly the lines it names.
    virtual QString lineRowIdentity() const = 0;

    // --- Expressions shared by the browse set and the report sources.
    // Employees.FirstName, one space, Employees.LastName, NULL when either is NULL.
    QString salesNameExpression() const;
    // The line value UnitPrice x Quantity x (1 - Discount) kept to two decimals, as Amount
    // of the browse set's lines (the number rules' lineAmount).
    virtual QString browseLineAmount() const = 0;
    // UnitPrice x Quantity x ((1 - Discount) / 100) x 100 kept to four decimals: a line of
    // the order total and the Amount of the report sources (the number rules' lineTotal).
    virtual QString fourDecimalLineAmount() const = 0;

    // --- Reading.
    // The shaped browse set: orders with customer and sales person (chapter ChildCMD: lines
    // with product, Amount and LineRowId), ordered by customer key.
    virtual ShapeCommand browseCommand() const = 0;
    // The same set as a key set: its orders' OrderID in the same order, the orders fetched a
    // few at a time, finds over the same order (KeySetCommand tells each piece).
    KeySetCommand browseKeySet() const;
    // OrderID of every order of the browse set, in its order.
    virtual QString browseKeysStatement() const = 0;
    // OrderID of orders the keys statement returns that are not in the browse set; empty when
    // it returns none.
    virtual QString browseExcludedKeysStatement() const { return {}; }
    // The number of orders of the browse set, by a way cheaper than taking their keys; empty
    // when the engine has none (the key set then takes its keys before it opens).
    virtual QString browseCountStatement() const { return {}; }
    // The browse set's orders of the given OrderIDs (any order), with their lines in ChildCMD.
    virtual ShapeCommand browseRowsCommand(const QVariantList &orderIds) const = 0;
    // OrderID of the browse set's orders that meet the criterion (its value bound as the one
    // parameter), in the browse set's order; empty for a field the browse set does not have.
    virtual QString browseFindStatement(const FindCriterion &criterion) const = 0;
    // One row with OrderTotal for the order bound as the one parameter; none without lines.
    virtual QString orderTotalStatement() const = 0;
    virtual QString employeeListStatement() const = 0;
    virtual QString customerListStatement() const = 0;
    virtual QString productListStatement() const = 0;
    // Lookups by name, the name bound as the parameter(s).
    virtual QString productLookupStatement() const = 0; // ProductID, ProductName by ProductName
    virtual QString
    customerLookupStatement() const = 0; // CustomerID, CompanyName, City, Phone by CompanyName
    virtual QString
    employeeLookupStatement() const = 0; // EmployeeID, LastName, FirstName by the SalesName

    // --- Report sources.
    // Two levels: the order bound as parameter (ParentCMD) with its lines (ChildCMD).
    virtual ShapeCommand singleInvoiceSource(const QVariant &orderId) const = 0;
    // Three levels: customers of the bound company name, their orders (rstOrders), the
    // orders' lines (rstOrderDetails).
    virtual ShapeCommand customerInvoicesSource(const QString &companyName) const = 0;
    // OrderID, CustomerID of the orders of the bound customer key.
    virtual QString customerOrderCountStatement() const = 0;
    // One row for the bound OrderID with the named columns of its customer (Customers) and of
    // the order itself (Orders), each under its own name: the columns an e-invoice reads where
    // the database has them (the buyer's address, country, the shipped date). The names are
    // the component's own, never outside input.
    QString orderPartyStatement(
        const QStringList &customerColumns, const QStringList &orderColumns) const;

    // --- Writing (parameters in the order named).
    // CustomerID, EmployeeID, OrderDate, RequiredDate, Freight; returns the OrderID stored.
    virtual QString insertOrderStatement() const = 0;
    // CustomerID, EmployeeID, OrderDate, RequiredDate, Freight, then OrderID.
    virtual QString updateOrderStatement() const = 0;
    // OrderID, ProductID, UnitPrice, Quantity, Discount.
    virtual QString insertLineStatement() const = 0;
    // The named columns of Orders, then OrderID; only the columns a user changed are written.
    virtual QString updateOrderColumnsStatement(const QStringList &columns) const = 0;
    // The named columns of [Order Details], then the line's row identity.
    virtual QString updateLineStatement(const QStringList &columns) const = 0;
    // The line's row identity.
    virtual QString deleteLineStatement() const = 0;
    // OrderID.
    virtual QString deleteOrderLinesStatement() const = 0;
    virtual QString deleteOrderStatement() const = 0;
    // OrderID, CustomerID, EmployeeID, OrderDate, RequiredDate, Freight of the bound OrderID.
    virtual QString orderHeaderStatement() const = 0;
    // UnitPrice, Quantity, Discount of the lines of the bound OrderID, in the order they were
    // stored: what an invoice that cannot be computed is searched through.
    virtual QString orderLineNumbersStatement() const = 0;
    // CustomerID, EmployeeID of the bound OrderID, and how many customers (Customers) and
    // sales persons (Employees) have those keys: why an order is not among the invoices.
    virtual QString orderPartiesStatement() const = 0;
    // OrderID, EmployeeID of the first order (lowest OrderID) of the customers of the bound
    // company name whose sales person is not in Employees, a NULL EmployeeID among them: an
    // order the customer's invoices leave out. No row when every such order has one.
    virtual QString customerMissingSalesPersonStatement() const = 0;
    // OrderID of the bound OrderID, read inside a write transaction with the order's row
    // locked against every other writer until the transaction ends (no row when the order is
    // gone): a save or a deletion then compares what it loaded with what is stored, and no one
    // changes the order in between. SQLite's write transaction already holds the whole file.
    virtual QString lockOrderStatement() const = 0;

    // --- Matching.
    // A condition on a text column that holds when the column matches the bound pattern as
    // SQLite's LIKE matches: "%" any run of characters, "_" one character, letter case
    // ignored for the ASCII letters only, no escape character.
    virtual QString likeCondition(const QString &column) const = 0;

    // One stored value of a date column of Orders (OrderDate or RequiredDate), to learn the
    // form the column keeps its dates in; no row when the column holds none.
    virtual QString orderDateSampleStatement(const QString &column) const = 0;

    // --- Transactions: begun so that the write lock is taken at once (the busy timeout
    // then applies to it), committed, rolled back.
    // The statement that makes a statement waiting for another connection's lock give up
    // after the given time; empty where the driver sets it (SQLite's busy timeout).
    virtual QString lockTimeoutStatement(int milliseconds) const;
    // True when the engine's error code says a lock was not granted in that time.
    virtual bool isLockTimeout(const QString &nativeErrorCode) const;
    // Statements that each give, in one value, what the database is (a server's database
    // name and its cluster's system identifier), tried in order until one is answered; none
    // where the file's own identity tells.
    virtual QStringList databaseIdentityStatements() const;
    virtual QString beginWriteStatement() const = 0;
    virtual QString commitStatement() const = 0;
    // Begins a transaction that only reads, all its statements reading the database of one
    // moment; ended by commitStatement().
    virtual QString beginReadStatement() const = 0;
    virtual QString rollbackStatement() const = 0;
};

} // namespace Brellin
