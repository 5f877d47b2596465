#include "platform/core/Debug.h"

#include <cstdio>

#include "platform/trace/Trace.h"

namespace Arena::Debug {

namespace {
bool g_echo = true;
bool g_buffered = false;
std::function<void(const std::string&)> g_listener;
}  // namespace

void SetListener(std::function<void(const std::string&)> listener) { g_listener = std::move(listener); }

void SetEcho(bool on) { g_echo = on; }

void SetBuffered(bool on) {
  if (on == g_buffered) return;
  std::fflush(stdout);
  if (on) {
    // Fully buffered even on a terminal, with room for a busy frame's lines.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  }
  g_buffered = on;
}

void Flush() { std::fflush(stdout); }

void Log(const std::string& line) {
  if (g_echo) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    if (!g_buffered) std::fflush(stdout);
  }
  if (g_listener) g_listener(line);
  // The trace's members are only built when something reads them.
  if (Trace::Enabled()) Trace::Write("log", {{"text", line}});
}

void LogWarning(const std::string& line) {
  if (g_echo) {
    // The game lines before it go out first, as they would have one by one.
    if (g_buffered) std::fflush(stdout);
    std::fprintf(stderr, "warning: %s\n", line.c_str());
  }
  if (Trace::Enabled()) Trace::Write("log", {{"text", line}, {"level", "warning"}});
}

void LogError(const std::string& line) {
  if (g_echo) {
    if (g_buffered) std::fflush(stdout);
    std::fprintf(stderr, "error: %s\n", line.c_str());
  }
  if (Trace::Enabled()) Trace::Write("log", {{"text", line}, {"level", "error"}});
}

}  // namespace Arena::Debug
