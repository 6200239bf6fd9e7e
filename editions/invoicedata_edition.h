#pragma once

#include <QString>

namespace Brellin::InvoiceDataEdition {

// What the component says of an order whose invoice cannot be made from what the database
// holds: the order, the line (counted from 1 in the order the lines were stored) and the field.
QString beyondRangeText(const QString &order, int line, const QString &field, const QString &value);
QString notANumberText(const QString &order, int line, const QString &field, const QString &value);
// The same of a figure of the order itself (its Freight), named by the order and the field.
QString orderBeyondRangeText(const QString &order, const QString &field, const QString &value);
QString orderNotANumberText(const QString &order, const QString &field, const QString &value);
// An order left out of the invoices because its customer or its sales person is missing.
QString missingCustomerText(const QString &order, const QString &customerId);
QString missingSalesPersonText(const QString &order, const QString &employeeId);

} // namespace Brellin::InvoiceDataEdition
