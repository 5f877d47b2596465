/*
 * Computes UI rectangles on demand from anchors, pivot and sizeDelta, and turns them into corners,
 * screen boxes and hit tests. Sizes are not stored: rect() asks ParentRect(), which asks the
 * parent's rect(), and so on up to a parent without a RectTransform. Positions live in
 * localPosition(), and the anchored values are read against cachedReference_, which only
 * SyncToParent() moves. A changed anchor or parent size therefore shows in rect() at once, but in
 * the position only after the next sync.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(RectTransform)

GameObject* RectTransform::CreateObject(const std::string& name, Transform* parent) {
  auto go = GameObject::CreateDetached(name);
  go->ReplaceTransform(std::make_shared<RectTransform>());
  GameObject* raw = go.get();
  // A parent without a game object counts as none, so the new object becomes a scene root.
  if (parent && parent->gameObject()) {
    // SetParent takes its own strong pointer and wakes the tree.
    raw->transform()->SetParent(parent, false);
  } else {
    Scene* s = Engine::Get().activeScene();
    assert(s && "RectTransform::CreateObject: no active scene");
    s->AddRoot(go);
    if (raw->activeInHierarchy()) Engine::Get().ActivateTree(raw);
  }
  return raw;
}

RectTransform* RectTransform::Of(const GameObject* obj) {
  if (!obj) return nullptr;
  Transform* t = obj->transform();
  // Exact type first: cheaper than a cast search, and nearly always the case.
  if (typeid(*t) == typeid(RectTransform)) return static_cast<RectTransform*>(t);
  if (typeid(*t) == typeid(Transform)) return nullptr;
  return dynamic_cast<RectTransform*>(t);
}

Vector2 RectTransform::SizeIn(Vector2 parentSize) const {
  // A parent 400 wide with anchors 0.25 to 0.75 and sizeDelta 20 gives 400 * 0.5 + 20 = 220. With
  // equal anchors the parent's size drops out.
  return {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Vector2 RectTransform::ReferenceIn(const Rect& pr) const {
  // The pivot picks the point between the anchors: for anchors 0.25 and 0.75, pivot 0 gives 0.25
  // and pivot 0.5 gives 0.5.
  float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Rect RectTransform::ParentRect() const {
  GameObject* g = gameObject();
  if (auto* p = Of(g ? g->parentObject() : nullptr)) return p->rect();
  return Rect{};
}

Rect RectTransform::rect() const {
  Rect pr = ParentRect();
  Vector2 s = SizeIn(Vector2(pr.width, pr.height));
  return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::SyncToParent(const Rect& parentRect, const Transform* parentTransform) {
  Vector2 ref = ReferenceIn(parentRect);
  Vector2 local{localPosition().x, localPosition().y};
  bool reparented = synced_ && parentTransform != cachedParent_;
  if (reparented && !(local == cachedLocal_)) {
    // Moved under a new parent keeping its world position: the position
    // is already right, only the reference point is new.
    cachedReference_ = ref;
  } else if (!synced_ || !(ref == cachedReference_)) {
    // Shifting by the reference change keeps anchoredPosition() as it was. Before the first sync
    // the cached reference is zero, so a local x of 10 with a new reference of -100 becomes -90
    // and still reads as 10.
    Vector3 lp = localPosition();
    lp.x += ref.x - cachedReference_.x;
    lp.y += ref.y - cachedReference_.y;
    SetLocalPosition(lp);
    cachedReference_ = ref;
  }
  synced_ = true;
  cachedParent_ = parentTransform;
  cachedLocal_ = {localPosition().x, localPosition().y};
}

Vector2 RectTransform::anchoredPosition() const {
  return {localPosition().x - cachedReference_.x, localPosition().y - cachedReference_.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  SetLocalPosition({cachedReference_.x + p.x, cachedReference_.y + p.y, localPosition().z});
  // Records the position as known, so a sync after a change of parent shifts it with the reference
  // instead of taking it for a kept world position.
  if (synced_) cachedLocal_ = {localPosition().x, localPosition().y};
}

Vector2 RectTransform::offsetMin() const {
  Vector2 a = anchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  Vector2 a = anchoredPosition();
  return {a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and
  // position 0, going from -50 to -30 gives d = 20, size 80 and position 10, so offsetMax() stays
  // 50.
  Vector2 d = v - offsetMin();
  SetSizeDelta(sizeDelta_ - d);
  Vector2 a = anchoredPosition();
  SetAnchoredPosition({a.x + d.x * (1.0f - pivot_.x), a.y + d.y * (1.0f - pivot_.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
  // Here the size grows by d and the position takes only the pivot's share, which leaves
  // offsetMin() unchanged.
  Vector2 d = v - offsetMax();
  SetSizeDelta(sizeDelta_ + d);
  Vector2 a = anchoredPosition();
  SetAnchoredPosition({a.x + d.x * pivot_.x, a.y + d.y * pivot_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRect();
  Vector2 d = sizeDelta_;
  if (axis == 0) d.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else d.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(d);
}

void RectTransform::Stretch() {
  SetAnchorMin({0, 0});
  SetAnchorMax({1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  Matrix4x4 m = localToWorldMatrix();
  out[0] = m.MultiplyPoint3x4({r.x, r.y, 0});
  out[1] = m.MultiplyPoint3x4({r.x, r.y + r.height, 0});
  out[2] = m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0});
  out[3] = m.MultiplyPoint3x4({r.x + r.width, r.y, 0});
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  std::array<Vector3, 4> c;
  GetWorldCorners(c.data());
  return c;
}

Rect RectTransform::ScreenRect() const {
  auto c = WorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  auto c = WorldCorners();
  // Inside a parallelogram: both edge coordinates within [0, 1].
  Vector2 o{c[0].x, c[0].y}, u{c[3].x - c[0].x, c[3].y - c[0].y}, v{c[1].x - c[0].x, c[1].y - c[0].y};
  float det = u.x * v.y - u.y * v.x;
  // A rect with no area has no edge coordinates to solve for, and dividing by det would blow up.
  if (std::fabs(det) < 1e-8f) return false;
  Vector2 d = p - o;
  float s = (d.x * v.y - d.y * v.x) / det;
  float t = (u.x * d.y - u.y * d.x) / det;
  // The upper bounds are exclusive, so a point on an edge shared by two adjacent rects hits just
  // one of them.
  return s >= 0 && s < 1 && t >= 0 && t < 1;
}

void RectTransform::Reflect(Fields& f) {
  Transform::Reflect(f);
  f("anchorMin", anchorMin_);
  f("anchorMax", anchorMax_);
  f("pivot", pivot_);
  f("sizeDelta", sizeDelta_);
  // The fields above were written directly, past the setters, so the change has to be signalled
  // here.
  if (f.mode() == Fields::Mode::Load) Touch();
  Vector2 a = anchoredPosition();
  f("anchoredPosition", a);
  if (f.mode() == Fields::Mode::Load) SetAnchoredPosition(a);
}

}  // namespace Arena
