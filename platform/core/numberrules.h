#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>

namespace Brellin {

// The number rules shared by every window and report: how a number is read from a text,
// rounded to 16 bits, and written back.

// 16-bit truth values: true is -1, false is 0, readers test against 0.
using Truth = std::int16_t;
constexpr Truth True = -1;
constexpr Truth False = 0;
constexpr Truth toTruth(bool b)
{
    return b ? True : False;
}
constexpr bool isTrue(Truth t)
{
    return t != 0;
}

// The decimal number spelled by the first characters of a text after leading blanks:
// optional sign, digits, at most one "." and an optional exponent. 0 when the text does
// not begin with a number ("250abc" gives 250, "abc" 0, " -1.5e2x" -150). A number too small
// for a double gives 0 ("1e-400"); one too large throws Failure("Overflow") ("1e400").
double leadingNumber(QStringView text);

// Rounds to the nearest whole number, halves to the even neighbour (249.5 -> 250, 248.5 -> 248).
double roundHalfEven(double value);

// Rounds halves to even into a 16-bit integer; empty outside -32768..32767.
std::optional<std::int16_t> toInt16(double value);

// As toInt16, but throws Failure("Overflow") when the value is out of range.
std::int16_t toInt16OrThrow(double value);

// Order numbers as the key column OrderID holds them: 32-bit signed integers.
using OrderNumber = std::int32_t;

// Rounds halves to even into an order number; empty outside -2147483648..2147483647.
std::optional<OrderNumber> toOrderNumber(double value);

// As toOrderNumber, but throws Failure(orderNumberRangeMessage(value)) when out of range.
OrderNumber toOrderNumberOrThrow(double value);

// The message that refuses a number beyond the range of the order number column.
QString orderNumberRangeMessage(double value);
// The currency conversion: the value kept to four decimal places, exact ties going to the
// even neighbour as the currency type rounds them (0.10125 -> 0.1012, 0.10135 -> 0.1014).
// Throws Failure("Overflow") outside the currency range (about +-9.2e14).
double currencyValue(double value);

// The numbers of one invoice line that its amount is computed from.
struct LineNumbers {
    double unitPrice = 0.0;
    double quantity = 0.0;
    double discount = 0.0; // a fraction of 1
};

// The amounts of invoice lines, the one computation used by the orders window, the line
// editor and the reports.
// lineAmount: the Amount a line shows in the browse grid and the line editor, the line value
// UnitPrice x Quantity x (1 - Discount) divided by 100, converted to currency and multiplied
// by 100 again: two decimals.
double lineAmount(const LineNumbers &line);
// lineTotal: what a line adds to the order total, and the Amount of the reports' lines:
// UnitPrice x Quantity x ((1 - Discount) / 100) x 100 converted to currency: four decimals.
double lineTotal(const LineNumbers &line);
// The order total: the sum of the lines' lineTotal, exact to the fourth decimal.
double orderTotal(std::span<const LineNumbers> lines);
// editorAmount: the Extended Price the line editor shows while an invoice is edited, the line
// value UnitPrice x Quantity x (1 - Discount) unrounded: its exact decimal value, kept to the
// 15 significant digits the number rules show, so that no binary noise of the computation
// shows (2.25 x 4 at 12.5 % is 7.875, 10 x 1 at 5.1 % is 9.49). Throws Failure("Overflow")
// outside the currency range.
double editorAmount(const LineNumbers &line);

// The system's shortest text for a double, up to 15 significant digits, the locale's
// decimal separator, no grouping, no leading blank (440, 1863.4, 30.0147).
QString generalNumber(double value);

// Up to 15 significant digits, "." as the decimal point, no grouping, one leading blank
// reserved for the sign (" 1", "-3").
QString signedNumber(double value);

} // namespace Brellin
