#pragma once
// Clipping of a UI subtree to a rect (scroll viewports).

#include "platform/core/Behaviour.h"

namespace Arena {

/// Clips the children to this object's rect. The renderer clips with
/// axis-aligned scissor rects, so a rotated mask clips to its screen box
/// and the mask graphic's shape (rounded corners) is not followed.
class Mask : public Behaviour {
 public:
  /// false: the graphic on this object only defines the area and is not drawn.
  bool showMaskGraphic = true;
  void Reflect(Fields& f) override;
};

/// Clips the children to this object's rect, with no graphic needed.
class RectMask2D : public Behaviour {
 public:
  void Reflect(Fields& f) override { Behaviour::Reflect(f); }
};

}  // namespace Arena
