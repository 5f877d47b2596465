#pragma once
// A picture or a plain colour filling a UI rect: simple, nine-sliced or
// partly filled (progress bars, radial timers).

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Arena {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  /// Radial90 and Radial180 draw as Radial360.
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  /// fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 /
  /// Top 1; Radial360 Bottom 0, Right 1, Top 2, Left 3.

  /// nullptr: a plain colour rect.
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  /// 0..1 of the picture shown by Filled.
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  /// Sliced: draw the centre piece.
  bool fillCenter = true;
  /// Simple/Filled: fit the picture inside the rect keeping its aspect.
  bool preserveAspect = false;

  /// Sets the rect's size to the picture's size in pixels.
  void SetNativeSize();

  void Populate(const UiDrawContext& ctx) override;
  void Reflect(Fields& f) override;

  /// The part of rect a Simple/Filled image covers before filling (aspect kept when asked).
  Rect AspectRect(const Rect& rect) const;
  /// Horizontal/Vertical fill: the local rect drawn and its texture coordinates.
  void LinearFill(const Rect& rect, Rect& drawn, Rect& uv) const;
  /// Radial360: whether a point of the unit square (0..1, 0..1) is shown at
  /// the given amount, origin and direction.
  static bool RadialShows(Vector2 p, float amount, int origin, bool clockwise);

 private:
  void PopulateSliced(const UiDrawContext& ctx, const Rect& r, Color c) const;
  void PopulateRadial(const UiDrawContext& ctx, const Rect& r, Color c);
  // Radial fill is drawn from a masked copy of the picture, rebuilt when the
  // amount moves by a visible step.
  std::shared_ptr<Texture> radialTexture_;
  float radialAmount_ = -1.0f;
  int radialOrigin_ = -1;
  bool radialClockwise_ = true;
  const Sprite* radialSource_ = nullptr;
};

}  // namespace Arena
