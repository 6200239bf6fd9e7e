#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The text forms in which the Access reader hands values to the importer, from the values as
// Access stores them. Plain C++ without Qt, shared by the reader process and its tests.
namespace Brellin::AccessValues {

// Currency: a 64-bit count of ten-thousandths, written exactly without trailing zeros
// (140000 -> "14", 98000 -> "9.8", -5000 -> "-0.5").
std::string currencyText(std::int64_t units);

// The shortest decimal text that reads back as the same Single or Double: 9.8f -> "9.8",
// not the "9.800000190734863" that the Single's value is as a Double. Nothing for infinities
// and NaN.
std::optional<std::string> decimalText(float value);
std::optional<std::string> decimalText(double value);

// A decimal text without trailing zeros after its point ("12.3400" -> "12.34", "5.0000" -> "5").
std::string trimmedDecimal(std::string text);

// An Access date (days since 1899-12-30; the fraction is the time of day, counted forward from
// that day's midnight also before 1899) as ISO 8601 text: "1996-07-04" at midnight, else
// "1996-07-04 10:30:00", to the nearest second. Nothing outside Access's range of dates
// (100-01-01 to 9999-12-31).
std::optional<std::string> dateText(double value);

} // namespace Brellin::AccessValues
