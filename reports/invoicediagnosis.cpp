/*
 * Rereads an order's stored values to find the one its amounts cannot be worked out from, or the
 * customer or sales person it lacks, and words a Failure that names it. The checks by company name
 * mostly run the single-order checks over each order and stop at the first fault. An empty result
 * means that no fault was found or, in the checks that catch Failure, that the lookup itself
 * failed, so diagnosing does not displace the failure being explained. rethrowNamingTheValue then
 * joins a fault found with that original failure.
 */
#include "invoicediagnosis.h"

#include "editions/invoicedata_edition.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"

#include <cmath>

namespace Brellin {

namespace {

// A stored value as a number: a number as it is, a text the engine would read as one; none
// for a text that spells no number. NULL counts as 0, as the amounts take it.
std::optional<double> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    // The text is read in the C locale whatever the user's settings: " 12.50 " gives 12.5, while
    // "12,50" and an empty text give none. Spellings of infinity and NaN do convert, so callers
    // test for finite values as well.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Whether a value alone is beyond the currency range of an amount.
bool beyondRange(double value)
{
    // The conversion is run only to see whether it throws, which keeps the limit the same as the
    // one currencyValue applies.
    try {
        currencyValue(value);
        return false;
    } catch (const Failure &) {
        return true;
    }
}

// The first fault that a check finds in the orders of the customers of a company name.
template <typename Check>
std::optional<Failure> firstCustomerOrderFault(
    Connection &connection, const QString &companyName, Check check)
{
    // One try encloses the whole walk: a Failure while reading ends the search with no fault
    // instead of moving on to the next order.
    try {
        const SqlDialect &dialect = connection.dialect();
        Recordset customers;
        customers.open(connection, dialect.customerLookupStatement(), { companyName });
        // A company name is not a key, so several customers may share it and the orders of each
        // are searched.
        for (customers.moveFirst(); !customers.eof(); customers.moveNext()) {
            Recordset orders;
            orders.open(connection, dialect.customerOrderCountStatement(),
                { customers.value(QStringLiteral("CustomerID")) });
            for (orders.moveFirst(); !orders.eof(); orders.moveNext()) {
                // An order number that does not convert is skipped, as the checks could not look
                // it up.
                const auto id = toOrderNumber(orders.value(QStringLiteral("OrderID")).toDouble());
                if (!id)
                    continue;
                if (auto fault = check(connection, *id))
                    return fault;
            }
        }
    } catch (const Failure &) {
    }
    return std::nullopt;
}

} // namespace

std::optional<Failure> freightFault(Connection &connection, OrderNumber orderId)
{
    Recordset header;
    try {
        header.open(connection, connection.dialect().orderHeaderStatement(), { orderId });
    } catch (const Failure &) {
        return std::nullopt;
    }
    // Without a header row there is no freight to judge.
    if (!header.hasCurrent())
        return std::nullopt;
    const QString order = QString::number(orderId);
    const QString field = QStringLiteral("Freight");
    const QVariant value = header.value(field);
    const auto number = numberOf(value);
    if (!number)
        return Failure(InvoiceDataEdition::orderNotANumberText(order, field, value.toString()));
    // The finite test comes first, so currencyValue is never asked about infinity or NaN. A NULL
    // freight has become 0 by now and is no fault.
    if (!std::isfinite(*number) || beyondRange(*number))
        return Failure(InvoiceDataEdition::orderBeyondRangeText(order, field, value.toString()));
    return std::nullopt;
}

std::optional<Failure> orderValueFault(Connection &connection, OrderNumber orderId)
{
    // Freight is judged before the lines, so an order with faults in both is reported for its
    // freight.
    if (auto fault = freightFault(connection, orderId))
        return fault;
    const QString order = QString::number(orderId);
    Recordset lines;
    try {
        lines.open(connection, connection.dialect().orderLineNumbersStatement(), { orderId });
    } catch (const Failure &) {
        return std::nullopt;
    }
    const QString fields[]
        = { QStringLiteral("UnitPrice"), QStringLiteral("Quantity"), QStringLiteral("Discount") };
    // Counts from 1 in the order the statement returns the lines; this is the number the message
    // shows.
    int line = 0;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        ++line;
        double numbers[3] = {};
        // All three fields are converted before a range is tested, so text that is no number is
        // reported first: with a UnitPrice beyond range and a Discount of "x", the message names
        // Discount.
        for (int f = 0; f < 3; ++f) {
            const QVariant value = lines.value(fields[f]);
            const auto number = numberOf(value);
            if (!number)
                return Failure(
                    InvoiceDataEdition::notANumberText(order, line, fields[f], value.toString()));
            numbers[f] = *number;
        }
        for (int f = 0; f < 3; ++f) {
            // Only UnitPrice and Quantity, the fields with f below 2, are held to the currency
            // range; Discount just has to be finite.
            if (!std::isfinite(numbers[f]) || (f < 2 && beyondRange(numbers[f])))
                return Failure(InvoiceDataEdition::beyondRangeText(
                    order, line, fields[f], lines.value(fields[f]).toString()));
        }
        // The results are discarded: the calls repeat the invoice's own arithmetic to see whether
        // it throws.
        try {
            const LineNumbers numbersOfLine { numbers[0], numbers[1], numbers[2] };
            lineTotal(numbersOfLine);
            lineAmount(numbersOfLine);
        } catch (const Failure &) {
            // Each number in range, their product not: the amount is named by both.
            return Failure(InvoiceDataEdition::beyondRangeText(order, line,
                QStringLiteral("UnitPrice x Quantity"),
                lines.value(fields[0]).toString() + QStringLiteral(" x ")
                    + lines.value(fields[1]).toString()));
        }
    }
    return std::nullopt;
}

std::optional<Failure> customerValueFault(Connection &connection, const QString &companyName)
{
    return firstCustomerOrderFault(connection, companyName, orderValueFault);
}

std::optional<Failure> customerFreightFault(Connection &connection, const QString &companyName)
{
    return firstCustomerOrderFault(connection, companyName, freightFault);
}

// Leaves by throwing in either case. With a fault, its description becomes the message and the
// original failure moves into the detail: its own detail if it has one, otherwise its description.
// Without a fault the failure is thrown on unchanged.
void rethrowNamingTheValue(const std::optional<Failure> &fault, const Failure &failure)
{
    if (fault)
        throw Failure(fault->description(),
            failure.detail().isEmpty() ? failure.description() : failure.detail());
    throw failure;
}

std::optional<Failure> missingPartyFault(Connection &connection, OrderNumber orderId)
{
    try {
        Recordset parties;
        parties.open(connection, connection.dialect().orderPartiesStatement(), { orderId });
        if (!parties.hasCurrent())
            return std::nullopt;
        const QString order = QString::number(orderId);
        // Customers and Employees are read as counts, 0 meaning that the order's ID matches
        // nobody. The customer is tested first, so an order lacking both is reported for its
        // customer.
        if (parties.value(QStringLiteral("Customers")).toLongLong() == 0)
            return Failure(InvoiceDataEdition::missingCustomerText(
                order, parties.value(QStringLiteral("CustomerID")).toString()));
        if (parties.value(QStringLiteral("Employees")).toLongLong() == 0)
            return Failure(InvoiceDataEdition::missingSalesPersonText(
                order, parties.value(QStringLiteral("EmployeeID")).toString()));
    } catch (const Failure &) {
    }
    return std::nullopt;
}

std::optional<Failure> customerMissingSalesPersonFault(
    Connection &connection, const QString &companyName)
{
    Recordset orders;
    // No Failure is caught here: if the statement cannot be run, the caller gets that failure. A
    // row that does come back is itself the fault, and only the first one is named.
    orders.open(
        connection, connection.dialect().customerMissingSalesPersonStatement(), { companyName });
    if (!orders.hasCurrent())
        return std::nullopt;
    // An order may have no sales person ID at all; the message then gets an empty one.
    const QVariant employeeId = orders.value(QStringLiteral("EmployeeID"));
    return Failure(InvoiceDataEdition::missingSalesPersonText(
        orders.value(QStringLiteral("OrderID")).toString(),
        employeeId.isNull() ? QString() : employeeId.toString()));
}

} // namespace Brellin
