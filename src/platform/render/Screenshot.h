#pragma once
// PNG pictures of the game area, taken after a frame's draw phase (3D and UI).
// Needs a window (a hidden one will do, e.g. under xvfb-run); headless, a
// request logs one line and is dropped.

#include <cstdint>
#include <string>
#include <vector>

namespace Arena {

class Screenshot {
 public:
  /// Writes the game area of this frame (or the next, when asked after the
  /// draw phase) to path as PNG. Later requests in one frame all get written.
  static void Request(const std::string& path);
  /// Requests not yet written.
  static bool pending();
  /// Encodes w x h RGBA pixels (rows bottom to top) as a PNG file; false and
  /// one logged line when it cannot be written.
  static bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

  // Used by the renderer.
  static std::vector<std::string> TakeRequests();
  static void Drop();
};

}  // namespace Arena
