#include "platform/input/Screen.h"

#include "platform/core/Debug.h"

namespace Arena {

void Screen::SetOrientation(Orientation) {
  // The desktop window is always portrait and never rotates; the game still
  // asks at start-up, so say once that the request changes nothing.
  static bool logged = false;
  if (logged) return;
  logged = true;
  Debug::LogWarning("screen orientation requests are ignored on desktop: the window stays portrait");
}

}  // namespace Arena
