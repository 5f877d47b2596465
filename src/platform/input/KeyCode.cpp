/*
 * Converts between key names and KeyCode values in both directions. A small table covers the named
 * keys, while digits, letters and function keys are computed from their offset in the enum, which
 * works only while each of those runs stays consecutive.
 */
#include "platform/input/KeyCode.h"

#include <cctype>

namespace Arena {

namespace {
struct Named {
  const char* name;
  KeyCode key;
};
// Order matters for aliases: KeyCodeName returns the first entry with a matching key, so "escape"
// must precede "esc" and "return" must precede "enter".
constexpr Named kNamed[] = {
    {"space", KeyCode::Space},         {"escape", KeyCode::Escape},   {"esc", KeyCode::Escape},
    {"return", KeyCode::Return},       {"enter", KeyCode::Return},    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},             {"delete", KeyCode::Delete},   {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},      {"left", KeyCode::LeftArrow},  {"right", KeyCode::RightArrow},
};
}  // namespace

std::optional<KeyCode> KeyCodeFromName(const std::string& name) {
  std::string n;
  // The cast to unsigned char is required, since std::tolower is undefined for negative values.
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& e : kNamed)
    if (n == e.name) return e.key;
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
  // A lone "f" was already taken as the letter above. "f12" gives v = 12 and so 282 + 12 - 1 =
  // 293, while "f13" fails the range check and ends as nullopt.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int v = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
      v = v * 10 + (n[i] - '0');
    }
    if (v >= 1 && v <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + v - 1);
  }
  return std::nullopt;
}

// Values outside the table and the three runs also give "none", a name KeyCodeFromName does not
// accept.
std::string KeyCodeName(KeyCode key) {
  const int v = static_cast<int>(key);
  for (const Named& e : kNamed)
    if (e.key == key) return e.name;
  if (v >= static_cast<int>(KeyCode::Alpha0) && v <= static_cast<int>(KeyCode::Alpha9)) return std::string(1, static_cast<char>('0' + v - static_cast<int>(KeyCode::Alpha0)));
  if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z)) return std::string(1, static_cast<char>('a' + v - static_cast<int>(KeyCode::A)));
  // append, not "x" + string: GCC 12 at -O3 warns a false -Wrestrict on that insert
  if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12)) return std::string("f").append(std::to_string(v - static_cast<int>(KeyCode::F1) + 1));
  return "none";
}

}  // namespace Arena
