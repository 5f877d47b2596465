#pragma once
// Number fields of the game's tables.

#include <locale>
#include <optional>
#include <string_view>

namespace Arena::Csv {

/// A 32-bit integer: white space (tab, LF, VT, FF, CR, space) allowed before
/// and after, an optional '+' or '-', then one or more decimal digits.
/// Anything else, or a value outside the 32-bit range, gives std::nullopt.
std::optional<int> ParseInt(std::string_view field);

/// A 32-bit float in the number format of loc (its decimal point and group
/// separator): white space around, optional sign, digits with group
/// separators in the whole part, optional fraction, optional exponent
/// ("1.5", "-.5", "1,000.25", "2e3" in the "C" locale; "1.000,25" where the
/// decimal point is a comma). Infinity, NaN, or a value beyond the float
/// range give std::nullopt; values too small for a float read as 0.
std::optional<float> ParseFloat(std::string_view field, const std::locale& loc = std::locale());

}  // namespace Arena::Csv
