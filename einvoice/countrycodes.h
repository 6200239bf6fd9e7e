#pragma once

#include <QString>

#include <optional>

namespace Brellin {

// The buyer's and seller's countries as an e-invoice writes them: two-letter ISO 3166-1 codes.

// True for an ISO 3166-1 alpha-2 code, in capitals ("DE", "SA").
bool isCountryCode(const QString &code);

// The code a database's country text stands for: a code as it is (letter case ignored), or an
// English country name ("Germany", "UK", "USA"), or an Arabic one ("السعودية"), blanks and
// letter case ignored. Empty for anything else.
std::optional<QString> countryCode(const QString &value);

} // namespace Brellin
