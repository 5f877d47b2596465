/*
 * Scans JSON text once, character by character, tracking depth, string state and position without
 * recursion.
 */
#include "platform/core/JsonDepth.h"

namespace Arena::JsonDepth {

std::optional<Place> TooDeep(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  Place at;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return at;
    } else if (c == ']' || c == '}') {
      // A stray closer must not take depth below zero, or later openers would be undercounted.
      if (depth > 0) --depth;
    }
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return std::nullopt;
}

std::string Describe(const Place& p, int limit) {
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": nested deeper than " +
         std::to_string(limit) + " levels";
}

}  // namespace Arena::JsonDepth
