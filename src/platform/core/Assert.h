#pragma once
// Misuse of the engine layer by a programmer: always checked (also in release
// builds), reported with a message that names the mistake, then abort.
// Runtime failures (files, network, the store) never assert: they log one
// line and return a safe value.

namespace Arena::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}

#define ARENA_ASSERT(cond, message)                                                  \
  do {                                                                         \
    if (!(cond)) ::Arena::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
  } while (0)
