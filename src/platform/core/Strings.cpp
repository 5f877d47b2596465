/*
 * Turns text into numbers and back, and tests, splits and rewrites strings, with no shared state.
 * StrToInt gives 0 both for "0" and for text without a number, so a caller that must tell them
 * apart needs TryDigitsOnly.
 */
#include "platform/core/Strings.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace Arena::Strings {

std::optional<int> TryDigitsOnly(const std::string& s) {
  int64_t v = 0;
  bool any = false;
  for (char c : s) {
    // Signs and points are skipped too, so "-1.5" gives 15.
    if (c < '0' || c > '9') continue;
    any = true;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v cannot overflow 64 bits however long the text is.
    if (v > 2147483647LL) return std::nullopt;
  }
  if (!any) return std::nullopt;
  return static_cast<int>(v);
}

int StrToInt(const std::string& s) { return TryDigitsOnly(s).value_or(0); }

std::string FormatFloat(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end comes from r.ptr.
  std::string out(buf, r.ptr);
  if (out == "-0") out = "0";
  return out;
}

std::string FormatGeneral(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string out(buf);
  if (out == "-0") out = "0";
  return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string::npos) {
      // The piece after the last separator counts even when empty: "a,,b," gives "a", "", "b", "".
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& x) {
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // An empty from matches at each position, so the loop would not end.
  if (from.empty()) return s;
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Going on behind the inserted text keeps it from being replaced again: "a" to "aa" turns
    // "aba" into "aabaa".
    pos += to.size();
  }
  return s;
}

}  // namespace Arena::Strings
