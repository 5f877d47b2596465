#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors, pivot,
// size and position, in the canvas's units (screen pixels at scale 1).

#include <array>
#include <string>

#include "platform/core/Transform.h"

namespace Arena {

/// A Transform with a rectangle. UI objects carry one in place of the plain
/// Transform (scene files: "transform": {"type": "RectTransform", ...}; code:
/// RectTransform::CreateObject).
///
/// One source of truth for the position: `localPosition()`. anchoredPosition is
/// localPosition() minus the anchor reference point (where the pivot sits when
/// anchoredPosition is zero), which this transform caches. So tweens, Translate
/// and SetPosition move UI exactly like 3D objects, and anchoredPosition reads
/// the result at once. When the reference point changes (parent resized,
/// anchors, pivot or the screen changed) the UI layout pass shifts
/// localPosition() by the change, so anchoredPosition keeps its value, as on the
/// phone engine. Between such a change and the next layout pass (phase 1 and
/// phase 9 of each frame, or Canvas::ForceUpdateCanvases) the world position
/// still shows the old layout.
///
/// World space of a screen-space canvas is screen pixels, origin bottom-left.
class RectTransform : public Transform {
 public:
  /// Lower-left and upper-right anchors as fractions of the parent's rect.
  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  void SetAnchorMin(const Vector2& v) { Change(anchorMin_, v); }
  void SetAnchorMax(const Vector2& v) { Change(anchorMax_, v); }
  /// Point of the own rect (fractions) that localPosition() places.
  const Vector2& pivot() const { return pivot_; }
  void SetPivot(const Vector2& v) { Change(pivot_, v); }
  /// Size minus the size of the anchor rectangle, in canvas units.
  const Vector2& sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& v) { Change(sizeDelta_, v); }

  /// A new active UI object (with a RectTransform) under parent, or a root of
  /// the active scene when parent is nullptr.
  static GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  /// The RectTransform of obj, nullptr when it has a plain Transform.
  static RectTransform* Of(const GameObject* obj);

  /// Pivot position relative to the anchor reference point, canvas units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  /// Lower-left corner relative to the lower-left anchor, and upper-right
  /// corner relative to the upper-right anchor.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  /// Sets the size along an axis (0: x, 1: y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The rect in own local space: (-pivot * size, size).
  Rect rect() const;
  /// The four corners in world space (screen pixels for a screen-space
  /// canvas): bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  std::array<Vector3, 4> WorldCorners() const;
  /// Axis-aligned screen rect around the world corners.
  Rect ScreenRect() const;
  /// True when the screen point lies inside the (possibly rotated) rect.
  bool ContainsScreenPoint(Vector2 p) const;

  /// Sets anchorMin 0,0, anchorMax 1,1 and zero offsets: fill the parent.
  void Stretch();

  void Reflect(Fields& f) override;

  // ----- layout pass (UiSystem) -----
  /// Size from the parent's size; the canvas root is sized by its Canvas.
  Vector2 SizeIn(Vector2 parentSize) const;
  /// Brings localPosition() in line with a new parent rect (see above).
  void SyncToParent(const Rect& parentRect, const Transform* parentTransform);
  /// The parent's rect in its local space, computed up the hierarchy.
  Rect ParentRect() const;

 private:
  Vector2 ReferenceIn(const Rect& parentRect) const;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 cachedReference_{0, 0};
  Vector2 cachedLocal_{0, 0};
  const Transform* cachedParent_ = nullptr;
  bool synced_ = false;
};

}  // namespace Arena
