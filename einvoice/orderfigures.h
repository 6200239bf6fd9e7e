#pragma once

#include "einvoicemodel.h"

#include <QString>

#include <vector>

namespace Brellin {

class Connection;

// Reads the figures of an order for its e-invoice from the same single-invoice source the
// printed invoice is made from, and where the database has them the customer's Address,
// PostalCode, Country and VatId and the order's ShippedDate. Throws Failure "No order has the
// number N." for an order that is not there, and the source's own failures.
OrderFigures readOrderFigures(Connection &connection, OrderNumber orderId);

// The order numbers of the customers of a company name, in the customer report's order;
// throws Failure when no customer has that name.
std::vector<OrderNumber> customerOrderNumbers(Connection &connection, const QString &companyName);

} // namespace Brellin
