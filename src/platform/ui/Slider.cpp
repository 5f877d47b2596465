/*
 * Maps a number in a range to the anchors of a fill and a handle, and maps pointer positions back
 * to a number. Presses and drags go through SetFromPointer and SetNormalizedValue to SetValue and
 * then Set, which limits, stores, redraws and notifies. Reflect fills value_ without Set, so
 * OnEnable passes it through there.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Slider)

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A backward range works: from 10 to 0, value 7.5 gives
  // -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0.0f;
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // Puts the bounds in order for Clamp, since minValue may exceed maxValue.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  auto setAxis = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* fill = fillRect.get()) {
    Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
    // Reversed, the fill hangs from the far end: n = 0.25 spans 0.75 to 1, with the handle at
    // 0.75.
    setAxis(mn, reverse ? 1.0f - n : 0.0f);
    setAxis(mx, reverse ? 1.0f : n);
    fill->SetAnchorMin(mn);
    fill->SetAnchorMax(mx);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
    float at = reverse ? 1.0f - n : n;
    setAxis(mn, at);
    setAxis(mx, at);
    handle->SetAnchorMin(mn);
    handle->SetAnchorMax(mx);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Listeners are not told when a loaded value is brought into range.
  Set(value_, false);
}

void Slider::Update() {
  Selectable::Update();
  // Picks up changes to the public range and direction fields, which pass through no setter.
  UpdateVisuals();
}

uint32_t Slider::pointerEvents() const { return Selectable::pointerEvents() | kDrag | kInitializePotentialDrag; }

void Slider::SetFromPointer(Vector2 screen) {
  // The track is the parent of the handle (or of the fill).
  RectTransform* part = handleRect ? handleRect.get() : fillRect.get();
  RectTransform* track = part ? dynamic_cast<RectTransform*>(part->parent()) : nullptr;
  if (!track) track = rectTransform();
  if (!track) return;
  auto c = track->WorldCorners();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  Vector2 o{c[0].x, c[0].y};
  Vector2 axis = vertical ? Vector2{c[1].x - c[0].x, c[1].y - c[0].y} : Vector2{c[3].x - c[0].x, c[3].y - c[0].y};
  float len2 = axis.sqrMagnitude();
  if (len2 <= 0) return;
  // Projects the pointer onto the track's edge, so rotated tracks work too. Dividing by the
  // squared length gives a fraction: 50 pixels along a 200 pixel edge is 10000 / 40000 = 0.25.
  float n = Mathf::Clamp01(Vector2::Dot(screen - o, axis) / len2);
  SetNormalizedValue(reverse ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Reflect(Fields& f) {
  Selectable::Reflect(f);
  f("fillRect", fillRect);
  f("handleRect", handleRect);
  f("direction", direction);
  f("minValue", minValue);
  f("maxValue", maxValue);
  f("wholeNumbers", wholeNumbers);
  f("value", value_);
  f("onValueChanged", onValueChanged);
}

}  // namespace Arena
