#pragma once
// Text helpers the game shares.

#include <optional>
#include <string>
#include <vector>

namespace Arena::Strings {

/// Removes every character that is not an ASCII decimal digit (the game's
/// "[^0-9]+" replace) and parses the rest as a 32-bit integer. Nothing left,
/// or a number beyond 2147483647, gives std::nullopt.
std::optional<int> TryDigitsOnly(const std::string& s);
/// TryDigitsOnly, with 0 for "no number" (empty or overflowing remainder).
int StrToInt(const std::string& s);
/// Shortest text that reads back as the same float ("0.2", "1", "-3.5"):
/// for values that are stored and read back (preferences, edit fields).
std::string FormatFloat(float v);
/// A float as a label shows it: general format with up to 7 significant
/// digits and no forced decimals ("0", "25", "33.33333", "1.5", and 7.2 for
/// the float product 1.2 x 1.2 x 5, which reads back only as "7.2000003").
std::string FormatGeneral(float v);
/// Splits on one character; empty pieces are kept.
std::vector<std::string> Split(const std::string& s, char sep);
bool StartsWith(const std::string& s, const std::string& prefix);
bool EndsWith(const std::string& s, const std::string& suffix);
/// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to);

}  // namespace Arena::Strings
