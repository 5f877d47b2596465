#pragma once
// A scrollable view: the content moves inside a clipping viewport by drag,
// with inertia and elastic edges, and follows linked scroll bars.

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace Arena {

class RectTransform;
class Scrollbar;

/// The content must be a child of the viewport (the viewport is usually a
/// child with a RectMask2D or Mask). Positions are in the viewport's units.
class ScrollRect : public Behaviour, public IPointerHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  /// The visible area; this object's rect when unset.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the content takes to spring back past an edge.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the speed left after one second of coasting.
  float decelerationRate = 0.135f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  /// Called with normalizedPosition whenever the content moved.
  UiEvent<Vector2> onValueChanged;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  /// 0 shows the bottom (left) end of the content, 1 the top (right) end.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v);
  /// Content speed, viewport units per second.
  Vector2 velocity;
  /// Stops coasting.
  void StopMovement() { velocity = Vector2{}; }
  bool dragging() const { return dragging_; }

  uint32_t pointerEvents() const override { return kInitializePotentialDrag | kBeginDrag | kDrag | kEndDrag; }
  void OnInitializePotentialDrag(PointerEventData&) override { velocity = Vector2{}; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override { dragging_ = false; }

  void Reflect(Fields& f) override;

  /// Content and view boxes in viewport space (min, max).
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  Bounds viewBounds() const;
  Bounds contentBounds() const;

 private:
  RectTransform* view() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);
  void SetNormalized(float v, int axis);
  float Normalized(int axis) const;
  static float Normalized(const Bounds& view, const Bounds& content, int axis);
  void UpdateScrollbars(Vector2 offset);
  Vector2 ViewLocal(Vector2 screen) const;

  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  int hListener_ = 0, vListener_ = 0;
  Scrollbar* hBar_ = nullptr;
  Scrollbar* vBar_ = nullptr;
};

}  // namespace Arena
