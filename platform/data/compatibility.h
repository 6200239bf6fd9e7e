#pragma once

#include "platform/core/failure.h"

#include <QString>

#include <exception>

namespace Brellin {

class Connection;
class Recordset;

// Whether a database fits the order-entry schema the component reads: the tables Orders,
// Customers, Employees, Products and [Order Details] with their fields, and numbers in the
// fields it computes with. A misfit is told by the compatibility message, with the table and
// field at fault as its detail.

// The three lines that tell a database does not fit.
QString compatibilityMessage();

// The compatibility message with its cause as the detail.
Failure incompatibility(const QString &detail);
// The compatibility message for a failure while reading the database: the detail is the
// failure's own detail when it has one, else its description.
Failure incompatibility(const std::exception &cause);

// Throws the compatibility message naming the first table or field of the schema that the
// database lacks.
void checkSchema(const Connection &connection);

// Throws the compatibility message naming the field when a field the component computes with
// holds a value that is not a number in any row of a recordset, at every level of a shaped
// one: OrderID, EmployeeID and Freight of the orders; OrderID, ProductID, UnitPrice, Quantity
// and Discount of the lines (the level that has UnitPrice). Texts that spell a number and
// NULL pass. A field the set does not have is not looked for.
void checkNumbers(const Recordset &set);

} // namespace Brellin
