/*
 * Checks json numbers and colours before they reach a field, throwing FieldError for what does not
 * fit. LoadFloats passes each element through FiniteNumber, and the colour codec builds on
 * LoadFloats for its array forms.
 */
#include "platform/scene/Fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Arena {

namespace detail {
double FiniteNumber(const nlohmann::json& j, double limit) {
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > limit) throw FieldError("number out of range: " + j.dump());
  return d;
}

long long WholeNumber(const nlohmann::json& j, long long lo, unsigned long long hi) {
  // Unsigned values are compared as such, since a large one would turn negative as long long. lo
  // needs no test here: IntegerInRange passes a type's minimum, which is never above zero.
  if (j.is_number_unsigned()) {
    const unsigned long long u = j.get<unsigned long long>();
    if (u > hi) throw FieldError("integer out of range: " + j.dump());
    return static_cast<long long>(u);
  }
  long long v = 0;
  if (j.is_number_integer()) {
    v = j.get<long long>();
  } else {
    // 2^53: beyond it a double no longer holds every whole number, and the
    // cast to an integer must stay inside long long.
    const double d = j.get<double>();
    // Negating <= also refuses NaN. 3.0 passes as 3, 3.5 throws.
    if (!(std::fabs(d) <= 9007199254740992.0) || d != std::trunc(d))
      throw FieldError("expected an integer, got " + j.dump());
    v = static_cast<long long>(d);
  }
  // Without v > 0, a negative such as -1 would convert to a huge unsigned value and fail against
  // hi.
  if (v < lo || (v > 0 && static_cast<unsigned long long>(v) > hi))
    throw FieldError("integer out of range: " + j.dump());
  return v;
}

void LoadFloats(const nlohmann::json& j, float* out, int n, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    throw FieldError(std::string("expected ") + what + ", got " + j.dump().substr(0, 80));
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) throw FieldError(std::string("expected numbers in ") + what + ", got " + j.dump());
    out[i] = static_cast<float>(FiniteNumber(j[i], std::numeric_limits<float>::max()));
  }
}
}  // namespace detail

void FieldCodec<Color>::Load(const nlohmann::json& j, Color& v, Fields&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // Each digit is checked because strtoul would accept a sign, spaces or "0x", and stop silently
    // at a bad character.
    for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
    unsigned long x = std::strtoul(s.c_str() + 1, nullptr, 16);
    if (s.size() == 7) v = Color::Hex(static_cast<uint32_t>(x));
    else v = Color::Hex(static_cast<uint32_t>(x >> 8), (x & 0xff) / 255.0f);
    return;
  }
  if (j.is_array() && j.size() == 3) {
    // Read into a local array, so v keeps its old colour when an element throws.
    float c[3];
    detail::LoadFloats(j, c, 3, "[r, g, b]");
    v = {c[0], c[1], c[2], 1.0f};
    return;
  }
  float c[4];
  detail::LoadFloats(j, c, 4, "a colour [r, g, b, a]");
  v = {c[0], c[1], c[2], c[3]};
}

}  // namespace Arena
