/*
 * Reads an order from the database into plain figures, and lists the order numbers belonging to a
 * company name. The main figures come from the hierarchical invoice source, whose child rows are
 * opened as chapters of the current row. Columns that a database may lack are then read by a
 * second statement, built from those found to exist. A missing order or customer throws, while a
 * missing optional column leaves its field empty.
 */
#include "orderfigures.h"

#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/datevalues.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "reports/invoicediagnosis.h"
#include "reports/invoicesources.h"

#include <QSqlDriver>
#include <QSqlRecord>

namespace Brellin {

namespace {

QString text(const Recordset &set, const QString &field)
{
    // A column that is absent and one that is null both give an empty text.
    return set.hasField(field) ? set.value(field).toString() : QString();
}

std::optional<QDate> dateOf(const QVariant &value)
{
    // The time of day is dropped; a value for which parseStoredDate gives nothing stays unset
    // rather than becoming an invalid QDate.
    const std::optional<QDateTime> stored = parseStoredDate(value);
    if (!stored)
        return std::nullopt;
    return stored->date();
}

// The columns of the table among those asked for, as the database spells them.
QStringList presentColumns(
    const Connection &connection, const QString &table, const QStringList &wanted)
{
    const QSqlDatabase db = connection.database();
    const QSqlRecord record
        = db.record(db.driver()->escapeIdentifier(table, QSqlDriver::TableName));
    // QSqlRecord compares names without regard to case, and the name kept is the one asked for,
    // which readParty later uses for its lookups. A table the driver cannot find gives an empty
    // record and so an empty list.
    QStringList present;
    for (const QString &column : wanted)
        if (record.contains(column))
            present.append(column);
    return present;
}

void readParty(Connection &connection, OrderNumber orderId, OrderFigures &figures)
{
    // Asked first because a statement naming a column that does not exist would fail as a whole.
    const QStringList customerColumns = presentColumns(connection, QStringLiteral("Customers"),
        { QStringLiteral("Address"), QStringLiteral("PostalCode"), QStringLiteral("Country"),
            QStringLiteral("VatId") });
    const QStringList orderColumns
        = presentColumns(connection, QStringLiteral("Orders"), { QStringLiteral("ShippedDate") });
    if (customerColumns.isEmpty() && orderColumns.isEmpty())
        return;
    Recordset party;
    party.open(connection, connection.dialect().orderPartyStatement(customerColumns, orderColumns),
        { orderId });
    if (!party.hasCurrent())
        return;
    figures.address = text(party, QStringLiteral("Address"));
    figures.postalCode = text(party, QStringLiteral("PostalCode"));
    figures.country = text(party, QStringLiteral("Country"));
    figures.buyerVatId = text(party, QStringLiteral("VatId"));
    if (party.hasField(QStringLiteral("ShippedDate")))
        figures.shippedDate = dateOf(party.value(QStringLiteral("ShippedDate")));
}

} // namespace

OrderFigures readOrderFigures(Connection &connection, OrderNumber orderId)
{
    Recordset source = openSingleInvoiceSource(connection, orderId);
    if (!source.hasCurrent())
        throw Failure(QStringLiteral("No order has the number %1.").arg(orderId));
    OrderFigures figures;
    figures.orderId = orderId;
    figures.orderDate = dateOf(source.value(QStringLiteral("OrderDate")));
    figures.freight = source.value(QStringLiteral("Freight")).toDouble();
    figures.customerId = text(source, QStringLiteral("CustomerID"));
    figures.companyName = text(source, QStringLiteral("CompanyName"));
    figures.city = text(source, QStringLiteral("City"));
    Recordset lines = source.chapter(QStringLiteral("ChildCMD"));
    // The break on the last row ends the loop without a moveNext past it: three rows take two
    // moves. An empty chapter never enters the loop and leaves the order without lines.
    for (lines.moveFirst(); lines.hasCurrent(); lines.moveNext()) {
        OrderFigures::Line line;
        line.productId = text(lines, QStringLiteral("ProductID"));
        line.productName = text(lines, QStringLiteral("ProductName"));
        line.numbers.unitPrice = lines.value(QStringLiteral("UnitPrice")).toDouble();
        line.numbers.quantity = lines.value(QStringLiteral("Quantity")).toDouble();
        line.numbers.discount = lines.value(QStringLiteral("Discount")).toDouble();
        figures.lines.push_back(std::move(line));
        if (lines.absolutePosition() == lines.recordCount())
            break;
    }
    readParty(connection, orderId, figures);
    return figures;
}

std::vector<OrderNumber> customerOrderNumbers(Connection &connection, const QString &companyName)
{
    Recordset customers = openCustomerInvoicesSource(connection, companyName);
    if (!customers.hasCurrent())
        throw Failure(QStringLiteral("No customer has the company name '%1'.").arg(companyName));
    // The invoices source leaves out an order without its sales person: it is named instead,
    // so that no order of the customer goes without its e-invoice unsaid.
    if (auto fault = customerMissingSalesPersonFault(connection, companyName))
        throw *fault;
    std::vector<OrderNumber> numbers;
    for (customers.moveFirst(); customers.hasCurrent(); customers.moveNext()) {
        // Opened anew for each customer row, since several customers may share the company name;
        // their orders follow one another in one list. A customer whose chapter is empty adds
        // nothing, so the list can come back empty.
        Recordset orders = customers.chapter(QStringLiteral("rstOrders"));
        for (orders.moveFirst(); orders.hasCurrent(); orders.moveNext()) {
            numbers.push_back(OrderNumber(orders.value(QStringLiteral("OrderID")).toLongLong()));
            if (orders.absolutePosition() == orders.recordCount())
                break;
        }
        if (customers.absolutePosition() == customers.recordCount())
            break;
    }
    return numbers;
}

} // namespace Brellin
