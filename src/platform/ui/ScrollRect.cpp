/*
 * Scrolls a content rect by writing its anchored position, from drags, linked bars, code or its
 * own motion. Drag handlers place the content directly, while LateUpdate() measures the drag speed
 * and, once the drag has ended, uses it to coast or springs the content back to an edge. Both rely
 * on CalculateOffset(), which compares the content and view boxes in view space and returns the
 * correction that closes a gap. LateUpdate() also refreshes the bars and reports movement, whoever
 * caused it, by comparing with the position of the previous frame.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ScrollRect)

namespace {

// Turns the distance dragged past an edge into the distance shown, which nears viewSize but never
// reaches it. In a view of 100, an overshoot of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

// Critically damped spring towards target (the engine's SmoothDamp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step went past the target, or there was no distance left: land exactly on it with zero
  // speed. The division needs dt above zero, which the caller checks.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    speed = (out - target) / dt;
  }
  return out;
}

float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
  RectTransform* v = view();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return {};
  // Content to view space: the local maps from the content up to the view
  // when the view is above it (the usual list), else through world space.
  Matrix4x4 toView = c != v && c->IsChildOf(v) ? c->LocalToAncestorMatrix(v)
                                                : v->worldToLocalMatrix() * c->localToWorldMatrix();
  Rect r = c->rect();
  const Vector3 corners[4] = {{r.x, r.y, 0}, {r.x, r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.y, 0}};
  // Start with an inverted box, so the first corner sets both ends. All four corners are needed
  // because the content may be rotated against the view.
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 mx{-mn.x, -mn.y};
  for (auto& w : corners) {
    Vector3 p = toView.MultiplyPoint3x4(w);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot().
  Bounds vb = viewBounds();
  Vector2 size = mx - mn, centre = (mn + mx) * 0.5f;
  for (int a = 0; a < 2; ++a) {
    float excess = Axis(vb.size(), a) - Axis(size, a);
    if (excess > 0) {
      // With a view of 100, content from 60 to 100 and pivot 1, the excess is 60 and the centre
      // moves from 80 to 50. The box becomes 0 to 100, so content resting at the top counts as in
      // place.
      Axis(centre, a) -= excess * (Axis(c->pivot(), a) - 0.5f);
      Axis(size, a) = Axis(vb.size(), a);
    }
  }
  return {centre - size * 0.5f, centre + size * 0.5f};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds vb = viewBounds(), cb = contentBounds();
  // Tests the content as if it had already moved by delta. For a view of 0 to 100 and content of 0
  // to 300, a vertical delta of 20 opens a gap at the bottom and yields -20. The small tolerance
  // below keeps rounding errors from counting as a gap.
  Vector2 mn = cb.min + delta, mx = cb.max + delta;
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    float maxOff = Axis(vb.max, a) - Axis(mx, a);
    float minOff = Axis(vb.min, a) - Axis(mn, a);
    if (a == 0) {
      // Left edge leads horizontally.
      if (minOff < -0.001f) Axis(offset, a) = minOff;
      else if (maxOff > 0.001f) Axis(offset, a) = maxOff;
    } else {
      // The top edge leads vertically.
      if (maxOff > 0.001f) Axis(offset, a) = maxOff;
      else if (minOff < -0.001f) Axis(offset, a) = minOff;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  // A locked axis keeps its current position, whatever the drag or the motion asks for.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (!(p == cur)) c->SetAnchoredPosition(p);
}

float ScrollRect::Normalized(int axis) const {
  return Normalized(viewBounds(), contentBounds(), axis);
}

float ScrollRect::Normalized(const Bounds& vb, const Bounds& cb, int axis) {
  float cs = Axis(cb.size(), axis), vs = Axis(vb.size(), axis);
  // Nothing to scroll, so the division below would be by zero or nearly so. The result is then one
  // end or the other.
  if (cs <= vs + 0.001f) return Axis(vb.min, axis) > Axis(cb.min, axis) + 0.001f ? 1.0f : 0.0f;
  return (Axis(vb.min, axis) - Axis(cb.min, axis)) / (cs - vs);
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  Bounds vb = viewBounds(), cb = contentBounds();
  float hidden = Axis(cb.size(), axis) - Axis(vb.size(), axis);
  // With 200 units hidden and the view starting at 0, a value of 0.5 puts the content's lower edge
  // at -100. The value is not clamped here.
  float wantMin = Axis(vb.min, axis) - value * hidden;
  Vector2 p = c->anchoredPosition();
  float np = Axis(p, axis) + wantMin - Axis(cb.min, axis);
  if (std::fabs(Axis(p, axis) - np) > 0.01f) {
    Axis(p, axis) = np;
    c->SetAnchoredPosition(p);
    // Stops coasting on this axis, or the old speed would carry the content away from the position
    // just set.
    Axis(velocity, axis) = 0;
  }
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalized(v.x, 0);
  SetNormalized(v.y, 1);
}

// The bars are remembered as plain pointers, so OnDisable() detaches from the bars hooked up here
// even if the fields have changed since. Clearing hasPrev_ makes the first LateUpdate() record a
// position without firing onValueChanged.
void ScrollRect::OnEnable() {
  // Moving a linked bar scrolls the content.
  if ((hBar_ = horizontalScrollbar.get()))
    hListener_ = hBar_->onValueChanged.AddListener([this](float v) { SetHorizontalNormalizedPosition(v); });
  if ((vBar_ = verticalScrollbar.get()))
    vListener_ = vBar_->onValueChanged.AddListener([this](float v) { SetVerticalNormalizedPosition(v); });
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  if (hBar_ && Ref<Scrollbar>(hBar_)) hBar_->onValueChanged.RemoveListener(hListener_);
  if (vBar_ && Ref<Scrollbar>(vBar_)) vBar_->onValueChanged.RemoveListener(vListener_);
  hBar_ = vBar_ = nullptr;
  dragging_ = false;
  velocity = Vector2{};
}

Vector2 ScrollRect::ViewLocal(Vector2 screen) const {
  RectTransform* v = view();
  if (!v) return screen;
  Vector3 p = v->InverseTransformPoint(Vector3{screen.x, screen.y, 0});
  return {p.x, p.y};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  // From the press point, so the content stays under the finger through the
  // drag threshold.
  pointerStart_ = ViewLocal(e.pressPosition);
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  // Measured from the start of the drag rather than added up per event, so moving the finger back
  // retraces the same path.
  Vector2 delta = ViewLocal(e.position) - pointerStart_;
  Vector2 pos = contentStart_ + delta;
  Vector2 offset = CalculateOffset(pos - c->anchoredPosition());
  // This puts the content exactly at the edge. Elastic then gives back part of the overshoot: an
  // offset of -100 in a view of 100 ends about 35.5 past the edge.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Bounds vb = viewBounds();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.size().x);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.size().y);
  }
  SetContentPosition(pos);
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  Scrollbar* h = horizontalScrollbar.get();
  Scrollbar* v = verticalScrollbar.get();
  if (!h && !v) return;
  // Once per frame: the bounds walk the hierarchy.
  Bounds vb = viewBounds(), cb = contentBounds();
  if (h) {
    float cs = cb.size().x;
    // The handle shrinks while the content is past an edge: a view of 100, content of 300 and
    // offset of 20 give 80 / 300, about 0.27.
    h->SetSize(cs > 0 ? Mathf::Clamp01((vb.size().x - std::fabs(offset.x)) / cs) : 1.0f);
    // Notifying would run the listener from OnEnable(), which would set the content position again
    // and could stop its motion.
    h->SetValueWithoutNotify(Normalized(vb, cb, 0));
  }
  if (v) {
    float cs = cb.size().y;
    v->SetSize(cs > 0 ? Mathf::Clamp01((vb.size().y - std::fabs(offset.y)) / cs) : 1.0f);
    v->SetValueWithoutNotify(Normalized(vb, cb, 1));
  }
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::deltaTime;
  Vector2 offset = CalculateOffset(Vector2{});
  if (!dragging_ && (!(offset == Vector2{}) || !(velocity == Vector2{})) && dt > 0) {
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
        float speed = Axis(velocity, a);
        float smooth = elasticity;
        // The target is the edge itself, the current position plus the offset. The speed carries
        // over between frames through velocity, so a fling past the edge runs out smoothly.
        Axis(pos, a) = SmoothDamp(Axis(pos, a), Axis(pos, a) + Axis(offset, a), speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        Axis(velocity, a) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes coasting independent of the frame rate: at 0.135, a speed
        // of 1000 falls to about 367 after half a second.
        Axis(velocity, a) *= std::pow(decelerationRate, dt);
        if (std::fabs(Axis(velocity, a)) < 1) Axis(velocity, a) = 0;
        Axis(pos, a) += Axis(velocity, a) * dt;
      } else {
        Axis(velocity, a) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Checked again for the moved position, since coasting may have crossed an edge in this very
      // step.
      offset = CalculateOffset(pos - c->anchoredPosition());
      pos += offset;
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends towards the latest speed, about a sixth of the way per frame at 60 frames per second,
    // so one uneven frame does not decide the fling.
    velocity = Vector2::Lerp(velocity, newVelocity, dt * 10.0f);
  }
  Vector2 now = c->anchoredPosition();
  if (!hasPrev_ || !(now == prevPosition_)) {
    UpdateScrollbars(offset);
    if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
  } else {
    // The bars need this even without movement, because the content or the view may have changed
    // size.
    UpdateScrollbars(offset);
  }
  // Stores the position read before the event, so a listener that moves the content causes another
  // event next frame.
  prevPosition_ = now;
  hasPrev_ = true;
}

void ScrollRect::Reflect(Fields& f) {
  // Only settings pass through here; drag state and speed do not. Scroll bar links must be loaded
  // before OnEnable(), which attaches the listeners.
  Behaviour::Reflect(f);
  f("content", content);
  f("viewport", viewport);
  f("horizontal", horizontal);
  f("vertical", vertical);
  f("movementType", movementType);
  f("elasticity", elasticity);
  f("inertia", inertia);
  f("decelerationRate", decelerationRate);
  f("horizontalScrollbar", horizontalScrollbar);
  f("verticalScrollbar", verticalScrollbar);
  f("onValueChanged", onValueChanged);
}

}  // namespace Arena
