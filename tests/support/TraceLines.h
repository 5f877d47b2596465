#pragma once
// Picking lines out of a captured trace: every fixture that records the
// trace (through Trace::SetSink or from a child's trace file) reads it this way.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Arena::Testing {

/// The lines of one kind, in order.
inline std::vector<nlohmann::json> LinesOfKind(const std::vector<nlohmann::json>& lines, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& j : lines)
    if (j.value("kind", "") == kind) out.push_back(j);
  return out;
}

/// The texts of the "log" lines, in order.
inline std::vector<std::string> LogTexts(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> out;
  for (const auto& j : lines)
    if (j.value("kind", "") == "log") out.push_back(j.value("text", ""));
  return out;
}

}  // namespace Arena::Testing
