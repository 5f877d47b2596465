#pragma once
// A scroll position 0..1 with a handle whose length shows the visible part.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Arena {

class Scrollbar : public Selectable {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  /// The handle; its anchors are driven from value and size.
  Ref<RectTransform> handleRect;
  /// BottomToTop: value 0 puts the handle at the bottom, 1 at the top.
  Direction direction = Direction::BottomToTop;
  /// 0 for a smooth bar, else the number of positions.
  int numberOfSteps = 0;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps to 0..1 (and snaps to steps); onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// Handle length as a fraction of the track, 0..1.
  float size() const { return size_; }
  void SetSize(float s);

  void OnEnable() override;
  uint32_t pointerEvents() const override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  void Reflect(Fields& f) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  float PointerToValue(Vector2 screen, float grab) const;
  float value_ = 0.0f;
  float size_ = 0.2f;
  float grabOffset_ = 0.0f;  // where on the handle the drag took it, track fraction
};

}  // namespace Arena
