/*
 * Blocks the caller, repeating frame until it returns false, then returns finish's status.
 */
#include "platform/core/MainLoop.h"

namespace Arena::MainLoop {

int Run(const std::function<bool()>& frame, const std::function<int()>& finish) {
  while (frame()) {
  }
  return finish();
}

bool PacedByHost() { return false; }

}  // namespace Arena::MainLoop
