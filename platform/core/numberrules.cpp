#include "numberrules.h"

#include "failure.h"

#include <QLocale>

#include <cfenv>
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
    // Out of the range of a double: the sign decides which infinity.
    return digits.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
}

double roundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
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
