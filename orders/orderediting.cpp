#include "orderediting.h"

#include "editions/frmorders_edition.h"
#include "orders/editedinvoice.h"
#include "platform/data/connection.h"
#include "platform/data/datevalues.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"

namespace Brellin {

namespace {

// The value of column of the one row statement finds for name; throws notFound when nothing
// has that name.
QVariant lookUp(Connection &connection, const QString &statement, const QString &name,
    const QString &column, const QString &notFound)
{
    Recordset lookup;
    lookup.open(connection, statement, { name });
    if (!lookup.hasCurrent())
        throw Failure(notFound);
    const QVariant value = lookup.value(column);
    lookup.close();
    return value;
}

void takeDate(EditedValue &value, const QDate &date)
{
    if (date.isValid())
        value.setTyped(displayDate(date), date);
    else
        value.setTyped(QString(), QVariant());
}

} // namespace

OrderEditing::OrderEditing(Connection &connection) : m_connection(connection) { }

void OrderEditing::takeHeader(EditedHeader &header, const HeaderEntry &entry) const
{
    const SqlDialect &dialect = m_connection.dialect();
    // The key as the customer table holds it; an unchanged name keeps the stored key.
    const QVariant customerId = lookUp(m_connection, dialect.customerLookupStatement(),
        entry.customerName, QStringLiteral("CustomerID"),
        QStringLiteral("There is no customer named \"%1\".").arg(entry.customerName));
    header.customerId.setTyped(entry.customerName, customerId);

    // The sales person by the whole name shown, built as the list builds it, so that names
    // holding spaces are found too. The Orders table keeps the key in 16 bits.
    const QVariant employeeId = lookUp(m_connection, dialect.employeeLookupStatement(),
        entry.salesName, QStringLiteral("EmployeeID"),
        QStringLiteral("There is no sales person named \"%1\".").arg(entry.salesName));
    toInt16OrThrow(employeeId.toDouble());
    header.employeeId.setTyped(entry.salesName, employeeId);

    // A date the user did not change is not written.
    takeDate(header.orderDate, entry.orderDate);
    takeDate(header.requiredDate, entry.requiredDate);
    header.freight.setTyped(
        entry.freight, entry.freight.isEmpty() ? QVariant(0.0) : typedPrice(entry.freight));
}

OrderNumber OrderEditing::save(
    Mode mode, const EditedInvoice &invoice, OrderNumber shownNumber) const
{
    InvoiceWriter writer(m_connection);
    if (mode == Mode::Adding)
        return writer.insertInvoice(invoice);
    writer.updateInvoice(invoice);
    return shownNumber;
}

void OrderEditing::remove(const EditedInvoice &loaded) const
{
    // Its lines, then the order, in one transaction: a refused step deletes nothing, and so
    // does a change or deletion of the invoice by another user since the window read it.
    InvoiceWriter(m_connection).deleteInvoice(loaded);
}

OrderEditing::ConflictReply OrderEditing::saveConflict(InvoiceConflict::Kind kind)
{
    // The edit stays as typed until the user chooses to reload what is stored now.
    return { kind == InvoiceConflict::Kind::Deleted ? OrdersEdition::saveDeletedByAnotherUserText()
                                                    : OrdersEdition::saveChangedByAnotherUserText(),
        true };
}

OrderEditing::ConflictReply OrderEditing::deleteConflict(InvoiceConflict::Kind kind)
{
    if (kind == InvoiceConflict::Kind::Deleted)
        return { OrdersEdition::deleteDeletedByAnotherUserText(), false };
    return { OrdersEdition::deleteChangedByAnotherUserText(), true };
}

} // namespace Brellin
