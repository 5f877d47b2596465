#pragma once
// The game's screen in pixels as the game reads it. Headless it is 540x960;
// with a window the renderer sets it to the drawable size of the game area.

namespace Arena {

struct Screen {
  static inline int width = 540;
  static inline int height = 960;
  /// Orientation and auto-rotation switches: accepted and logged once as
  /// no-ops on desktop (the window is always portrait).
  enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
  static void SetOrientation(Orientation o);
  static inline bool autorotateToPortrait = true;
  static inline bool autorotateToPortraitUpsideDown = true;
  static inline bool autorotateToLandscapeLeft = true;
  static inline bool autorotateToLandscapeRight = true;
};

}  // namespace Arena
