/*
 * Builds the SQL text for reading and changing orders, their lines and their parties, once in
 * SQLite's wording and once in PostgreSQL's. The base class puts together what both share from the
 * virtual quoting and statement methods, and forDriver picks the dialect by the name of the Qt
 * driver. Nothing here runs a statement: values stay as question marks, to be bound in the order
 * of the text, and a ShapeCommand carries the values for each level along with its statement. The
 * dialects hold no state, and their results share column names, so a reader of the rows need not
 * know the engine.
 */
#include "sqldialect.h"

#include <QStringList>

#include <algorithm>

namespace Brellin {

SqlDialect::~SqlDialect() = default;

// The outer parentheses make the result one operand, so that a caller can put a comparison or a
// LIKE behind it. It needs at least one piece, as an empty list would give "()", which is no SQL
// expression. The pieces go in as they are: names have to be quoted and texts passed through
// literal beforehand.
QString SqlDialect::concat(const QStringList &pieces) const
{
    return u'(' + pieces.join(QStringLiteral(" || ")) + u')';
}

// A quote inside the text is doubled, which is how SQL writes one within a string: O'Brien becomes
// 'O''Brien'.
QString SqlDialect::literal(const QString &text) const
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// Names the table as Employees and not by an alias, so each statement that takes this expression
// must have Employees in its FROM under that very name. That is why the PostgreSQL statements
// shorten Orders to O and Customers to C but leave Employees as it is. If either part of the name
// is NULL, the whole is NULL, and a comparison with it finds nothing.
QString SqlDialect::salesNameExpression() const
{
    const QString employees = quoted(QStringLiteral("Employees")) + u'.';
    return concat({ employees + quoted(QStringLiteral("FirstName")), literal(QStringLiteral(" ")),
        employees + quoted(QStringLiteral("LastName")) });
}

// Reads one order with chosen columns of its customer and its own. The LEFT JOIN keeps the order
// even if its customer has no row, and the customer's columns are then NULL; an inner join would
// lose the order altogether. The only value to bind is the OrderID.
QString SqlDialect::orderPartyStatement(
    const QStringList &customerColumns, const QStringList &orderColumns) const
{
    const QString orders = quoted(QStringLiteral("Orders"));
    const QString customers = quoted(QStringLiteral("Customers"));
    // OrderID is put first, then come the customer's columns and then the order's, each in the
    // order of its list. Every column gets its bare name as an alias, so that the result can be
    // read by name without the table in front.
    QStringList columns { orders + u'.' + quoted(QStringLiteral("OrderID")) + QStringLiteral(" AS ")
        + quoted(QStringLiteral("OrderID")) };
    for (const QString &column : customerColumns)
        columns.append(customers + u'.' + quoted(column) + QStringLiteral(" AS ") + quoted(column));
    for (const QString &column : orderColumns)
        columns.append(orders + u'.' + quoted(column) + QStringLiteral(" AS ") + quoted(column));
    const QString customerId = quoted(QStringLiteral("CustomerID"));
    return QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + orders
        + QStringLiteral(" LEFT JOIN ") + customers + QStringLiteral(" ON ") + orders + u'.'
        + customerId + QStringLiteral(" = ") + customers + u'.' + customerId
        + QStringLiteral(" WHERE ") + orders + u'.' + quoted(QStringLiteral("OrderID"))
        + QStringLiteral(" = ?");
}

// Gathers the statements for reading the browse set by its keys: the keys first, then the rows for
// some of them through the rows function. The virtual calls fetch each dialect's own wording.
KeySetCommand SqlDialect::browseKeySet() const
{
    KeySetCommand command;
    command.keysStatement = browseKeysStatement();
    command.excludedKeysStatement = browseExcludedKeysStatement();
    command.countStatement = browseCountStatement();
    // The limit is simply added to the end, so browseKeysStatement has to end with its ORDER BY
    // and must have neither a LIMIT nor a semicolon of its own. The number of keys is the one
    // value to bind.
    command.firstKeysStatement = command.keysStatement + QStringLiteral(" LIMIT ?");
    command.beginReadStatement = beginReadStatement();
    command.endReadStatement = commitStatement();
    command.keyField = QStringLiteral("OrderID");
    // Both functions hold this, so the KeySetCommand must not be used after the dialect is gone.
    // The dialects that forDriver returns last until the program ends.
    command.rows = [this](const QVariantList &orderIds) { return browseRowsCommand(orderIds); };
    command.find
        = [this](const FindCriterion &criterion) { return browseFindStatement(criterion); };
    return command;
}

// An empty text stands for no such statement; a dialect whose engine sets the waiting time by SQL
// overrides it.
QString SqlDialect::lockTimeoutStatement(int) const
{
    return {};
}

// Without an override, no error code counts as a timeout on a lock.
bool SqlDialect::isLockTimeout(const QString &) const
{
    return false;
}

QStringList SqlDialect::databaseIdentityStatements() const
{
    return {};
}

namespace {

// SQLite: [bracket] quoting, || joins with NULL propagation, the connection's number-rule
// functions Currency, LineAmount and LineTotal for the currency conversion and the line
// amounts (they round ties to even, as the windows do), and divisions by 100.0: SQLite
// divides whole numbers as whole numbers, and columns of a currency or single type hold
// whole values as integers (14, not 14.0). A line's row identity is its rowid. Rows of one
// order and orders of one customer come in key order, which is one of the engine's orders
// and keeps the display stable.
class SqliteDialect final : public SqlDialect {
public:
    // Order Details becomes [Order Details], while a name such as a]b becomes "a]b".
    QString quoted(const QString &identifier) const override
    {
        // Brackets know no escape for a closing bracket; such a name takes the standard
        // double quotes, with doubled quotes inside.
        if (identifier.contains(u']')) {
            QString inner = identifier;
            inner.replace(u'"', QStringLiteral("\"\""));
            return u'"' + inner + u'"';
        }
        return u'[' + identifier + u']';
    }

    // Currency is a function of the connection and not of SQLite itself, so a statement with it
    // can only be prepared on a connection where it has been registered. The same holds for
    // LineAmount and LineTotal below.
    QString currency(const QString &expression) const override
    {
        return QStringLiteral("Currency(") + expression + u')';
    }

    // The table is named in full, since the statements that use this do not give it an alias. The
    // value read here is what updateLineStatement and deleteLineStatement expect for their rowid.
    QString lineRowIdentity() const override { return QStringLiteral("[Order Details].rowid"); }

    QString browseLineAmount() const override
    {
        // Divided by 100, kept to four decimals, multiplied by 100: two decimals.
        return QStringLiteral("LineAmount([Order Details].UnitPrice,[Order "
                              "Details].Quantity,[Order Details].Discount)");
    }

    // The amount for invoices and order totals, which keeps two decimals more than
    // browseLineAmount. A price of 2.55, a quantity of 1 and a discount of 0.05 make 2.4225 here
    // and 2.42 there.
    QString fourDecimalLineAmount() const override
    {
        return QStringLiteral("LineTotal([Order Details].UnitPrice,[Order Details].Quantity,[Order "
                              "Details].Discount)");
    }

    // The columns of the lines; the browse set's lines also carry their row identity.
    QString lineColumns(const QString &amount, bool withRowIdentity = false) const
    {
        // The text ends with a space after the join, so that a caller can go on with WHERE or
        // ORDER BY at once. The inner join leaves out a line whose product has no row in Products.
        return QStringLiteral(
                   "SELECT [Order Details].OrderID AS OrderID,Products.ProductID AS ProductID,"
                   "Products.ProductName AS ProductName,"
                   "[Order Details].UnitPrice AS UnitPrice,[Order Details].Quantity AS Quantity,"
                   "[Order Details].Discount AS Discount,")
            + amount + QStringLiteral(" AS Amount")
            + (withRowIdentity ? u',' + lineRowIdentity() + QStringLiteral(" AS LineRowId")
                               : QString())
            + QStringLiteral(
                " FROM [Order Details] "
                "INNER JOIN Products ON [Order Details].ProductID = Products.ProductID ");
    }

    // An empty list means no restriction, so both levels read all their rows and there is nothing
    // to bind.
    ShapeCommand browseCommand() const override { return browseShape(QString(), {}); }

    // The customers in key order, each with its orders by the index on Orders.CustomerID,
    // which holds them by OrderID: the keys come in the browse order without a sort, and
    // without reading the orders themselves. The orders whose sales person is missing go
    // by the second, as narrow statement.
    QString browseKeysStatement() const override
    {
        // SQLite never reorders the tables of a CROSS JOIN, so Customers stays the outer loop and
        // the keys come out sorted. With a plain join the planner could start from Orders and
        // would then have to sort. An order without a customer does not turn up here, but one
        // without a sales person does, so the keys of browseExcludedKeysStatement have to be taken
        // out before the set matches browseShape, which joins Employees too.
        return QStringLiteral("SELECT Orders.OrderID AS OrderID FROM Customers "
                              "CROSS JOIN Orders ON Orders.CustomerID = Customers.CustomerID "
                              "ORDER BY Customers.CustomerID, Orders.OrderID");
    }

    // The sales persons of the orders one by one, each the least above the one before, by
    // the index on Orders.EmployeeID (a few steps, not a read of every order), and the orders
    // of those that are not in Employees, or that have none.
    QString browseExcludedKeysStatement() const override
    {
        // An order that lacks both its customer and its sales person is among these keys although
        // browseKeysStatement does not give it. An excluded key therefore need not be found among
        // the others, and this number of rows cannot just be subtracted from theirs.
        return QStringLiteral("WITH RECURSIVE ") + heldKeys(QStringLiteral("EmployeeID")) + u' '
            + ordersWithoutRow(QStringLiteral("EmployeeID"), QStringLiteral("Employees"));
    }

    // Every order, counted on the table's pages without reading the orders, less those
    // without a customer or sales person, found as above.
    QString browseCountStatement() const override
    {
        // UNION drops duplicates, so an order lacking both parties is subtracted once: of 10
        // orders, one without both and one without a sales person leave 8. Each part is wrapped in
        // a SELECT of its own because ordersWithoutRow already holds a UNION ALL; side by side,
        // the parts would be worked through from left to right, and the last UNION ALL could bring
        // duplicates back.
        return QStringLiteral("SELECT (SELECT count(*) FROM Orders) - (SELECT count(*) FROM ("
                              "WITH RECURSIVE ")
            + heldKeys(QStringLiteral("CustomerID")) + u',' + heldKeys(QStringLiteral("EmployeeID"))
            + QStringLiteral(" SELECT OrderID FROM (")
            + ordersWithoutRow(QStringLiteral("CustomerID"), QStringLiteral("Customers"))
            + QStringLiteral(") UNION SELECT OrderID FROM (")
            + ordersWithoutRow(QStringLiteral("EmployeeID"), QStringLiteral("Employees"))
            + QStringLiteral("))) AS OrderCount");
    }

    // The table expression Held<key>: the distinct values of Orders.<key>, stepped through
    // on its index.
    static QString heldKeys(const QString &key)
    {
        // The first row is the least key, and each further row is the least key above the one
        // before. Keys 2, 2, 5 and 9 give 2, 5, 9 and then NULL, as nothing lies above 9; the
        // WHERE stops the recursion at that NULL. With no orders, the NULL is the only row. The
        // users of the expression must put up with it. In the inner SELECT the bare name means the
        // column of Orders, so the held value has to be written with its table.
        return QStringLiteral("Held%1(%1) AS (SELECT min(%1) FROM Orders "
                              "UNION ALL SELECT (SELECT min(%1) FROM Orders WHERE %1 > Held%1.%1) "
                              "FROM Held%1 WHERE Held%1.%1 IS NOT NULL)")
            .arg(key);
    }

    // OrderID of the orders whose <key> has no row in the table, or is NULL (after heldKeys).
    static QString ordersWithoutRow(const QString &key, const QString &table)
    {
        // The NULL row that ends the held keys does no harm here, since it equals no order's key.
        // Orders with a NULL key are not matched by the join for the same reason, which is why the
        // second SELECT fetches them. The key column of the table must hold no NULL itself,
        // because NOT IN against a list with a NULL in it is never true.
        return QStringLiteral("SELECT Orders.OrderID AS OrderID FROM Held%1 CROSS JOIN Orders "
                              "ON Orders.%1 = Held%1.%1 "
                              "WHERE Held%1.%1 NOT IN (SELECT %1 FROM %2) "
                              "UNION ALL SELECT OrderID FROM Orders WHERE %1 IS NULL")
            .arg(key, table);
    }

    // Three order numbers give the list (?,?,?). With none the list is "()", which is not an empty
    // text: browseShape still adds its condition, and SQLite accepts IN () and finds no rows,
    // instead of reading the whole set. Each number takes one bound value in each statement, so a
    // caller has to keep the count within the engine's limit.
    ShapeCommand browseRowsCommand(const QVariantList &orderIds) const override
    {
        QStringList marks;
        marks.reserve(orderIds.size());
        for (qsizetype i = 0; i < orderIds.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString list = u'(' + marks.join(u',') + u')';
        return browseShape(list, orderIds);
    }

    // Finds the orders that meet one test, in the order of the browse keys. The criterion's field
    // is only compared with known names and never put into the text; its value stays a question
    // mark to bind, for either kind of test. An empty result means that there is no statement to
    // run.
    QString browseFindStatement(const FindCriterion &criterion) const override
    {
        // The browse set's columns by name; a name that is not one of them finds nothing.
        static const QList<std::pair<QString, QString>> columns = {
            { QStringLiteral("OrderID"), QStringLiteral("Orders.OrderID") },
            { QStringLiteral("OrderDate"), QStringLiteral("Orders.OrderDate") },
            { QStringLiteral("RequiredDate"), QStringLiteral("Orders.RequiredDate") },
            { QStringLiteral("Freight"), QStringLiteral("Orders.Freight") },
            { QStringLiteral("CustomerID"), QStringLiteral("Orders.CustomerID") },
            { QStringLiteral("CompanyName"), QStringLiteral("Customers.CompanyName") },
            { QStringLiteral("City"), QStringLiteral("Customers.City") },
            { QStringLiteral("Phone"), QStringLiteral("Customers.Phone") },
            { QStringLiteral("EmployeeID"), QStringLiteral("Orders.EmployeeID") },
        };
        // The qualified name chosen here also decides the join further down: a name that starts
        // with "Customers." gets the form that begins with the customers. A search by City takes
        // that way, one by CustomerID does not, as it is read from Orders. A customer column added
        // to the list needs the same spelling to benefit. Both forms give the same rows.
        QString column;
        for (const auto &[name, qualified] : columns) {
            if (name.compare(criterion.field(), Qt::CaseInsensitive) == 0)
                column = qualified;
        }
        // The sales name is an expression and not a column. It starts with a parenthesis, so it
        // falls to the general join below.
        if (criterion.field().compare(QStringLiteral("SalesName"), Qt::CaseInsensitive) == 0)
            column = salesNameExpression();
        if (column.isEmpty())
            return {};
        const QString test = criterion.kind() == FindCriterion::Kind::Like
            ? likeCondition(column)
            : column + QStringLiteral(" = ?");
        // A test on the customer reads the customers first and only their orders; any other
        // leaves the engine to choose (an OrderID is one row of Orders).
        const QString from = column.startsWith(QStringLiteral("Customers."))
            ? QStringLiteral(
                "FROM Customers CROSS JOIN Orders ON Orders.CustomerID = Customers.CustomerID "
                "CROSS JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID ")
            : QStringLiteral("FROM ((Orders "
                             "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID) "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID) ");
        // The sort is that of browseKeysStatement, so the hits follow each other as in the browse
        // set. Employees is joined here, and the orders that the key set excludes separately are
        // not found in the first place.
        return QStringLiteral("SELECT Orders.OrderID AS OrderID ") + from + QStringLiteral("WHERE ")
            + test + QStringLiteral(" ORDER BY Customers.CustomerID, Orders.OrderID");
    }

    // The browse set's orders with their lines; with a list of marks, only the orders whose
    // OrderID is in it, the values bound to both levels.
    ShapeCommand browseShape(const QString &orderIdList, const QVariantList &orderIds) const
    {
        // The two levels run as statements of their own and are brought together by the chapter
        // ChildCMD on OrderID. The orders are joined with customers and employees, the lines are
        // not: lines of an order that lacks one of these are read when there is no list, but have
        // no parent row to belong to.
        ShapeCommand parent;
        parent.statement
            = QStringLiteral("SELECT Orders.OrderID AS OrderID,Orders.OrderDate AS OrderDate,"
                             "Orders.RequiredDate AS RequiredDate,Orders.Freight AS Freight,"
                             "Orders.CustomerID AS CustomerID,Customers.CompanyName AS CompanyName,"
                             "Customers.City AS City,Customers.Phone AS Phone,"
                             "Orders.EmployeeID AS EmployeeID,")
            + salesNameExpression()
            + QStringLiteral(" AS SalesName "
                             "FROM ((Orders "
                             "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID) "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID) ")
            + (orderIdList.isEmpty()
                    ? QString()
                    : QStringLiteral("WHERE Orders.OrderID IN ") + orderIdList + u' ')
            + QStringLiteral("ORDER BY Customers.CustomerID, Orders.OrderID");
        // The list of marks stands in both statements, so each level needs the full set of values
        // for itself.
        parent.values = orderIds;
        ShapeCommand lines;
        // The lines are sorted by OrderID first, the field that ties them to their order, and by
        // rowid within it, which keeps an order's lines in a fixed sequence.
        lines.statement = lineColumns(browseLineAmount(), true)
            + (orderIdList.isEmpty()
                    ? QString()
                    : QStringLiteral("WHERE [Order Details].OrderID IN ") + orderIdList + u' ')
            + QStringLiteral("ORDER BY [Order Details].OrderID, [Order Details].rowid");
        lines.values = orderIds;
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"),
            QStringLiteral("OrderID"), std::move(lines));
        return parent;
    }

    // An order without lines gives no row at all, because of the GROUP BY; without it there would
    // be one row with NULL. The lines are rounded before they are added and not only at the end,
    // so that the total equals the sum of the amounts shown on an invoice. Products is not joined.
    QString orderTotalStatement() const override
    {
        // Each line kept to four decimals, and the sum too, as a currency sum is exact.
        return QStringLiteral("SELECT OrderID, ")
            + currency(QStringLiteral("SUM(") + fourDecimalLineAmount() + u')')
            + QStringLiteral(
                " AS OrderTotal FROM [Order Details] WHERE OrderID = ? GROUP BY OrderID");
    }

    // The name is built by the same expression as in employeeLookupStatement, so a name taken from
    // this list can be found again there.
    QString employeeListStatement() const override
    {
        return QStringLiteral("SELECT EmployeeID,") + salesNameExpression()
            + QStringLiteral(" AS SalesName FROM Employees ORDER BY EmployeeID");
    }

    QString customerListStatement() const override
    {
        return QStringLiteral("SELECT CustomerID,CompanyName FROM Customers ORDER BY CustomerID");
    }

    QString productListStatement() const override
    {
        return QStringLiteral("SELECT ProductID,ProductName FROM Products ORDER BY ProductID");
    }

    QString productLookupStatement() const override
    {
        return QStringLiteral("SELECT ProductID,ProductName FROM Products WHERE ProductName = ?");
    }

    // Several customers may share a company name unless the schema rules it out, so more than one
    // row can come back.
    QString customerLookupStatement() const override
    {
        return QStringLiteral(
            "SELECT CustomerID,CompanyName,City,Phone FROM Customers WHERE CompanyName = ?");
    }

    // Compares the whole name, first name, space and last name, with a single value. The last name
    // alone finds nobody.
    QString employeeLookupStatement() const override
    {
        return QStringLiteral("SELECT EmployeeID,LastName,FirstName FROM Employees WHERE ")
            + salesNameExpression() + QStringLiteral(" = ?");
    }

    // The order with its customer and sales person, and its lines with the four decimal amount,
    // each level bound to the same OrderID. The inner joins give no row for an order whose
    // customer or sales person is missing; orderPartiesStatement can tell which of them it is.
    ShapeCommand singleInvoiceSource(const QVariant &orderId) const override
    {
        ShapeCommand parent;
        parent.statement
            = QStringLiteral("SELECT Orders.OrderID AS OrderID,Orders.OrderDate AS OrderDate,"
                             "Orders.Freight AS Freight,Customers.CustomerID AS CustomerID,"
                             "Customers.CompanyName AS CompanyName,Customers.City AS City,"
                             "Customers.Phone AS Phone,")
            + salesNameExpression()
            + QStringLiteral(" AS SalesName "
                             "FROM ((Orders "
                             "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID) "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID) "
                             "WHERE Orders.OrderID = ?");
        parent.values = { orderId };
        ShapeCommand lines;
        lines.statement = lineColumns(fourDecimalLineAmount())
            + QStringLiteral("WHERE [Order Details].OrderID = ? "
                             "ORDER BY [Order Details].OrderID, [Order Details].rowid");
        lines.values = { orderId };
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"),
            QStringLiteral("OrderID"), std::move(lines));
        return parent;
    }

    // Three levels: the customers of a company name, their orders, and the lines of those orders.
    // Each statement narrows its rows by the company name on its own, so each has that one value
    // to bind. If two customers bear the name, both come with their orders.
    ShapeCommand customerInvoicesSource(const QString &companyName) const override
    {
        ShapeCommand customers;
        customers.statement = QStringLiteral(
            "SELECT CustomerID,CompanyName,City,Phone FROM Customers WHERE [CompanyName] = ? "
            "ORDER BY CustomerID");
        customers.values = { companyName };
        ShapeCommand orders;
        // Sorted by CustomerID first, the field that ties the orders to their customer, and by
        // OrderID within it. An order without a sales person is dropped by the join;
        // customerMissingSalesPersonStatement finds such an order.
        orders.statement
            = QStringLiteral("SELECT Orders.OrderID AS OrderID,Orders.OrderDate AS OrderDate,"
                             "Orders.Freight AS Freight,Orders.CustomerID AS CustomerID,")
            + salesNameExpression()
            + QStringLiteral(" AS SalesName FROM Orders "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID "
                             "WHERE Orders.CustomerID IN (SELECT CustomerID FROM Customers WHERE "
                             "[CompanyName] = ?) "
                             "ORDER BY Orders.CustomerID, Orders.OrderID");
        orders.values = { companyName };
        ShapeCommand lines;
        lines.statement = lineColumns(fourDecimalLineAmount())
            + QStringLiteral("WHERE [Order Details].OrderID IN (SELECT Orders.OrderID FROM Orders "
                             "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID "
                             "WHERE Customers.[CompanyName] = ?) "
                             "ORDER BY [Order Details].OrderID, [Order Details].rowid");
        lines.values = { companyName };
        // The second append works on the level that the first one returns, so the lines hang on
        // the orders and not on the customers, which have no OrderID to join on. The local orders
        // has been moved from by then and must not be used to add the lines.
        customers
            .append(QStringLiteral("rstOrders"), QStringLiteral("CustomerID"),
                QStringLiteral("CustomerID"), std::move(orders))
            .append(QStringLiteral("rstOrderDetails"), QStringLiteral("OrderID"),
                QStringLiteral("OrderID"), std::move(lines));
        return customers;
    }

    // Gives one row for each order of the customer and no count, so the number is that of the
    // rows.
    QString customerOrderCountStatement() const override
    {
        return QStringLiteral("SELECT OrderID,CustomerID FROM Orders WHERE CustomerID = ?");
    }

    // The values go in as customer, employee, order date, required date and freight. The statement
    // returns a row, so it has to be read like a query to get the new number.
    QString insertOrderStatement() const override
    {
        // The number stored in OrderID, not the row number: in a table whose OrderID is not
        // the INTEGER PRIMARY KEY the two differ, and OrderID stays NULL.
        return QStringLiteral(
            "INSERT INTO Orders (CustomerID,EmployeeID,OrderDate,RequiredDate,Freight) "
            "VALUES (?,?,?,?,?) RETURNING OrderID");
    }

    // Takes the same five values in the same order as insertOrderStatement, and the OrderID as the
    // sixth.
    QString updateOrderStatement() const override
    {
        return QStringLiteral("UPDATE Orders SET CustomerID = ?,EmployeeID = ?,OrderDate = ?,"
                              "RequiredDate = ?,Freight = ? WHERE OrderID = ?");
    }

    QString insertLineStatement() const override
    {
        return QStringLiteral(
            "INSERT INTO [Order Details] (OrderID,ProductID,UnitPrice,Quantity,Discount) "
            "VALUES (?,?,?,?,?)");
    }

    // UnitPrice and Quantity give "[UnitPrice] = ?,[Quantity] = ?". The caller binds the values in
    // the order of the columns, and the row's key after them, as both users of this text put their
    // WHERE behind it. At least one column is needed, since an UPDATE with nothing after SET is no
    // valid SQL.
    QString assignments(const QStringList &columns) const
    {
        QStringList parts;
        for (const QString &column : columns)
            parts.append(quoted(column) + QStringLiteral(" = ?"));
        return parts.join(u',');
    }

    QString updateOrderColumnsStatement(const QStringList &columns) const override
    {
        return QStringLiteral("UPDATE Orders SET ") + assignments(columns)
            + QStringLiteral(" WHERE OrderID = ?");
    }

    // The last value is the line's row identity, which browseShape delivers as LineRowId.
    QString updateLineStatement(const QStringList &columns) const override
    {
        return QStringLiteral("UPDATE [Order Details] SET ") + assignments(columns)
            + QStringLiteral(" WHERE rowid = ?");
    }

    QString deleteLineStatement() const override
    {
        return QStringLiteral("DELETE FROM [Order Details] WHERE rowid = ?");
    }

    // Removes all lines of an order by its number. Where the schema ties lines to orders by a
    // foreign key that does not cascade, this has to come before deleteOrderStatement.
    QString deleteOrderLinesStatement() const override
    {
        return QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ?");
    }

    QString deleteOrderStatement() const override
    {
        return QStringLiteral("DELETE FROM Orders WHERE OrderID = ?");
    }

    // Reads Orders alone, so an order whose customer or sales person is missing is still found.
    QString orderHeaderStatement() const override
    {
        return QStringLiteral("SELECT OrderID,CustomerID,EmployeeID,OrderDate,RequiredDate,Freight "
                              "FROM Orders WHERE OrderID = ?");
    }

    // The bare numbers of the lines, in the same sequence as the lines of browseShape.
    QString orderLineNumbersStatement() const override
    {
        return QStringLiteral("SELECT UnitPrice,Quantity,Discount FROM [Order Details] "
                              "WHERE OrderID = ? ORDER BY [Order Details].rowid");
    }

    // The row comes as long as the order exists, because nothing is joined; the two counts say
    // whether each party has a row. An order with a known customer but an EmployeeID that is not
    // in Employees gives Customers 1 and Employees 0. A NULL key counts 0 as well.
    QString orderPartiesStatement() const override
    {
        return QStringLiteral(
            "SELECT O.CustomerID,O.EmployeeID,"
            "(SELECT count(*) FROM Customers C WHERE C.CustomerID = O.CustomerID) AS Customers,"
            "(SELECT count(*) FROM Employees E WHERE E.EmployeeID = O.EmployeeID) AS Employees "
            "FROM Orders O WHERE O.OrderID = ?");
    }

    // The order with the least number among those of the company that customerInvoicesSource would
    // leave out for want of a sales person, or no row if there is none. NOT EXISTS also holds for
    // a NULL EmployeeID, where NOT IN would yield NULL and pass over the order.
    QString customerMissingSalesPersonStatement() const override
    {
        return QStringLiteral(
            "SELECT O.OrderID,O.EmployeeID FROM Orders O "
            "WHERE O.CustomerID IN (SELECT CustomerID FROM Customers WHERE [CompanyName] = ?) "
            "AND NOT EXISTS (SELECT 1 FROM Employees E WHERE E.EmployeeID = O.EmployeeID) "
            "ORDER BY O.OrderID LIMIT 1");
    }

    // The write lock taken by BEGIN IMMEDIATE keeps every other writer out of the whole file.
    QString lockOrderStatement() const override
    {
        // The read itself takes no write lock, so it has to run inside the transaction that
        // beginWriteStatement opened. What it tells is whether the order still exists.
        return QStringLiteral("SELECT OrderID FROM Orders WHERE OrderID = ?");
    }

    // SQLite's LIKE by itself ignores the case of ASCII letters and has no escape character. The
    // PostgreSQL dialect goes to some length to match this.
    QString likeCondition(const QString &column) const override
    {
        return column + QStringLiteral(" LIKE ?");
    }

    // One value of the column that is not NULL, or no row if there is none. Without an ORDER BY it
    // may come from any order.
    QString orderDateSampleStatement(const QString &column) const override
    {
        const QString name = quoted(column);
        return QStringLiteral("SELECT ") + name + QStringLiteral(" FROM Orders WHERE ") + name
            + QStringLiteral(" IS NOT NULL LIMIT 1");
    }

    // Takes the write lock at once and not at the first change. A transaction that reads first and
    // writes later could otherwise find another writer in its way halfway through.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT"); }
    // Deferred: the first read takes the snapshot (a shared lock, or a read mark of the log).
    QString beginReadStatement() const override { return QStringLiteral("BEGIN DEFERRED"); }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK"); }
};

// PostgreSQL: "double-quoted" names, kept in the schema's own spelling; || joins with NULL
// propagation; exact numeric arithmetic, kept to four decimals with ties to even. Each
// operand is cast to numeric first: a column of a floating-point type would otherwise pull
// the whole product into binary floating point, and a single-precision discount counts as
// the decimal it shows (0.05, not 0.0500000007). Lines keep the order they were written in
// through their identity column LineID, as SQLite's row number keeps it, and LineID is a
// line's row identity.
class PostgresDialect final : public SqlDialect {
public:
    // PostgreSQL folds unquoted names to lower case, so OrderID without the quotes would be looked
    // up as orderid. A quote within the name is doubled.
    QString quoted(const QString &identifier) const override
    {
        QString inner = identifier;
        inner.replace(u'"', QStringLiteral("\"\""));
        return u'"' + inner + u'"';
    }

    // The expression's text ends up in the result four times, so it must not contain a question
    // mark: the number of values to bind would change with it. A NULL stays NULL, as the
    // comparison is then not true and the ELSE branch rounds a NULL.
    QString currency(const QString &expression) const override
    {
        // round(numeric, 4) takes a tie away from zero; the currency conversion takes it to
        // the even neighbour: a value halfway between two ten-thousandths is rounded as half
        // of itself to whole ten-thousandths and doubled, which lands on the even one.
        const QString units
            = QStringLiteral("(CAST(") + expression + QStringLiteral(" AS numeric)*10000)");
        // The value 0.00025 is 2.5 units: its fraction is 0.5, half of it is 1.25, which rounds to
        // 1, and doubled that is 2, so 0.0002. For 0.00035 the 3.5 units become 1.75, then 2, then
        // 4, so 0.0004. Half of a tie ends in .25 or .75 and can be no tie itself. The abs lets
        // negative values take the same way.
        return QStringLiteral("(CASE WHEN abs(") + units + QStringLiteral(" - trunc(") + units
            + QStringLiteral(")) = 0.5 THEN 2*round(") + units + QStringLiteral("/2) ELSE round(")
            + units + QStringLiteral(") END/10000)");
    }

    // D is the alias that lineColumns gives to the lines, so this fits only a statement that uses
    // the same alias.
    QString lineRowIdentity() const override { return QStringLiteral(R"(D."LineID")"); }

    // A price of 2.55, a quantity of 1 and a discount of 0.05 give 0.024225 after the division by
    // 100; currency makes it 0.0242, and times 100 that is 2.42. The outer round no longer alters
    // the value, since four decimals times 100 leave two. It only cuts the trailing zeros that the
    // numeric division produces.
    QString browseLineAmount() const override
    {
        return QStringLiteral("round(")
            + currency(QStringLiteral(
                R"(CAST(D."UnitPrice" AS numeric)*CAST(D."Quantity" AS numeric)*(1-CAST(D."Discount" AS numeric))/100.0)"))
            + QStringLiteral("*100, 2)");
    }

    // The same line keeps 2.4225 here, because the multiplication by 100 takes place before the
    // rounding to four decimals and not after it.
    QString fourDecimalLineAmount() const override
    {
        return currency(QStringLiteral(
            R"(CAST(D."UnitPrice" AS numeric)*CAST(D."Quantity" AS numeric)*((1-CAST(D."Discount" AS numeric))/100.0)*100)"));
    }

    // The lines with their product; D is [Order Details], P the products. The browse set's
    // lines also carry their row identity.
    QString lineColumns(const QString &amount, bool withRowIdentity = false) const
    {
        // The aliases are quoted to keep their capitals, so that the columns have the same names
        // as in the SQLite dialect. The text ends with a space for the caller's WHERE or ORDER BY,
        // and a line without a row in Products is left out by the join.
        return QStringLiteral(R"(SELECT D."OrderID" AS "OrderID",P."ProductID" AS "ProductID",)"
                              R"(P."ProductName" AS "ProductName",)"
                              R"(D."UnitPrice" AS "UnitPrice",D."Quantity" AS "Quantity",)"
                              R"(D."Discount" AS "Discount",)")
            + amount + QStringLiteral(R"( AS "Amount")")
            + (withRowIdentity ? u',' + lineRowIdentity() + QStringLiteral(R"( AS "LineRowId")")
                               : QString())
            + QStringLiteral(R"( FROM "Order Details" D )"
                             R"(INNER JOIN "Products" P ON D."ProductID" = P."ProductID" )");
    }

    ShapeCommand browseCommand() const override { return browseShape(QString(), {}); }

    // The orders of the browse set; the server joins and sorts them as it sees fit.
    QString browseKeysStatement() const override
    {
        // Here browseFrom joins the employees as well, so orders lacking a customer or sales
        // person are missing from the keys from the start and none have to be taken out
        // afterwards.
        return QStringLiteral(R"(SELECT O."OrderID" AS "OrderID" )") + browseFrom()
            + QStringLiteral(R"(ORDER BY C."CustomerID", O."OrderID")");
    }

    // Needs at least one order number, because PostgreSQL rejects IN () as a syntax error, unlike
    // SQLite. The values are bound once for the orders and once more for the lines.
    ShapeCommand browseRowsCommand(const QVariantList &orderIds) const override
    {
        QStringList marks;
        marks.reserve(orderIds.size());
        for (qsizetype i = 0; i < orderIds.size(); ++i)
            marks.append(QStringLiteral("?"));
        return browseShape(u'(' + marks.join(u',') + u')', orderIds);
    }

    // Field names are matched without regard to case against the two lists, one for each alias,
    // and then written in the list's spelling, since the quoted names must agree with the schema's
    // capitals. An unknown field gives an empty text. The criterion's value is the one thing to
    // bind.
    QString browseFindStatement(const FindCriterion &criterion) const override
    {
        static const QStringList orderColumns = { QStringLiteral("OrderID"),
            QStringLiteral("OrderDate"), QStringLiteral("RequiredDate"), QStringLiteral("Freight"),
            QStringLiteral("CustomerID"), QStringLiteral("EmployeeID") };
        static const QStringList customerColumns
            = { QStringLiteral("CompanyName"), QStringLiteral("City"), QStringLiteral("Phone") };
        QString column;
        for (const QString &name : orderColumns) {
            if (name.compare(criterion.field(), Qt::CaseInsensitive) == 0)
                column = QStringLiteral("O.") + quoted(name);
        }
        for (const QString &name : customerColumns) {
            if (name.compare(criterion.field(), Qt::CaseInsensitive) == 0)
                column = QStringLiteral("C.") + quoted(name);
        }
        // This expression names "Employees" itself, which fits because browseFrom gives that table
        // no alias.
        if (criterion.field().compare(QStringLiteral("SalesName"), Qt::CaseInsensitive) == 0)
            column = salesNameExpression();
        if (column.isEmpty())
            return {};
        const QString test = criterion.kind() == FindCriterion::Kind::Like
            ? likeCondition(column)
            : column + QStringLiteral(" = ?");
        return QStringLiteral(R"(SELECT O."OrderID" AS "OrderID" )") + browseFrom()
            + QStringLiteral("WHERE ") + test
            + QStringLiteral(R"( ORDER BY C."CustomerID", O."OrderID")");
    }

    // Orders (O) with their customer (C) and sales person.
    static QString browseFrom()
    {
        // Shared by the keys, the search and the rows, so that all three agree on which orders
        // belong to the browse set. A change to the joins here changes all of them together. The
        // closing space lets WHERE or ORDER BY follow directly.
        return QStringLiteral(
            R"(FROM "Orders" O )"
            R"(INNER JOIN "Customers" C ON O."CustomerID" = C."CustomerID" )"
            R"(INNER JOIN "Employees" ON O."EmployeeID" = "Employees"."EmployeeID" )");
    }

    // The browse set's orders with their lines; with a list of marks, only the orders whose
    // OrderID is in it, the values bound to both levels.
    ShapeCommand browseShape(const QString &orderIdList, const QVariantList &orderIds) const
    {
        ShapeCommand parent;
        parent.statement
            = QStringLiteral(R"(SELECT O."OrderID" AS "OrderID",O."OrderDate" AS "OrderDate",)"
                             R"(O."RequiredDate" AS "RequiredDate",O."Freight" AS "Freight",)"
                             R"(O."CustomerID" AS "CustomerID",C."CompanyName" AS "CompanyName",)"
                             R"(C."City" AS "City",C."Phone" AS "Phone",)"
                             R"(O."EmployeeID" AS "EmployeeID",)")
            + salesNameExpression() + QStringLiteral(R"( AS "SalesName" )") + browseFrom()
            + (orderIdList.isEmpty()
                    ? QString()
                    : QStringLiteral(R"(WHERE O."OrderID" IN )") + orderIdList + u' ')
            + QStringLiteral(R"(ORDER BY C."CustomerID", O."OrderID")");
        parent.values = orderIds;
        ShapeCommand lines;
        // As in the SQLite dialect, the sort begins with the field that the chapter joins on.
        // LineID then takes the place of the rowid, as the server promises no order of rows by
        // itself.
        lines.statement = lineColumns(browseLineAmount(), true)
            + (orderIdList.isEmpty()
                    ? QString()
                    : QStringLiteral(R"(WHERE D."OrderID" IN )") + orderIdList + u' ')
            + QStringLiteral(R"(ORDER BY D."OrderID", D."LineID")");
        lines.values = orderIds;
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"),
            QStringLiteral("OrderID"), std::move(lines));
        return parent;
    }

    // The inner currency rounds each line to four decimals, the outer one the sum, so two lines of
    // 2.4225 make 4.8450. The line's expression repeats that of fourDecimalLineAmount; both have
    // to change together, or the total will no longer agree with the amounts on the invoice. An
    // order without lines gives no row.
    QString orderTotalStatement() const override
    {
        return QStringLiteral(R"(SELECT D."OrderID" AS "OrderID", )")
            + currency(QStringLiteral("SUM(")
                + currency(QStringLiteral(
                    R"(CAST(D."UnitPrice" AS numeric)*CAST(D."Quantity" AS numeric)*((1-CAST(D."Discount" AS numeric))/100.0)*100)"))
                + u')')
            + QStringLiteral(
                R"( AS "OrderTotal" FROM "Order Details" D WHERE D."OrderID" = ? GROUP BY D."OrderID")");
    }

    QString employeeListStatement() const override
    {
        return QStringLiteral(R"(SELECT "Employees"."EmployeeID" AS "EmployeeID",)")
            + salesNameExpression()
            + QStringLiteral(
                R"( AS "SalesName" FROM "Employees" ORDER BY "Employees"."EmployeeID")");
    }

    QString customerListStatement() const override
    {
        return QStringLiteral(
            R"(SELECT "CustomerID","CompanyName" FROM "Customers" ORDER BY "CustomerID")");
    }

    QString productListStatement() const override
    {
        return QStringLiteral(
            R"(SELECT "ProductID","ProductName" FROM "Products" ORDER BY "ProductID")");
    }

    QString productLookupStatement() const override
    {
        return QStringLiteral(
            R"(SELECT "ProductID","ProductName" FROM "Products" WHERE "ProductName" = ?)");
    }

    QString customerLookupStatement() const override
    {
        return QStringLiteral(
            R"(SELECT "CustomerID","CompanyName","City","Phone" FROM "Customers" WHERE "CompanyName" = ?)");
    }

    QString employeeLookupStatement() const override
    {
        return QStringLiteral(
                   R"(SELECT "Employees"."EmployeeID" AS "EmployeeID","Employees"."LastName" AS "LastName",)"
                   R"("Employees"."FirstName" AS "FirstName" FROM "Employees" WHERE )")
            + salesNameExpression() + QStringLiteral(" = ?");
    }

    // The Amount here has four decimals, unlike that of the browse set, and the lines carry no row
    // identity, as nothing is written back through them. The OrderID is bound once for each level.
    ShapeCommand singleInvoiceSource(const QVariant &orderId) const override
    {
        ShapeCommand parent;
        parent.statement
            = QStringLiteral(R"(SELECT O."OrderID" AS "OrderID",O."OrderDate" AS "OrderDate",)"
                             R"(O."Freight" AS "Freight",C."CustomerID" AS "CustomerID",)"
                             R"(C."CompanyName" AS "CompanyName",C."City" AS "City",)"
                             R"(C."Phone" AS "Phone",)")
            + salesNameExpression()
            + QStringLiteral(
                R"( AS "SalesName" FROM "Orders" O )"
                R"(INNER JOIN "Customers" C ON O."CustomerID" = C."CustomerID" )"
                R"(INNER JOIN "Employees" ON O."EmployeeID" = "Employees"."EmployeeID" )"
                R"(WHERE O."OrderID" = ?)");
        parent.values = { orderId };
        ShapeCommand lines;
        lines.statement = lineColumns(fourDecimalLineAmount())
            + QStringLiteral(R"(WHERE D."OrderID" = ? ORDER BY D."OrderID", D."LineID")");
        lines.values = { orderId };
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"),
            QStringLiteral("OrderID"), std::move(lines));
        return parent;
    }

    // The company name is bound three times, once for each level's statement, and every level is
    // sorted by the field that ties it to the one above.
    ShapeCommand customerInvoicesSource(const QString &companyName) const override
    {
        ShapeCommand customers;
        customers.statement = QStringLiteral(
            R"(SELECT "CustomerID","CompanyName","City","Phone" FROM "Customers" WHERE "CompanyName" = ? )"
            R"(ORDER BY "CustomerID")");
        customers.values = { companyName };
        ShapeCommand orders;
        orders.statement
            = QStringLiteral(R"(SELECT O."OrderID" AS "OrderID",O."OrderDate" AS "OrderDate",)"
                             R"(O."Freight" AS "Freight",O."CustomerID" AS "CustomerID",)")
            + salesNameExpression()
            + QStringLiteral(
                R"( AS "SalesName" FROM "Orders" O )"
                R"(INNER JOIN "Employees" ON O."EmployeeID" = "Employees"."EmployeeID" )"
                R"(WHERE O."CustomerID" IN (SELECT "CustomerID" FROM "Customers" WHERE "CompanyName" = ?) )"
                R"(ORDER BY O."CustomerID", O."OrderID")");
        orders.values = { companyName };
        ShapeCommand lines;
        lines.statement = lineColumns(fourDecimalLineAmount())
            + QStringLiteral(R"(WHERE D."OrderID" IN (SELECT O."OrderID" FROM "Orders" O )"
                             R"(INNER JOIN "Customers" C ON O."CustomerID" = C."CustomerID" )"
                             R"(WHERE C."CompanyName" = ?) )"
                             R"(ORDER BY D."OrderID", D."LineID")");
        lines.values = { companyName };
        // The lines are appended to what the first append returns, the level of the orders, as
        // only that has the OrderID they join on.
        customers
            .append(QStringLiteral("rstOrders"), QStringLiteral("CustomerID"),
                QStringLiteral("CustomerID"), std::move(orders))
            .append(QStringLiteral("rstOrderDetails"), QStringLiteral("OrderID"),
                QStringLiteral("OrderID"), std::move(lines));
        return customers;
    }

    QString customerOrderCountStatement() const override
    {
        return QStringLiteral(
            R"(SELECT "OrderID","CustomerID" FROM "Orders" WHERE "CustomerID" = ?)");
    }

    // RETURNING hands back the number that the database gave the new order, in the same trip as
    // the insert, so no second query is needed to learn it.
    QString insertOrderStatement() const override
    {
        return QStringLiteral(
            R"(INSERT INTO "Orders" ("CustomerID","EmployeeID","OrderDate","RequiredDate","Freight") )"
            R"(VALUES (?,?,?,?,?) RETURNING "OrderID")");
    }

    QString updateOrderStatement() const override
    {
        return QStringLiteral(
            R"(UPDATE "Orders" SET "CustomerID" = ?,"EmployeeID" = ?,"OrderDate" = ?,)"
            R"("RequiredDate" = ?,"Freight" = ? WHERE "OrderID" = ?)");
    }

    QString insertLineStatement() const override
    {
        return QStringLiteral(
            R"(INSERT INTO "Order Details" ("OrderID","ProductID","UnitPrice","Quantity","Discount") )"
            R"(VALUES (?,?,?,?,?))");
    }

    // The names are quoted by this dialect's rule, so they must be given in the schema's own
    // capitals. The list must not be empty, and the key of the row is bound after the columns'
    // values.
    QString assignments(const QStringList &columns) const
    {
        QStringList parts;
        for (const QString &column : columns)
            parts.append(quoted(column) + QStringLiteral(" = ?"));
        return parts.join(u',');
    }

    QString updateOrderColumnsStatement(const QStringList &columns) const override
    {
        return QStringLiteral(R"(UPDATE "Orders" SET )") + assignments(columns)
            + QStringLiteral(R"( WHERE "OrderID" = ?)");
    }

    QString updateLineStatement(const QStringList &columns) const override
    {
        return QStringLiteral(R"(UPDATE "Order Details" SET )") + assignments(columns)
            + QStringLiteral(R"( WHERE "LineID" = ?)");
    }

    QString deleteLineStatement() const override
    {
        return QStringLiteral(R"(DELETE FROM "Order Details" WHERE "LineID" = ?)");
    }

    QString deleteOrderLinesStatement() const override
    {
        return QStringLiteral(R"(DELETE FROM "Order Details" WHERE "OrderID" = ?)");
    }

    QString deleteOrderStatement() const override
    {
        return QStringLiteral(R"(DELETE FROM "Orders" WHERE "OrderID" = ?)");
    }

    QString orderHeaderStatement() const override
    {
        return QStringLiteral(
            R"(SELECT "OrderID","CustomerID","EmployeeID","OrderDate","RequiredDate","Freight" )"
            R"(FROM "Orders" WHERE "OrderID" = ?)");
    }

    // Sorted by LineID as in browseShape, so the numbers can be matched with the lines by
    // position.
    QString orderLineNumbersStatement() const override
    {
        return QStringLiteral(R"(SELECT "UnitPrice","Quantity","Discount" FROM "Order Details" D )"
                              R"(WHERE "OrderID" = ? ORDER BY D."LineID")");
    }

    QString orderPartiesStatement() const override
    {
        return QStringLiteral(
            R"(SELECT O."CustomerID",O."EmployeeID",)"
            R"((SELECT count(*) FROM "Customers" C WHERE C."CustomerID" = O."CustomerID") AS "Customers",)"
            R"((SELECT count(*) FROM "Employees" E WHERE E."EmployeeID" = O."EmployeeID") AS "Employees" )"
            R"(FROM "Orders" O WHERE O."OrderID" = ?)");
    }

    // Uses NOT EXISTS so that an order with a NULL EmployeeID is found as well. LIMIT 1 after the
    // sort makes the answer the least OrderID and not an arbitrary one.
    QString customerMissingSalesPersonStatement() const override
    {
        return QStringLiteral(
            R"(SELECT O."OrderID",O."EmployeeID" FROM "Orders" O )"
            R"(WHERE O."CustomerID" IN (SELECT "CustomerID" FROM "Customers" WHERE "CompanyName" = ?) )"
            R"(AND NOT EXISTS (SELECT 1 FROM "Employees" E WHERE E."EmployeeID" = O."EmployeeID") )"
            R"(ORDER BY O."OrderID" LIMIT 1)");
    }

    // Every save and deletion of an order locks its row first, so two of them on one order
    // take turns, and the second reads what the first committed.
    QString lockOrderStatement() const override
    {
        // The row lock lasts until the transaction commits or rolls back, so this belongs right
        // after beginWriteStatement; outside a transaction it would be released at once. If
        // another transaction holds the row, the statement waits, and past the lock timeout it
        // fails with the code that isLockTimeout recognises. No row means that the order is gone.
        return QStringLiteral(R"(SELECT "OrderID" FROM "Orders" WHERE "OrderID" = ? FOR UPDATE)");
    }

    QString orderDateSampleStatement(const QString &column) const override
    {
        const QString name = quoted(column);
        return QStringLiteral(R"(SELECT )") + name + QStringLiteral(R"( FROM "Orders" WHERE )")
            + name + QStringLiteral(" IS NOT NULL LIMIT 1");
    }

    // The server takes a lock_timeout of 0 as no limit at all, so 0 and negative values are raised
    // to 1 millisecond. Otherwise a caller with no time left would wait for ever. The number goes
    // into the text, as SET takes no bound values.
    QString lockTimeoutStatement(int milliseconds) const override
    {
        return QStringLiteral("SET lock_timeout = %1").arg(std::max(milliseconds, 1));
    }

    // lock_not_available
    bool isLockTimeout(const QString &code) const override { return code == u"55P03"; }

    // The cluster's system identifier needs the right to read the server's control data;
    // without it the database's name serves.
    QStringList databaseIdentityStatements() const override
    {
        // The system identifier tells apart two clusters that each have a database of the same
        // name; the second statement cannot do that.
        return { QStringLiteral("SELECT current_database() || ' ' || system_identifier::text "
                                "FROM pg_control_system()"),
            QStringLiteral("SELECT current_database()") };
    }

    // A plain BEGIN locks nothing, unlike BEGIN IMMEDIATE in SQLite, so writers are kept apart
    // only by lockOrderStatement, and only order by order.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT"); }
    QString beginReadStatement() const override
    {
        // All statements of the transaction see the data as of its first query, so keys, orders
        // and lines read one after the other fit together. At the server's default level each
        // statement would see whatever had been committed by then.
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK"); }

    QString likeCondition(const QString &column) const override
    {
        // PostgreSQL's LIKE tells case apart and takes the backslash as its escape; the ASCII
        // letters are folded on both sides instead (not the locale's letters, as SQLite does not).
        static const QString fold
            = QStringLiteral(", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')");
        // The fold text begins with the comma after translate's first argument and closes its
        // parenthesis. The pattern 'An%' turns into 'an%' and so matches ANTON; the signs % and _
        // are not translated and keep their meaning, and Ä and ä remain different. The CAST gives
        // the bound value a type. ESCAPE '' switches the escape off, so a backslash in the pattern
        // stands for itself.
        return QStringLiteral("translate(") + column + fold
            + QStringLiteral(" LIKE translate(CAST(? AS text)") + fold
            + QStringLiteral(" ESCAPE ''");
    }
};

} // namespace

// Any name other than exactly QPSQL, even an empty one, gets the SQLite dialect. Both objects are
// created on the first call and live until the program ends, so the reference can be kept, and so
// can the functions that browseKeySet hands out. They may be shared freely, since they have no
// members that change.
const SqlDialect &SqlDialect::forDriver(const QString &driverName)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (driverName == u"QPSQL")
        return postgres;
    return sqlite;
}

} // namespace Brellin
