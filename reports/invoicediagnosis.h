#pragma once

#include "platform/core/numberrules.h"

#include <QString>

#include <optional>

namespace Brellin {

class Connection;
class Failure;

// Why an invoice cannot be made from what the database holds, told in the component's words:
// the order, the line and the field of a value that is not a number or beyond the range of
// amounts, and an order whose customer or sales person is missing from its table.

// The first line of the order with a value the amounts cannot use; nothing when every line
// is sound (or the order cannot be read).
std::optional<Failure> lineValueFault(Connection &connection, OrderNumber orderId);
// The same over the orders of the customers of a company name.
std::optional<Failure> customerLineValueFault(Connection &connection, const QString &companyName);
// Why an order that is in the database is not among the invoices: its customer or its sales
// person is missing. Nothing when the order is not in the database either.
std::optional<Failure> missingPartyFault(Connection &connection, OrderNumber orderId);

// Throws the failure to read an invoice's data, told by the line and field at fault when one
// was found: the engine's words then become the detail.
[[noreturn]] void rethrowNamingTheValue(
    const std::optional<Failure> &fault, const Failure &failure);

} // namespace Brellin
