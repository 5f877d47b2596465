/*
 * Logs an exception that escapes a routine, and records in the routine's shared state when
 * Engine::RunRoutines may resume it.
 */
#include "platform/core/Assert.h"
#include "platform/core/Coroutine.h"

#include <exception>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace Arena {

void Coroutine::promise_type::unhandled_exception() {
  try {
    // Rethrows the exception being handled, so the handlers below can tell its type.
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Debug::LogError("routine stopped by an exception");
  }
  if (state) state->stopped = true;
}

namespace detail {

void SuspendFor(CoroutineState* s, double seconds) {
  ARENA_ASSERT(s, "co_await outside a routine started with StartCoroutine");
  s->wait = CoroutineState::Wait::Seconds;
  s->wakeTime = Time::timeAsDouble + seconds;
  // A 0 s wait begun in frame 10 gets 11, so frame 10's own routines phase skips it.
  s->wakeFrame = Time::frameCount + 1;
}

void SuspendFrame(CoroutineState* s) {
  ARENA_ASSERT(s, "co_await outside a routine started with StartCoroutine");
  s->wait = CoroutineState::Wait::Frame;
  s->wakeFrame = Time::frameCount + 1;
}

}  // namespace detail
}  // namespace Arena
