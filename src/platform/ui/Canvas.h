#pragma once
// The root of a UI tree drawn over the 3D scene, sized to the screen.

#include "platform/core/Behaviour.h"

namespace Arena {

class RectTransform;

/// A screen-space overlay canvas. Its RectTransform is driven from the
/// screen: centred, sized to screen / scale, scaled by scale(). World space
/// below it is therefore screen pixels. Canvases draw in sortingOrder (higher
/// on top; equal orders in the order they were enabled). A canvas inside
/// another canvas is drawn as part of the outer one.
class Canvas : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  int sortingOrder = 0;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  /// ConstantPixelSize: canvas units per screen pixel.
  float scaleFactor = 1.0f;
  /// ScaleWithScreenSize: the layout size the UI was made for.
  Vector2 referenceResolution{540.0f, 960.0f};
  /// ScaleWithScreenSize: 0 follows the width, 1 the height, between blends
  /// (logarithmically).
  float matchWidthOrHeight = 0.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Screen pixels per canvas unit for the current screen.
  float scale() const;
  /// The scale for a screen of w x h pixels.
  static float ScaleFor(float w, float h, Vector2 reference, float match);
  /// True when no canvas stands above this one.
  bool isRootCanvas() const;
  /// Sets the root RectTransform from the screen (layout pass).
  void DriveRoot();
  /// Runs the layout pass now, so positions and rects read right at once.
  static void ForceUpdateCanvases();

  void Reflect(Fields& f) override;
};

}  // namespace Arena
