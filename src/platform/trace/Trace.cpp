#include "platform/trace/Trace.h"

#include <cmath>
#include <cstdio>

namespace Arena::Trace {
namespace {
FILE* g_file = nullptr;
long long g_frame = 0;
double g_seconds = 0.0;
std::function<void(const nlohmann::json&)> g_sink;
}  // namespace

bool Open(const std::string& path) {
  Close();
  g_file = std::fopen(path.c_str(), "w");
  if (!g_file) {
    std::fprintf(stderr, "trace: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

void Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

bool Enabled() { return g_file != nullptr || static_cast<bool>(g_sink); }

void SetClock(long long frame, double seconds) {
  g_frame = frame;
  g_seconds = seconds;
}

void Write(const std::string& kind, nlohmann::json members) {
  if (!Enabled()) return;
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = g_frame;
  line["t"] = std::round(g_seconds * 1e4) / 1e4;
  line["kind"] = kind;
  if (members.is_object())
    for (auto& [k, v] : members.items()) line[k] = std::move(v);
  if (g_sink) g_sink(line);
  if (g_file) {
    // Invalid UTF-8 in a log line must not kill the trace.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), g_file);
    std::fflush(g_file);
  }
}

void SetSink(std::function<void(const nlohmann::json&)> sink) { g_sink = std::move(sink); }

}  // namespace Arena::Trace
