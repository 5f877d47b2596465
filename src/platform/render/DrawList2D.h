#pragma once
// The screen-space draw list the UI and the ad stand-in fill during the draw
// phase, and the renderer draws on top of the 3D scene in the same phase.
// Coordinates are pixels of the game's screen (Screen::width x Screen::height),
// origin bottom-left, as the input layer reports the pointer.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace Arena {

struct Quad2D {
  Rect rect;                         ///< screen pixels, origin bottom-left
  Color color = Color::white();      ///< multiplies the texture
  std::shared_ptr<Texture> texture;  ///< nullptr: plain colour
  Rect uv{0, 0, 1, 1};               ///< texture coordinates, origin bottom-left
  bool clipped = false;              ///< draw only inside clip
  Rect clip;
  float rotationDeg = 0;             ///< around the rect's centre
};

class DrawList2D {
 public:
  /// The list of the current frame; cleared by the renderer after drawing.
  static DrawList2D& Get();
  void Add(const Quad2D& q) { quads.push_back(q); }
  void Clear() { quads.clear(); }
  std::vector<Quad2D> quads;
};

}  // namespace Arena
