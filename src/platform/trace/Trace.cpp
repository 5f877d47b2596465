#include "platform/trace/Trace.h"

#include <cmath>
#include <cstdio>
#include <deque>

namespace Arena::Trace {
namespace {
FILE* g_file = nullptr;
long long g_frame = 0;
double g_seconds = 0.0;
std::function<void(const nlohmann::json&)> g_sink;

// Lines not yet in the file: a reserved place (filled or not) and the lines
// written after it. Empty whenever no place is open, which is nearly always.
struct Held {
  unsigned long long place = 0;  // 0: plain lines written behind an open place
  long long frame = 0;
  double seconds = 0.0;
  bool ready = false;
  std::string text;  // the file's bytes of these lines
};
std::deque<Held> g_held;
unsigned long long g_lastPlace = 0;

nlohmann::json Stamp(long long frame, double seconds, const std::string& kind, nlohmann::json members) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = frame;
  line["t"] = std::round(seconds * 1e4) / 1e4;
  line["kind"] = kind;
  if (members.is_object())
    for (auto& [k, v] : members.items()) line[k] = std::move(v);
  return line;
}

void Render(const nlohmann::json& line, std::string& out) {
  // Invalid UTF-8 in a log line must not kill the trace.
  out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out.push_back('\n');
}

void Emit(const std::string& text) {
  if (!g_file || text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), g_file);
  std::fflush(g_file);
}

// Writes the held lines up to the first place still open.
void Release() {
  while (!g_held.empty() && g_held.front().ready) {
    Emit(g_held.front().text);
    g_held.pop_front();
  }
}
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
  // Whatever waited behind a place that never got its lines still goes out.
  for (Held& h : g_held) Emit(h.text);
  g_held.clear();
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
  nlohmann::json line = Stamp(g_frame, g_seconds, kind, std::move(members));
  if (g_sink) g_sink(line);
  if (!g_file) return;
  if (g_held.empty()) {
    std::string text;
    Render(line, text);
    Emit(text);
    return;
  }
  if (g_held.back().place != 0) g_held.push_back(Held{0, 0, 0.0, true, {}});
  Render(line, g_held.back().text);
}

unsigned long long Reserve() {
  if (!Enabled()) return 0;
  g_held.push_back(Held{++g_lastPlace, g_frame, g_seconds, false, {}});
  return g_lastPlace;
}

void Fill(unsigned long long place, const std::string& kind, std::vector<nlohmann::json> lines) {
  if (place == 0) return;
  for (Held& h : g_held) {
    if (h.place != place || h.ready) continue;
    for (auto& members : lines) {
      nlohmann::json line = Stamp(h.frame, h.seconds, kind, std::move(members));
      if (g_sink) g_sink(line);
      if (g_file) Render(line, h.text);
    }
    h.ready = true;
    Release();
    return;
  }
}

void SetSink(std::function<void(const nlohmann::json&)> sink) { g_sink = std::move(sink); }

}  // namespace Arena::Trace
