#pragma once

#include "platform/core/numberrules.h"
#include "platform/data/recordset.h"

#include <QString>

#include <optional>

namespace Brellin {

class Connection;

// What the totals panel shows for an order: the sum of its lines, when it has any, and the
// amount due (the freight with that sum, or the freight alone).
struct OrderTotals {
    std::optional<double> subtotal;
    double total = 0;
};

// Browsing the orders of a browse set without widgets: the moves, which stop at the first and
// the last order, the start position, the record status " N of  M", the totals of an order
// and finding an order by its number or by its customer's name from the first order on. It
// acts on a browse set owned by whoever shows it.
class OrderBrowser {
public:
    explicit OrderBrowser(Recordset &orders);

    // Opens orders on the orders with their lines, read a window at a time as they are
    // browsed; each window is held to the number checks of the first. Throws when the schema
    // or a value does not fit.
    static void open(Recordset &orders, Connection &connection);
    // Throws Failure when a column the window shows is missing or a field it computes with
    // holds a text.
    static void checkColumns(const Recordset &orders);
    // Whether the customers' keys are numbers; empty when the key's type is neither a number
    // nor a text.
    static std::optional<bool> customerIdIsNumeric(const Recordset &orders);

    void first();
    void last();
    // To the next order; after the last one it stays on the last.
    void next();
    // To the order before; before the first one it stays on the first.
    void previous();
    // Back to a saved place: the first order when saved is 0, else the order of savedOrderId
    // (a null one: whichever order stands there) at saved when it still stands there, at
    // its new place when an order before it was deleted since, and the order now at saved
    // (the last one when saved is past the end) when it was deleted itself.
    void start(Recordset::Bookmark saved, const QVariant &savedOrderId = QVariant());

    // True when the browse set stands on an order without lines.
    bool standsOnEmptyOrder() const;

    // From the first order on, to the first one of this number; false (at the end) when none.
    bool findOrder(OrderNumber orderId);
    // From the first order on, to the first one whose customer's name is like the pattern;
    // false (at the end) when none.
    bool findCustomer(const QString &pattern);

    // " N of  M" in the edition's words: the position and the number of orders.
    static QString recordStatus(int position, int count);
    // The totals of an order with its freight, as stored now.
    static OrderTotals totals(Connection &connection, OrderNumber orderId, double freight);

private:
    Recordset &m_orders;
};

} // namespace Brellin
