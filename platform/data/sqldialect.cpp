/*
 * Builds the text of the SQL statements for orders, their lines and the lookup lists, in SQLite's
 * and PostgreSQL's spelling. A caller gets the dialect for its driver from forDriver and asks it
 * for a statement, or for a ShapeCommand tree whose levels are related by field name once fetched.
 * The dialects hold no state and run nothing; values appear as "?" placeholders, so the caller
 * must bind them in the order they stand in the text. Both dialects give their result columns and
 * chapters the same names, so one set of names serves for reading either engine's rows.
 */
#include "sqldialect.h"

#include <QStringList>

namespace Brellin {

SqlDialect::~SqlDialect() = default;

// The pieces must be finished SQL expressions, such as results of quoted or literal, since they
// are joined as they are. The parentheses keep the whole one operand wherever it is inserted. At
// least one piece is needed: an empty list gives "()", which is no expression. A NULL in one piece
// makes the whole result NULL.
QString SqlDialect::concat(const QStringList &pieces) const
{
    return u'(' + pieces.join(QStringLiteral(" || ")) + u')';
}

// For constant text that becomes part of the statement itself. A quote inside the text is doubled
// so that it does not end the literal: O'Brien becomes 'O''Brien'.
QString SqlDialect::literal(const QString &text) const
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// Names the table in full, so a statement using this expression must have Employees in its FROM
// clause under that name and not under an alias. The first and last name are joined with one
// blank; an employee lacking either has a NULL sales name.
QString SqlDialect::salesNameExpression() const
{
    const QString employees = quoted(QStringLiteral("Employees")) + u'.';
    return concat({ employees + quoted(QStringLiteral("FirstName")), literal(QStringLiteral(" ")),
        employees + quoted(QStringLiteral("LastName")) });
}

namespace {

// SQLite: [bracket] quoting, || joins with NULL propagation, the connection's number-rule
// functions Currency, LineAmount and LineTotal for the currency conversion and the line
// amounts (they round ties to even, as the windows do), and divisions by 100.0: SQLite
// divides whole numbers as whole numbers, and columns of a currency or single type hold
// whole values as integers (14, not 14.0). A line's row identity is its rowid. Rows of one
// order and orders of one customer come in key order, which is one of the engine's orders
// and keeps the display stable.
class SqliteDialect final : public SqlDialect
{
public:
    QString quoted(const QString &identifier) const override
    {
        QString inner = identifier;
        inner.replace(u']', QStringLiteral("]]"));
        return u'[' + inner + u']';
    }

    // The argument is inserted once and may be an aggregate: orderTotalStatement passes a whole
    // SUM.
    QString currency(const QString &expression) const override
    {
        return QStringLiteral("Currency(") + expression + u')';
    }

    // Qualified with the table name because the line statements also join Products, which has a
    // rowid of its own. The update and delete statements work on one table and use the bare rowid.
    QString lineRowIdentity() const override { return QStringLiteral("[Order Details].rowid"); }

    QString browseLineAmount() const override
    {
        // Divided by 100, kept to four decimals, multiplied by 100: two decimals.
        return QStringLiteral("LineAmount([Order Details].UnitPrice,[Order "
                              "Details].Quantity,[Order Details].Discount)");
    }

    // Used for the lines of both invoice sources and inside the sum of orderTotalStatement, so
    // invoice lines add up to the order's total. Changing the rounding in one place only would
    // make them disagree.
    QString fourDecimalLineAmount() const override
    {
        return QStringLiteral("LineTotal([Order Details].UnitPrice,[Order Details].Quantity,[Order "
                              "Details].Discount)");
    }

    // The columns of the lines; the browse set's lines also carry their row identity.
    QString lineColumns(const QString &amount, bool withRowIdentity = false) const
    {
        // OrderID must stay among the columns, as the chapters relate lines to orders by it. The
        // text ends in a blank so that callers can append WHERE or ORDER BY directly. The inner
        // join leaves out a line whose product is not in Products.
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

    // Both statements have no WHERE clause: each runs once and reads its whole set, and the lines
    // are matched to the orders in memory. An order whose customer or employee is not found is
    // dropped by the inner joins; its lines are still fetched but fall into no parent's run.
    ShapeCommand browseCommand() const override
    {
        ShapeCommand parent;
        parent.statement =
            QStringLiteral("SELECT Orders.OrderID AS OrderID,Orders.OrderDate AS OrderDate,"
                           "Orders.RequiredDate AS RequiredDate,Orders.Freight AS Freight,"
                           "Orders.CustomerID AS CustomerID,Customers.CompanyName AS CompanyName,"
                           "Customers.City AS City,Customers.Phone AS Phone,"
                           "Orders.EmployeeID AS EmployeeID,")
            + salesNameExpression()
            + QStringLiteral(" AS SalesName "
                             "FROM ((Orders "
                             "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID) "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID) "
                             "ORDER BY Customers.CustomerID, Orders.OrderID");
        ShapeCommand lines;
        // Sorting by OrderID first hands the rows over in the order of the relating key, so
        // relating them needs no separate order array for whole-number keys. The rowid then fixes
        // the order of the lines within one order.
        lines.statement = lineColumns(browseLineAmount(), true)
            + QStringLiteral("ORDER BY [Order Details].OrderID, [Order Details].rowid");
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"), QStringLiteral("OrderID"),
                      std::move(lines));
        return parent;
    }

    // GROUP BY makes an order without lines give no row at all, where a bare SUM would give one
    // row holding NULL. The caller must therefore expect an empty result.
    QString orderTotalStatement() const override
    {
        // Each line kept to four decimals, and the sum too, as a currency sum is exact.
        return QStringLiteral("SELECT OrderID, ")
            + currency(QStringLiteral("SUM(") + fourDecimalLineAmount() + u')')
            + QStringLiteral(
                " AS OrderTotal FROM [Order Details] WHERE OrderID = ? GROUP BY OrderID");
    }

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

    // Matches the name exactly and sets no limit, so two products of the same name give two rows.
    QString productLookupStatement() const override
    {
        return QStringLiteral("SELECT ProductID,ProductName FROM Products WHERE ProductName = ?");
    }

    QString customerLookupStatement() const override
    {
        return QStringLiteral("SELECT CustomerID,CompanyName,City,Phone FROM Customers WHERE CompanyName = ?");
    }

    // Compares the joined name, so the bound value must be spelled as employeeListStatement shows
    // it: first name, one blank, last name. An employee with a NULL sales name is never found, and
    // two of the same name give two rows.
    QString employeeLookupStatement() const override
    {
        return QStringLiteral("SELECT EmployeeID,LastName,FirstName FROM Employees WHERE ")
               + salesNameExpression() + QStringLiteral(" = ?");
    }

    // The order number is bound once for each level, since every ShapeCommand carries its own
    // values. Restricting the lines as well keeps the child statement from reading the lines of
    // all orders. An unknown number gives a parent without rows.
    ShapeCommand singleInvoiceSource(const QVariant &orderId) const override
    {
        ShapeCommand parent;
        parent.statement =
            QStringLiteral("SELECT Orders.OrderID AS OrderID,Orders.OrderDate AS OrderDate,"
                           "Orders.Freight AS Freight,Customers.CustomerID AS CustomerID,"
                           "Customers.CompanyName AS CompanyName,Customers.City AS City,"
                           "Customers.Phone AS Phone,")
            + salesNameExpression()
            + QStringLiteral(" AS SalesName "
                             "FROM ((Orders "
                             "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID) "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID) "
                             "WHERE Orders.OrderID = ?");
        parent.values = {orderId};
        ShapeCommand lines;
        lines.statement = lineColumns(fourDecimalLineAmount())
                          + QStringLiteral("WHERE [Order Details].OrderID = ? "
                                           "ORDER BY [Order Details].OrderID, [Order Details].rowid");
        lines.values = {orderId};
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"), QStringLiteral("OrderID"),
                      std::move(lines));
        return parent;
    }

    // Three levels: customers, their orders, and the lines of those orders. The company name is
    // bound in each statement so that each level fetches only what belongs to it. If two customers
    // share the name, all three statements cover both, and the chapters part their orders by
    // CustomerID.
    ShapeCommand customerInvoicesSource(const QString &companyName) const override
    {
        ShapeCommand customers;
        customers.statement = QStringLiteral(
            "SELECT CustomerID,CompanyName,City,Phone FROM Customers WHERE [CompanyName] = ? "
            "ORDER BY CustomerID");
        customers.values = {companyName};
        ShapeCommand orders;
        // Carries two keys: CustomerID relates an order to its customer above, and OrderID relates
        // the lines below to the order. Both must stay in the column list under these names, or
        // relating the levels fails with an unknown field.
        orders.statement =
            QStringLiteral("SELECT Orders.OrderID AS OrderID,Orders.OrderDate AS OrderDate,"
                           "Orders.Freight AS Freight,Orders.CustomerID AS CustomerID,")
            + salesNameExpression()
            + QStringLiteral(" AS SalesName FROM Orders "
                             "INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID "
                             "WHERE Orders.CustomerID IN (SELECT CustomerID FROM Customers WHERE [CompanyName] = ?) "
                             "ORDER BY Orders.CustomerID, Orders.OrderID");
        orders.values = {companyName};
        ShapeCommand lines;
        lines.statement = lineColumns(fourDecimalLineAmount())
                          + QStringLiteral("WHERE [Order Details].OrderID IN (SELECT Orders.OrderID FROM Orders "
                                           "INNER JOIN Customers ON Orders.CustomerID = Customers.CustomerID "
                                           "WHERE Customers.[CompanyName] = ?) "
                                           "ORDER BY [Order Details].OrderID, [Order Details].rowid");
        lines.values = {companyName};
        // The first append returns the orders level just added, so the second one hangs the lines
        // below the orders and not beside them under the customers.
        customers
            .append(QStringLiteral("rstOrders"), QStringLiteral("CustomerID"), QStringLiteral("CustomerID"),
                    std::move(orders))
            .append(QStringLiteral("rstOrderDetails"), QStringLiteral("OrderID"), QStringLiteral("OrderID"),
                    std::move(lines));
        return customers;
    }

    // Gives one row for each order of the customer, not a COUNT, so the number of orders is the
    // number of rows fetched.
    QString customerOrderCountStatement() const override
    {
        return QStringLiteral("SELECT OrderID,CustomerID FROM Orders WHERE CustomerID = ?");
    }

    QString insertOrderStatement() const override
    {
        // The number stored in OrderID, not the row number: in a table whose OrderID is not
        // the INTEGER PRIMARY KEY the two differ, and OrderID stays NULL.
        return QStringLiteral("INSERT INTO Orders (CustomerID,EmployeeID,OrderDate,RequiredDate,Freight) "
                              "VALUES (?,?,?,?,?) RETURNING OrderID");
    }

    // Takes the same five values in the same order as insertOrderStatement, followed by the order
    // number as the sixth.
    QString updateOrderStatement() const override
    {
        return QStringLiteral("UPDATE Orders SET CustomerID = ?,EmployeeID = ?,OrderDate = ?,"
                              "RequiredDate = ?,Freight = ? WHERE OrderID = ?");
    }

    // The rowid is not listed, so SQLite assigns it. The line statements sort by it within an
    // order.
    QString insertLineStatement() const override
    {
        return QStringLiteral("INSERT INTO [Order Details] (OrderID,ProductID,UnitPrice,Quantity,Discount) "
                              "VALUES (?,?,?,?,?)");
    }

    // Column names cannot be bound, so they are quoted into the text, while the values stay
    // placeholders in the order of the list: Freight and OrderDate give "[Freight] = ?,[OrderDate]
    // = ?". The list must not be empty, since SET with nothing after it is a syntax error.
    QString assignments(const QStringList &columns) const
    {
        QStringList parts;
        for (const QString &column : columns)
            parts.append(quoted(column) + QStringLiteral(" = ?"));
        return parts.join(u',');
    }

    // The order number is bound after the column values: with two columns it is the third value.
    QString updateOrderColumnsStatement(const QStringList &columns) const override
    {
        return QStringLiteral("UPDATE Orders SET ") + assignments(columns)
            + QStringLiteral(" WHERE OrderID = ?");
    }

    // The value for rowid is the LineRowId that the browse set's lines carry; it is bound last,
    // after the column values.
    QString updateLineStatement(const QStringList &columns) const override
    {
        return QStringLiteral("UPDATE [Order Details] SET ") + assignments(columns)
            + QStringLiteral(" WHERE rowid = ?");
    }

    // Deletes by row identity, so of two lines with the same order and product only the one meant
    // goes.
    QString deleteLineStatement() const override
    {
        return QStringLiteral("DELETE FROM [Order Details] WHERE rowid = ?");
    }

    // Removes the lines only. Where a foreign key without a cascade ties lines to orders, this has
    // to run before deleteOrderStatement.
    QString deleteOrderLinesStatement() const override
    {
        return QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ?");
    }

    QString deleteOrderStatement() const override
    {
        return QStringLiteral("DELETE FROM Orders WHERE OrderID = ?");
    }

    QString orderHeaderStatement() const override
    {
        return QStringLiteral("SELECT OrderID,CustomerID,EmployeeID,OrderDate,RequiredDate,Freight "
                              "FROM Orders WHERE OrderID = ?");
    }

    // The column is inserted as given, so the caller passes a finished expression, already quoted
    // if it needs that. SQLite's LIKE by default ignores the case of ASCII letters only, which is
    // the behaviour the PostgreSQL dialect imitates. A % or _ in the bound value acts as a
    // wildcard.
    QString likeCondition(const QString &column) const override
    {
        return column + QStringLiteral(" LIKE ?");
    }

    // Takes a plain column name and quotes it here, unlike likeCondition. Without ORDER BY the
    // value may come from whichever row is met first, and there is no row when the column holds
    // only NULLs or the table is empty.
    QString orderDateSampleStatement(const QString &column) const override
    {
        const QString name = quoted(column);
        return QStringLiteral("SELECT ") + name + QStringLiteral(" FROM Orders WHERE ") + name
            + QStringLiteral(" IS NOT NULL LIMIT 1");
    }

    // IMMEDIATE takes the write lock at the start. A plain BEGIN would wait until the first write,
    // and a transaction that has already read can then fail because another connection wrote in
    // the meantime.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT"); }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK"); }
};

// PostgreSQL: "double-quoted" names, kept in the schema's own spelling; || joins with NULL
// propagation; exact numeric arithmetic, kept to four decimals with ties to even and cast to
// numeric first so that columns of a floating-point type round alike. Lines keep the order
// they were written in through their identity column LineID, as SQLite's row number keeps
// it, and LineID is a line's row identity.
class PostgresDialect final : public SqlDialect
{
public:
    // PostgreSQL folds unquoted names to lower case, so OrderID would be looked up as orderid; the
    // quotes keep the spelling. A quote inside the name is doubled: a"b becomes "a""b".
    QString quoted(const QString &identifier) const override
    {
        QString inner = identifier;
        inner.replace(u'"', QStringLiteral("\"\""));
        return u'"' + inner + u'"';
    }

    // The expression is written into the result four times, so it must not contain a "?"
    // placeholder, which would then need four values, nor a call whose result changes between
    // evaluations. Nesting multiplies the text again: one currency inside another repeats the
    // innermost expression sixteen times.
    QString currency(const QString &expression) const override
    {
        // round(numeric, 4) takes a tie away from zero; the currency conversion takes it to
        // the even neighbour: a value halfway between two ten-thousandths is rounded as half
        // of itself to whole ten-thousandths and doubled, which lands on the even one.
        const QString units = QStringLiteral("(CAST(") + expression + QStringLiteral(" AS numeric)*10000)");
        // 0.00025 is 2.5 units, a tie: half is 1.25, rounded 1, doubled 2, giving 0.0002. 0.00035
        // is 3.5 units: 1.75 rounds to 2, doubled 4, giving 0.0004. Half of a tie ends in .25 or
        // .75, so the inner round never meets a tie itself. 0.00026 is 2.6 units and takes the
        // ELSE branch to 0.0003. The abs lets negative amounts follow the same path.
        return QStringLiteral("(CASE WHEN abs(") + units + QStringLiteral(" - trunc(") + units
            + QStringLiteral(")) = 0.5 THEN 2*round(") + units
            + QStringLiteral("/2) ELSE round(") + units + QStringLiteral(") END/10000)");
    }

    // Valid only in a statement that calls the lines table D, as lineColumns does; the same holds
    // for the two line amounts below.
    QString lineRowIdentity() const override { return QStringLiteral(R"(D."LineID")"); }

    // The four decimals kept after dividing by 100 are two decimals of the amount. With exact
    // numeric columns, a price of 2.345, quantity 1 and no discount gives 0.02345, a tie that goes
    // to 0.0234, and so 2.34; 2.375 gives 0.0238 and so 2.38. The outer round then only trims the
    // number of digits to two.
    QString browseLineAmount() const override
    {
        return QStringLiteral("round(")
            + currency(QStringLiteral(R"(D."UnitPrice"*D."Quantity"*(1-D."Discount")/100.0)"))
            + QStringLiteral("*100, 2)");
    }

    // The division by 100 is undone before rounding, so four decimals of the amount itself remain.
    // A price of 2.345, quantity 1 and discount 0.05 make 2.22775, kept as 2.2278, where
    // browseLineAmount gives 2.23.
    QString fourDecimalLineAmount() const override
    {
        return currency(
            QStringLiteral(R"(D."UnitPrice"*D."Quantity"*((1-D."Discount")/100.0)*100)"));
    }

    // The lines with their product; D is [Order Details], P the products. The browse set's
    // lines also carry their row identity.
    QString lineColumns(const QString &amount, bool withRowIdentity = false) const
    {
        // The aliases are quoted too, since the server would otherwise return them in lower case.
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

    ShapeCommand browseCommand() const override
    {
        ShapeCommand parent;
        // Orders and Customers get short aliases but Employees does not, because
        // salesNameExpression names that table in full and PostgreSQL refuses the full name of a
        // table once it has an alias.
        parent.statement
            = QStringLiteral(R"(SELECT O."OrderID" AS "OrderID",O."OrderDate" AS "OrderDate",)"
                             R"(O."RequiredDate" AS "RequiredDate",O."Freight" AS "Freight",)"
                             R"(O."CustomerID" AS "CustomerID",C."CompanyName" AS "CompanyName",)"
                             R"(C."City" AS "City",C."Phone" AS "Phone",)"
                             R"(O."EmployeeID" AS "EmployeeID",)")
            + salesNameExpression()
            + QStringLiteral(
                R"( AS "SalesName" FROM "Orders" O )"
                R"(INNER JOIN "Customers" C ON O."CustomerID" = C."CustomerID" )"
                R"(INNER JOIN "Employees" ON O."EmployeeID" = "Employees"."EmployeeID" )"
                R"(ORDER BY C."CustomerID", O."OrderID")");
        ShapeCommand lines;
        // LineID takes the place of SQLite's rowid as the second sort key and keeps the lines of
        // one order in a fixed order.
        lines.statement = lineColumns(browseLineAmount(), true)
            + QStringLiteral(R"(ORDER BY D."OrderID", D."LineID")");
        parent.append(QStringLiteral("ChildCMD"), QStringLiteral("OrderID"),
            QStringLiteral("OrderID"), std::move(lines));
        return parent;
    }

    // The inner expression is the one fourDecimalLineAmount builds, and the two must be changed
    // together. Rounding each line before the sum matters: two lines of 2.22775 count as 2.2278
    // each and total 4.4556, while rounding only their sum would give 4.4555. An order without
    // lines gives no row.
    QString orderTotalStatement() const override
    {
        return QStringLiteral(R"(SELECT D."OrderID" AS "OrderID", )")
            + currency(QStringLiteral("SUM(")
                + currency(QStringLiteral(
                    R"(D."UnitPrice" * D."Quantity" * ((1-D."Discount")/100.0)*100)"))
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

    // As in the SQLite dialect, each level binds the order number for itself. The field and
    // chapter names must match that dialect's, as the levels and their readers go by name.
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

    ShapeCommand customerInvoicesSource(const QString &companyName) const override
    {
        ShapeCommand customers;
        customers.statement = QStringLiteral(
            R"(SELECT "CustomerID","CompanyName","City","Phone" FROM "Customers" WHERE "CompanyName" = ? )"
            R"(ORDER BY "CustomerID")");
        customers.values = { companyName };
        ShapeCommand orders;
        // The bare CustomerID inside the IN subquery belongs to Customers, the nearest table that
        // has it, not to the outer O, so the subquery does not depend on the order being tested.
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
        // The reference append returns points into the parent's vector of children, so it is used
        // at once in the chain. Keeping it over a further append to customers could leave it
        // dangling when the vector grows.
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

    // OrderID is not among the inserted columns, so the table must supply it by itself. RETURNING
    // hands the new number back as a result row, which the caller reads from this same statement.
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

    // LineID is left out so that the identity column numbers the line; that number later fixes its
    // place within the order.
    QString insertLineStatement() const override
    {
        return QStringLiteral(
            R"(INSERT INTO "Order Details" ("OrderID","ProductID","UnitPrice","Quantity","Discount") )"
            R"(VALUES (?,?,?,?,?))");
    }

    // The names must have the schema's exact spelling, because quoting makes them case-sensitive:
    // orderdate would not find the column OrderDate. As in SQLite, an empty list leaves an invalid
    // UPDATE.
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

    // Uses the bare column name because the alias D that lineRowIdentity relies on does not exist
    // in an UPDATE.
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

    QString orderDateSampleStatement(const QString &column) const override
    {
        const QString name = quoted(column);
        return QStringLiteral(R"(SELECT )") + name + QStringLiteral(R"( FROM "Orders" WHERE )") + name
            + QStringLiteral(" IS NOT NULL LIMIT 1");
    }

    // A plain BEGIN is enough here: PostgreSQL locks the rows as they are written and has no
    // single write lock to take beforehand.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT"); }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK"); }

    QString likeCondition(const QString &column) const override
    {
        // PostgreSQL's LIKE tells case apart and takes the backslash as its escape; the ASCII
        // letters are folded on both sides instead (not the locale's letters, as SQLite does not).
        static const QString fold
            = QStringLiteral(", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')");
        // The constant fold is the tail of each translate call, from the second argument to the
        // closing parenthesis. With the pattern ALF%, Alfreds is compared as alfreds with alf% and
        // matches, while a letter such as Ä stays as it is on both sides. The cast gives the
        // placeholder a definite type. translate takes text, so a date or number column must be
        // passed already cast to text.
        return QStringLiteral("translate(") + column + fold
            + QStringLiteral(" LIKE translate(CAST(? AS text)") + fold
            + QStringLiteral(" ESCAPE ''");
    }
};

} // namespace

// The name is compared exactly, and every name other than QPSQL gets the SQLite dialect, an
// unknown or empty one included. The two objects are created on the first call and live until the
// program ends, so callers may keep the reference; having no members, they can be shared by all
// connections.
const SqlDialect &SqlDialect::forDriver(const QString &driverName)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (driverName == u"QPSQL")
        return postgres;
    return sqlite;
}

} // namespace Brellin
