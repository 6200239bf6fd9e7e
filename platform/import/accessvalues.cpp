/*
 * Writes raw numbers as text with no state between calls except one cached day number. Currency is
 * handled in integers alone, so nothing is rounded. Both decimalText overloads share one template,
 * and dateText splits its number into a day and seconds, which the calendar helpers turn into a
 * date. Values without a text form give an empty optional.
 */
#include "accessvalues.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Brellin::AccessValues {

namespace {

template <typename Number> std::optional<std::string> shortest(Number value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[64];
    // to_chars writes no terminating zero, so the string ends at r.ptr. Very large values come out
    // with an exponent: 1e30 gives "1e+30".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void civilFromDays(std::int64_t z, int *year, unsigned *month, unsigned *day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = int(y + (*month <= 2));
}

} // namespace

std::string currencyText(std::int64_t units)
{
    const bool negative = units < 0;
    // The magnitude as unsigned, so that the smallest value does not overflow.
    const std::uint64_t magnitude
        = negative ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    std::string text = std::to_string(magnitude / 10000);
    // The padding keeps zeros that follow the point: 10050 leaves the fraction 50, padded to
    // "0050" and trimmed to "005", so the text is "1.005".
    if (const std::uint64_t fraction = magnitude % 10000; fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04u", unsigned(fraction));
        std::string f(digits);
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        text += '.' + f;
    }
    return negative ? '-' + text : text;
}

std::optional<std::string> decimalText(float value)
{
    return shortest(value);
}

std::optional<std::string> decimalText(double value)
{
    return shortest(value);
}

std::string trimmedDecimal(std::string text)
{
    // Without a point the zeros are part of the number: "100" stays "100".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // ".00" and "-.00" have lost all their digits by now.
    if (text.empty() || text == "-")
        text = "0";
    return text;
}

std::optional<std::string> dateText(double value)
{
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0)
        return std::nullopt;
    // Truncation goes towards zero and the fraction loses its sign: -1.25 is day -1 and 21600
    // seconds, so "1899-12-29 06:00:00".
    double whole = std::trunc(value);
    std::int64_t seconds = std::llround(std::fabs(value - whole) * 86400.0);
    if (seconds >= 86400) { // rounds up to the next day's midnight
        seconds -= 86400;
        whole += 1;
    }
    // This comes to -25569, the shift from Access's day zero to that of civilFromDays.
    static const std::int64_t epoch = daysFromCivil(1899, 12, 30);
    int year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(epoch + std::int64_t(whole), &year, &month, &day);
    char buf[48];
    if (seconds == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", year, month, day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", year, month, day,
            int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return std::string(buf);
}

} // namespace Brellin::AccessValues
