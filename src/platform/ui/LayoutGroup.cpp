/*
 * Lines up active children in a row or column and can resize a rect to wrap them. PreferredLength
 * adds up sizes along the direction, and PreferredBreadth takes the largest across it. Arrange
 * turns the length into spare room, then walks a cursor over the children; ContentSizeFitter sets
 * its rect from both measures. Measuring and placing share one child filter, so they agree on
 * which children count.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(VerticalLayoutGroup)
ARENA_REGISTER_COMPONENT(HorizontalLayoutGroup)
ARENA_REGISTER_COMPONENT(ContentSizeFitter)

namespace {
template <class F>
void ForLaidOutChildren(const GameObject* g, F&& fn) {
  for (auto& ch : g->children()) {
    if (!ch->activeSelf()) continue;
    if (auto* rt = RectTransform::Of(ch.get())) fn(rt);
  }
}
// Size of a child as it stands (point anchors after the first arrangement,
// where the size is the size delta and the parent's rect is not needed).
Vector2 ChildSize(RectTransform* rt) {
  if (rt->anchorMin() == rt->anchorMax()) return rt->sizeDelta();
  Rect r = rt->rect();
  return {r.width, r.height};
}
}  // namespace

float LayoutGroup::PreferredLength() const {
  // Padding is left, right, top, bottom in x, y, z, w.
  float total = vertical_ ? padding.z + padding.w : padding.x + padding.y;
  int n = 0;
  ForLaidOutChildren(gameObject(), [&](RectTransform* rt) {
    Vector2 s = ChildSize(rt);
    total += vertical_ ? s.y : s.x;
    ++n;
  });
  // Spacing goes between children only: three of 20 with spacing 5 need 70 plus padding.
  if (n > 1) total += spacing * (n - 1);
  return total;
}

float LayoutGroup::PreferredBreadth() const {
  float m = 0;
  ForLaidOutChildren(gameObject(), [&](RectTransform* rt) {
    Vector2 s = ChildSize(rt);
    m = std::max(m, vertical_ ? s.x : s.y);
  });
  return m + (vertical_ ? padding.x + padding.y : padding.z + padding.w);
}

void LayoutGroup::Arrange(Vector2 size) {
  if (!isActiveAndEnabled()) return;
  // An alignment of 5 gives alignX 1 and alignY 0.5: right, middle.
  float alignX = (childAlignment % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  float alignY = (childAlignment / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
  float innerW = size.x - padding.x - padding.y;
  float innerH = size.y - padding.z - padding.w;
  float slack = vertical_ ? innerH - (PreferredLength() - padding.z - padding.w)
                          : innerW - (PreferredLength() - padding.x - padding.y);
  // Children that don't fit start at the leading padding and run over the far end, whatever the
  // alignment.
  slack = std::max(0.0f, slack);
  // Cursor: distance from the top (vertical) or from the left (horizontal).
  float cursor = vertical_ ? padding.z + slack * alignY : padding.x + slack * alignX;
  ForLaidOutChildren(gameObject(), [&](RectTransform* rt) {
    Vector2 s = ChildSize(rt);
    if (controlChildSize) {
      if (vertical_) s.x = innerW;
      else s.y = innerH;
    }
    // The size was read above, before the anchors move, since a stretched child's size depends on
    // them. With both anchors at the parent's top-left corner, the size delta is the size itself.
    rt->SetAnchorMin({0.0f, 1.0f});
    rt->SetAnchorMax({0.0f, 1.0f});
    rt->SetSizeDelta(s);
    float left, top;
    if (vertical_) {
      left = padding.x + (innerW - s.x) * alignX;
      top = cursor;
      cursor += s.y + spacing;
    } else {
      left = cursor;
      top = padding.z + (innerH - s.y) * alignY;
      cursor += s.x + spacing;
    }
    // Converts a top-left corner measured downwards into a pivot position with y up: left 10, top
    // 20, size 100 x 40 and a central pivot give (60, -40).
    rt->SetAnchoredPosition({left + s.x * rt->pivot().x, -top - s.y * (1.0f - rt->pivot().y)});
  });
}

void LayoutGroup::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("padding", padding);
  f("spacing", spacing);
  f("childAlignment", childAlignment);
  f("controlChildSize", controlChildSize);
}

void ContentSizeFitter::Fit() {
  if (!isActiveAndEnabled()) return;
  auto* rt = RectTransform::Of(gameObject());
  auto* group = GetComponent<LayoutGroup>();
  if (!rt || !group) return;
  bool vertical = dynamic_cast<VerticalLayoutGroup*>(group) != nullptr;
  // Axis 1 is height, axis 0 width. Height is the length of a column but the breadth of a row,
  // hence the swap between the two calls.
  if (verticalFit != FitMode::Unconstrained)
    rt->SetSizeWithCurrentAnchors(1, vertical ? group->PreferredLength() : group->PreferredBreadth());
  if (horizontalFit != FitMode::Unconstrained)
    rt->SetSizeWithCurrentAnchors(0, vertical ? group->PreferredBreadth() : group->PreferredLength());
}

void ContentSizeFitter::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("horizontalFit", horizontalFit);
  f("verticalFit", verticalFit);
}

}  // namespace Arena
