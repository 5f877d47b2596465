#include "platform/core/Debug.h"

#include <cstdio>

#include "platform/trace/Trace.h"

namespace Arena::Debug {

namespace {
bool g_echo = true;
}

void SetEcho(bool on) { g_echo = on; }

void Log(const std::string& line) {
  if (g_echo) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  // The trace's members are only built when something reads them.
  if (Trace::Enabled()) Trace::Write("log", {{"text", line}});
}

void LogWarning(const std::string& line) {
  if (g_echo) std::fprintf(stderr, "warning: %s\n", line.c_str());
  if (Trace::Enabled()) Trace::Write("log", {{"text", line}, {"level", "warning"}});
}

void LogError(const std::string& line) {
  if (g_echo) std::fprintf(stderr, "error: %s\n", line.c_str());
  if (Trace::Enabled()) Trace::Write("log", {{"text", line}, {"level", "error"}});
}

}  // namespace Arena::Debug
