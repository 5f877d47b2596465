#pragma once
// 2D placement of UI rects on the screen, and the context graphics draw with.

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"

namespace Arena {

/// A 2D affine map: screen = (a c; b d) * local + (tx, ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool operator==(const Affine2D&) const = default;
  /// False (and out untouched) when the map squashes the plane.
  bool Invert(Affine2D& out) const;
  /// The map of a transform's local position, rotation and scale (z ignored).
  static Affine2D FromTRS(Vector3 position, Quaternion rotation, Vector3 scale);
  /// Screen length of a local unit along x and y, and the x axis angle in degrees.
  float scaleX() const;
  float scaleY() const;
  float rotationDeg() const;
};

/// Axis-aligned intersection (empty rect when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);
/// Axis-aligned screen box around a local rect under a map.
Rect ScreenBounds(const Affine2D& m, const Rect& local);

/// Where a graphic draws: its rect, its map to the screen, the clip of the
/// masks above it and the alpha of the canvas groups above it.
struct UiDrawContext {
  Affine2D world;
  Rect rect;  ///< the graphic's rect in its local space
  bool clipped = false;
  Rect clip;  ///< screen pixels, valid when clipped
  float alpha = 1.0f;
  DrawList2D* out = nullptr;
  /// Adds one quad covering localRect (own local space) with colour and
  /// texture coordinates; alpha and clipping applied. Quads that are fully
  /// clipped or invisible are dropped.
  void AddQuad(const Rect& localRect, Color color, const std::shared_ptr<Texture>& texture = nullptr,
               Rect uv = Rect{0, 0, 1, 1}) const;
};

}  // namespace Arena
