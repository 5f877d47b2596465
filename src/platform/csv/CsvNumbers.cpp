/*
 * Reads a whole table field as one number or gives nullopt; a number followed by other text is not
 * accepted in part. Both parsers trim white space first. ParseInt adds up the digits itself, while
 * ParseFloat checks the locale's form and rewrites it for from_chars, which ignores locales.
 */
#include "platform/csv/CsvNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Arena::Csv {

namespace {

bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  while (!s.empty() && Space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<int> ParseInt(std::string_view field) {
  std::string_view s = Trim(field);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    if (!Digit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
    // Lets 2147483648 pass, one above the largest int, because "-2147483648" is valid; the check
    // after the sign is applied rejects it without a minus. Stopping here also keeps v from
    // overflowing.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<float> ParseFloat(std::string_view field, const std::locale& loc) {
  const auto& punct = std::use_facet<std::numpunct<char>>(loc);
  const char point = punct.decimal_point();
  const char group = punct.thousands_sep();
  std::string_view s = Trim(field);

  // Rewritten into the plain form from_chars reads: [-]digits[.digits][e[-]digits].
  std::string plain;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A leading '+' is dropped, since from_chars accepts just a minus there.
    if (s[i] == '-') plain += '-';
    ++i;
  }
  int digits = 0;
  for (; i < s.size(); ++i) {
    if (Digit(s[i])) {
      plain += s[i];
      ++digits;
    } else if (s[i] == group && group != point && digits > 0) {
      continue;  // group separators only inside the whole part, after a digit
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == point) {
    plain += '.';
    for (++i; i < s.size() && Digit(s[i]); ++i) {
      plain += s[i];
      ++digits;
    }
  }
  // Digits of both parts count, so "5." and ".5" pass while "." and "-" fail.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    int expDigits = 0;
    for (; i < s.size() && Digit(s[i]); ++i, ++expDigits) plain += s[i];
    // Rejects "1e" and "1e+", of which from_chars would read just the 1.
    if (expDigits == 0) return std::nullopt;
  }
  // Leftover characters, as in "3kg" or "1.2.3", reject the field.
  if (i != s.size()) return std::nullopt;

  float f = 0.0f;
  const char* end = plain.data() + plain.size();
  auto r = std::from_chars(plain.data(), end, f);
  // from_chars reports too large and too small with the same code, so a second read as double
  // tells them apart: "1e-60" is below 1 and gives 0, "1e60" is rejected.
  if (r.ec == std::errc::result_out_of_range) {
    // Too large for a float is an error; too small is zero, as the number says.
    double d = 0.0;
    auto rd = std::from_chars(plain.data(), end, d);
    if (rd.ec == std::errc() && std::fabs(d) < 1.0) return plain[0] == '-' ? -0.0f : 0.0f;
    // "1e-400" is out of range for a double too and gives 0 here; "1e400" has no "e-" and is
    // rejected.
    if (rd.ec == std::errc::result_out_of_range && plain.find("e-") != std::string::npos) return 0.0f;
    return std::nullopt;
  }
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(f)) return std::nullopt;
  return f;
}

}  // namespace Arena::Csv
