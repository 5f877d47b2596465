#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Arena::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  // The game lines logged before the failure go out before it (stdout may
  // hold a frame's worth of them in a headless run).
  std::fflush(stdout);
  std::fprintf(stderr, "engine misuse: %s\n  (%s failed at %s:%d)\n", message, condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace Arena::detail
