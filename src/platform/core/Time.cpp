#include "platform/core/Time.h"

#include <chrono>
#include <ctime>

namespace Arena {

float Time::realtimeSinceStartup() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

double Time::threadCpuMicros() {
  timespec ts{};
#if defined(__EMSCRIPTEN__)
  // The page has no per-thread CPU clock; its one thread's wall time stands in.
  clock_gettime(CLOCK_MONOTONIC, &ts);
#else
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
#endif
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

}  // namespace Arena
