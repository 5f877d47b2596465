#pragma once
// How deep a JSON text nests, found before it is parsed: a file of
// nothing but "[[[[..." would otherwise cost a parse, a tree and a
// recursive walk of that depth. Files the game reads (scenes, templates,
// campaigns) nest a few dozen levels at most.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Arena::JsonDepth {

/// Where the text first goes deeper than its limit (1-based line and column).
struct Place {
  size_t line = 1;
  size_t column = 1;
};

/// The place of the first '[' or '{' (outside strings) that opens level
/// limit + 1, or nothing when the text stays within limit levels. Only
/// brackets and strings are looked at: a text that is not JSON at all is
/// left for the parser to refuse.
std::optional<Place> TooDeep(std::string_view text, int limit);

/// "line L, column C: nested deeper than N levels".
std::string Describe(const Place& p, int limit);

}  // namespace Arena::JsonDepth
