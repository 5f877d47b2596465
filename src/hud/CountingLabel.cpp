/*
 * Reads a label's text strictly as the integer a count begins at.
 */
#include "hud/CountingLabel.h"

#include <charconv>

#include "platform/core/Debug.h"

namespace Arena {

int CountStartFromLabel(const std::string& text) {
  if (text.empty()) return 0;
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  if (b != std::string::npos) {
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars takes a minus sign but not a plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    int v = 0;
    auto r = std::from_chars(first, last, v);
    // The whole text must be used up, so "12a" is refused.
    if (r.ec == std::errc{} && r.ptr == last && first != last) return v;
  }
  Debug::Log("Input string was not in a correct format: \"" + text + "\"");
  return 0;
}

}  // namespace Arena
