#pragma once

#include "platform/core/numberrules.h"

#include <QString>

#include <optional>

namespace Brellin {

class Connection;
class Failure;

// Why an invoice cannot be made from what the database holds, told in the component's words:
// the order, the line and the field of a value that is not a number or beyond the range of
// amounts (the order and the field for the order's own Freight), and an order whose customer or
// sales person is missing from its table.

// The order's own figure, its Freight, when it is not a number or beyond the range of amounts:
// a Freight the engine reads but no amount can hold is looked for before any invoice is made.
std::optional<Failure> freightFault(Connection &connection, OrderNumber orderId);
// The same over the orders of the customers of a company name.
std::optional<Failure> customerFreightFault(Connection &connection, const QString &companyName);
// The order's Freight, or else the first line of the order, with a value the amounts cannot
// use; nothing when the order and every line are sound (or the order cannot be read).
std::optional<Failure> orderValueFault(Connection &connection, OrderNumber orderId);
// The same over the orders of the customers of a company name.
std::optional<Failure> customerValueFault(Connection &connection, const QString &companyName);
// Why an order that is in the database is not among the invoices: its customer or its sales
// person is missing. Nothing when the order is not in the database either.
std::optional<Failure> missingPartyFault(Connection &connection, OrderNumber orderId);
// The first order (lowest OrderID) of the customers of a company name whose sales person is
// missing from Employees, or has none: the customer's invoices would leave it out while their
// count holds it. Nothing when every order has its sales person. A failure to read is thrown:
// the report is not made on a guess.
std::optional<Failure> customerMissingSalesPersonFault(
    Connection &connection, const QString &companyName);

// Throws the failure to read an invoice's data, told by the line and field at fault when one
// was found: the engine's words then become the detail.
[[noreturn]] void rethrowNamingTheValue(
    const std::optional<Failure> &fault, const Failure &failure);

} // namespace Brellin
