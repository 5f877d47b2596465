#pragma once
// Helpers for tests that wait on real network completions: run frames until
// something holds, and collect the trace.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/trace/Trace.h"
#include "support/TraceLines.h"

namespace webtest {

/// Runs 1/60 s frames until pred() holds or wallSeconds of real time passed
/// (the network runs in real time). Returns whether pred held.
template <class Pred>
bool RunFramesUntil(Pred pred, double wallSeconds = 10.0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    Arena::Engine::Get().Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// Every trace line written while it lives, also as text for grepping.
struct TraceLog {
  std::vector<nlohmann::json> lines;
  TraceLog() {
    Arena::Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  }
  ~TraceLog() { Arena::Trace::SetSink(nullptr); }
  std::vector<nlohmann::json> Of(const std::string& kind) const { return Arena::Testing::LinesOfKind(lines, kind); }
  std::string Text() const {
    std::string s;
    for (auto& j : lines) s += j.dump() + "\n";
    return s;
  }
};

}  // namespace webtest
