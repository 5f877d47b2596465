#include "platform/core/Time.h"

#include <chrono>

namespace Arena {

float Time::realtimeSinceStartup() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace Arena
