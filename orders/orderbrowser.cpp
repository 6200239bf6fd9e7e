/*
 * Moves through a set of orders that belongs to the caller and answers questions about it. The
 * instance methods keep no position of their own: they move the current row of the shared
 * recordset, where its owner sees the new place. The static functions open a set, check it before
 * it is browsed, and work out the status text and totals.
 */
#include "orderbrowser.h"

#include "editions/frmorders_edition.h"
#include "platform/core/failure.h"
#include "platform/data/compatibility.h"
#include "platform/data/connection.h"
#include "platform/data/providertypes.h"
#include "platform/data/sqldialect.h"

#include <algorithm>

namespace Brellin {

OrderBrowser::OrderBrowser(Recordset &orders) : m_orders(orders) { }

void OrderBrowser::open(Recordset &orders, Connection &connection)
{
    // The schema comes first, so that a database that does not fit is refused before orders is
    // opened.
    checkSchema(connection);
    KeySetCommand browse = connection.dialect().browseKeySet();
    browse.checkRows = [](const Recordset &rows) { checkNumbers(rows); };
    orders.open(connection, browse);
}

void OrderBrowser::checkColumns(const Recordset &orders)
{
    for (const char16_t *name : { u"OrderID", u"CompanyName", u"SalesName", u"OrderDate",
             u"RequiredDate", u"City", u"Phone", u"Freight", u"ChildCMD" }) {
        if (!orders.hasField(QString::fromUtf16(name)))
            throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to "
                                         "the requested name or ordinal."));
    }
    // A text in a field the window computes with would count as 0.
    checkNumbers(orders);
}

std::optional<bool> OrderBrowser::customerIdIsNumeric(const Recordset &orders)
{
    const int type = orders.fieldType(QStringLiteral("CustomerID"));
    if (isNumericProviderType(type))
        return true;
    if (isTextProviderType(type))
        return false;
    return std::nullopt;
}

void OrderBrowser::first()
{
    m_orders.moveFirst();
}

void OrderBrowser::last()
{
    m_orders.moveLast();
}

void OrderBrowser::next()
{
    // A step from the last order reaches the end, and the second test brings the set back to the
    // last one. In an empty set the count is 0 and no move back is tried.
    if (!m_orders.eof())
        m_orders.moveNext();
    if (m_orders.recordCount() > 0 && m_orders.eof())
        m_orders.moveLast();
}

void OrderBrowser::previous()
{
    if (!m_orders.bof())
        m_orders.movePrevious();
    if (m_orders.recordCount() > 0 && m_orders.bof())
        m_orders.moveFirst();
}

void OrderBrowser::start(Recordset::Bookmark saved, const QVariant &savedOrderId)
{
    const int count = m_orders.recordCount();
    if (saved <= 0 || count == 0) {
        m_orders.moveFirst();
        return;
    }
    // With a saved place of 12 and 9 orders left, this gives 9.
    const Recordset::Bookmark place = std::min(saved, count);
    m_orders.moveToBookmark(place);
    // The place alone does not prove the order: once order 2 of 5 is deleted, the order that stood
    // at 5 stands at 4. The number is compared first and searched for only when it differs.
    if (!savedOrderId.isValid() || m_orders.value(QStringLiteral("OrderID")) == savedOrderId)
        return;
    m_orders.moveFirst();
    // A search without a match leaves the set at the end, so the place is taken up again.
    if (!m_orders.find(FindCriterion::equals(QStringLiteral("OrderID"), savedOrderId)))
        m_orders.moveToBookmark(place);
}

bool OrderBrowser::standsOnEmptyOrder() const
{
    // The chapter belongs to the current order, so hasCurrent has to be tested first.
    return m_orders.hasCurrent() && m_orders.chapter().recordCount() == 0;
}

bool OrderBrowser::findOrder(OrderNumber orderId)
{
    m_orders.moveFirst();
    return m_orders.find(FindCriterion::equals(QStringLiteral("OrderID"), qlonglong(orderId)));
}

bool OrderBrowser::findCustomer(const QString &pattern)
{
    m_orders.moveFirst();
    return m_orders.find(FindCriterion::like(QStringLiteral("CompanyName"), pattern));
}

QString OrderBrowser::recordStatus(int position, int count)
{
    return signedNumber(position) + OrdersEdition::statusSeparator() + signedNumber(count);
}

OrderTotals OrderBrowser::totals(Connection &connection, OrderNumber orderId, double freight)
{
    Recordset lines;
    lines.open(connection, connection.dialect().orderTotalStatement(), { orderId });
    OrderTotals totals;
    totals.total = freight;
    // Without a result row the subtotal stays empty, which differs from a subtotal of 0, and the
    // total is the freight alone.
    if (lines.recordCount() == 0)
        return totals;
    totals.subtotal = lines.value(QStringLiteral("OrderTotal")).toDouble();
    totals.total = freight + *totals.subtotal;
    return totals;
}

} // namespace Brellin
