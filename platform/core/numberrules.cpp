#include "numberrules.h"

#include "failure.h"

#include <QLocale>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

namespace Brellin {

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    QString digits;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        digits += text[i++];

    bool anyDigit = false;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        digits += c;
        ++i;
    }
    if (!anyDigit)
        return 0.0;

    // An exponent counts only when at least one digit follows it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += text[j++];
        const qsizetype firstDigit = j;
        while (j < n && text[j] >= u'0' && text[j] <= u'9')
            exponent += text[j++];
        if (j > firstDigit)
            digits += exponent;
    }

    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    if (ok)
        return value;
    // Out of the range of a double: too large fails as the conversion does; too small is 0.
    if (std::isinf(value))
        throw Failure(QStringLiteral("Overflow"));
    return 0.0;
}

double roundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

namespace {

// The currency range: 64-bit whole numbers of ten-thousandths.
constexpr double kCurrencyLimit = 922337203685477.5807;

// A value as a whole number of ten-thousandths: the value times 10000 rounded to the nearest
// whole number, a product that lies halfway going to the even one. Halfway is judged on the
// product's 15 significant digits, the digits the number rules show: 0.10125 is a tie, though
// the nearest double to it times 10000 lies a hair above 1012.5.
std::int64_t currencyUnits(double value)
{
    if (!(value > -kCurrencyLimit && value < kCurrencyLimit))
        throw Failure(QStringLiteral("Overflow"));
    char digits[32];
    const auto written = std::to_chars(
        digits, digits + sizeof digits, value * 10000.0, std::chars_format::general, 15);
    double product = 0.0;
    std::from_chars(digits, written.ptr, product);
    return static_cast<std::int64_t>(roundHalfEven(product));
}

std::int64_t lineTotalUnits(const LineNumbers &line)
{
    return currencyUnits(line.unitPrice * line.quantity * ((1.0 - line.discount) / 100.0) * 100.0);
}

} // namespace

double currencyValue(double value)
{
    return double(currencyUnits(value)) / 10000.0;
}

double lineAmount(const LineNumbers &line)
{
    // Hundredths of the line value kept to four decimals are whole ten-thousandths of the
    // line value divided by 100: dividing the units by 100 gives the two-decimal amount.
    const std::int64_t units
        = currencyUnits(line.unitPrice * line.quantity * (1.0 - line.discount) / 100.0);
    return double(units) / 100.0;
}

double lineTotal(const LineNumbers &line)
{
    return double(lineTotalUnits(line)) / 10000.0;
}

double editorAmount(const LineNumbers &line)
{
    const double value = line.unitPrice * line.quantity * (1.0 - line.discount);
    if (!(value > -kCurrencyLimit && value < kCurrencyLimit))
        throw Failure(QStringLiteral("Overflow"));
    // The decimal the value's 15 significant digits spell: the computation's last bits go.
    char digits[32];
    const auto written
        = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
    double exact = 0.0;
    std::from_chars(digits, written.ptr, exact);
    return exact;
}

double orderTotal(std::span<const LineNumbers> lines)
{
    std::int64_t units = 0;
    for (const LineNumbers &line : lines) {
        const std::int64_t add = lineTotalUnits(line);
        if (__builtin_add_overflow(units, add, &units))
            throw Failure(QStringLiteral("Overflow"));
    }
    return double(units) / 10000.0;
}

std::optional<std::int16_t> toInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::int16_t toInt16OrThrow(double value)
{
    if (const auto v = toInt16(value))
        return *v;
    throw Failure(QStringLiteral("Overflow"));
}

std::optional<OrderNumber> toOrderNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < double(std::numeric_limits<OrderNumber>::min())
        || rounded > double(std::numeric_limits<OrderNumber>::max()))
        return std::nullopt;
    return static_cast<OrderNumber>(rounded);
}

OrderNumber toOrderNumberOrThrow(double value)
{
    if (const auto v = toOrderNumber(value))
        return *v;
    throw Failure(orderNumberRangeMessage(value));
}

QString orderNumberRangeMessage(double value)
{
    const QString number
        = std::isfinite(value) ? generalNumber(roundHalfEven(value)) : generalNumber(value);
    return QStringLiteral("The order number %1 is beyond the range of order numbers (%2 to %3).")
        .arg(number)
        .arg(std::numeric_limits<OrderNumber>::min())
        .arg(std::numeric_limits<OrderNumber>::max());
}

// Shortest text of up to 15 significant digits, ASCII digits, "." as the decimal point.
static QString shortest(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(value, 'g', 15);
}

QString generalNumber(double value)
{
    // The system's decimal separator, but always ASCII digits: a number written into a label
    // must read back through leadingNumber in every locale.
    QString text = shortest(value);
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral(".") && point.size() == 1 && point.at(0).unicode() < 0x80)
        text.replace(u'.', point.at(0));
    return text;
}

QString signedNumber(double value)
{
    const QString text = shortest(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}

} // namespace Brellin
