/*
 * Turns presses and drags on a track into a scroll position and shows it through the handle's
 * anchors. Pointer handlers convert the screen point with PointerToValue and hand the result to
 * SetValue, and Set stores it, redraws and then notifies. UpdateVisuals and PointerToValue are
 * inverses, so a change to direction or travel in one needs the same change in the other.
 * OnPointerDown fixes the grabOffset_ that later OnDrag calls reuse.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Scrollbar)

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
  v = Mathf::Clamp01(v);
  // Snaps to evenly spaced positions, both ends included: with 5 steps, 0.6 becomes round(2.4) / 4
  // = 0.5. One step counts as smooth, which also avoids dividing by zero.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  // Runs last so listeners see the new value and anchors; a drag within one step stays silent.
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // The handle travels only the part of the track it does not cover: value 0.25 and size 0.2 give
  // start 0.2, or 0.6 when reversed.
  float start = value_ * (1.0f - size_);
  if (reverse) start = 1.0f - size_ - start;
  Vector2 mn = h->anchorMin(), mx = h->anchorMax();
  if (vertical) {
    mn.y = start;
    mx.y = start + size_;
  } else {
    mn.x = start;
    mx.x = start + size_;
  }
  h->SetAnchorMin(mn);
  h->SetAnchorMax(mx);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

uint32_t Scrollbar::pointerEvents() const {
  return Selectable::pointerEvents() | kBeginDrag | kDrag | kInitializePotentialDrag;
}

float Scrollbar::PointerToValue(Vector2 screen, float grab) const {
  RectTransform* h = handleRect.get();
  RectTransform* track = h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
  if (!track) track = rectTransform();
  if (!track) return value_;
  auto c = track->WorldCorners();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  Vector2 o{c[0].x, c[0].y};
  Vector2 axis = vertical ? Vector2{c[1].x - c[0].x, c[1].y - c[0].y} : Vector2{c[3].x - c[0].x, c[3].y - c[0].y};
  float len2 = axis.sqrMagnitude();
  // A collapsed track or a full-length handle leaves no travel, so the value stands and neither
  // division meets zero.
  if (len2 <= 0 || size_ >= 1.0f) return value_;
  float t = Vector2::Dot(screen - o, axis) / len2;  // 0..1 along the track
  if (reverse) t = 1.0f - t;
  // Undoes UpdateVisuals: t 0.7, grab 0.1 and size 0.2 give 0.6 / 0.8 = 0.75.
  float start = t - grab;
  return Mathf::Clamp01(start / (1.0f - size_));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // A press off the handle jumps it there, centred under the pointer.
  grabOffset_ = size_ * 0.5f;
  RectTransform* h = handleRect.get();
  if (h && h->ContainsScreenPoint(e.position)) {
    float cur = value_ * (1.0f - size_);
    float t = PointerToValue(e.position, 0.0f) * (1.0f - size_);
    grabOffset_ = Mathf::Clamp(t - cur, 0.0f, size_);
    return;
  }
  SetValue(PointerToValue(e.position, grabOffset_));
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetValue(PointerToValue(e.position, grabOffset_));
}

void Scrollbar::Reflect(Fields& f) {
  Selectable::Reflect(f);
  f("handleRect", handleRect);
  f("direction", direction);
  f("numberOfSteps", numberOfSteps);
  f("value", value_);
  f("size", size_);
  f("onValueChanged", onValueChanged);
}

}  // namespace Arena
