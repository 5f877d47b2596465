#pragma once
// A value between a minimum and a maximum shown as a fill and a handle
// (progress bars, settings).

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Arena {

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  /// Stretched from the start to the value (its anchors are driven).
  Ref<RectTransform> fillRect;
  /// Placed at the value (its anchors are driven).
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers); onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// value as 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnEnable() override;
  void Update() override;
  uint32_t pointerEvents() const override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  void Reflect(Fields& f) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float value_ = 0.0f;
};

}  // namespace Arena
