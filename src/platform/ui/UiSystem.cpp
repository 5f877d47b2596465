#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/render/DrawList2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

struct UiSystem::Node {
  Rect rect;
  const Transform* transform = nullptr;
  Affine2D world;
  bool clipped = false;
  Rect clip;
  float alpha = 1.0f;
  bool blocks = true;
};

UiSystem& UiSystem::Get() {
  static UiSystem* s = [] {
    auto* u = new UiSystem();
    u->module_.order = kDrawOrder;
    Engine::Get().AddModule(&u->module_);
    return u;
  }();
  return *s;
}

UiSystem::UiSystem() = default;

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UiSystem::Reset() {
  canvases_.clear();
  hits_.clear();
  lastQuads_ = 0;
}

void UiSystem::DrawModule::OnDraw() {
  UiSystem& u = UiSystem::Get();
  u.Run(drawEnabled);
}

void UiSystem::DrawModule::OnReset() { UiSystem::Get().Reset(); }

void UiSystem::Run(bool draw) {
  hits_.clear();
  DrawList2D* list = draw ? &DrawList2D::Get() : nullptr;
  size_t before = list ? list->quads.size() : 0;
  // Sorting order, then the order the canvases were enabled in.
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) {
    if (!RectTransform::Of(c->gameObject())) continue;
    c->DriveRoot();
    Node screen;
    Visit(c->gameObject(), screen, true, draw);
  }
  lastQuads_ = list ? static_cast<int>(list->quads.size() - before) : 0;
}

void UiSystem::Visit(GameObject* g, const Node& parent, bool isRoot, bool draw) {
  if (!g->activeSelf()) return;
  Node n = parent;
  RectTransform* rt = RectTransform::Of(g);
  Transform* t = g->transform();
  const auto& comps = g->components();
  if (rt) {
    for (auto& c : comps)
      if (auto* fit = dynamic_cast<ContentSizeFitter*>(c.get())) fit->Fit();
    if (!isRoot) rt->SyncToParent(parent.rect, parent.transform);
    Vector2 size = rt->SizeIn({parent.rect.width, parent.rect.height});
    n.rect = Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
  } else {
    n.rect = Rect{};
  }
  n.transform = t;
  n.world = parent.world * Affine2D::FromTRS(t->localPosition, t->localRotation, t->localScale);

  Mask* mask = nullptr;
  bool rectMask = false;
  LayoutGroup* group = nullptr;
  for (auto& c : comps) {
    Component* raw = c.get();
    if (auto* cg = dynamic_cast<CanvasGroup*>(raw)) {
      if (cg->enabled()) {
        n.alpha = (cg->ignoreParentGroups ? 1.0f : n.alpha) * cg->alpha;
        n.blocks = (cg->ignoreParentGroups ? true : n.blocks) && cg->blocksRaycasts;
      }
    } else if (auto* m = dynamic_cast<Mask*>(raw)) {
      if (m->enabled()) mask = m;
    } else if (auto* rm = dynamic_cast<RectMask2D*>(raw)) {
      if (rm->enabled()) rectMask = true;
    } else if (auto* lg = dynamic_cast<LayoutGroup*>(raw)) {
      if (lg->enabled()) group = lg;
    }
  }

  Affine2D toLocal;
  bool invertible = n.world.Invert(toLocal);
  UiDrawContext ctx;
  ctx.world = n.world;
  ctx.rect = n.rect;
  ctx.clipped = parent.clipped;
  ctx.clip = parent.clip;
  ctx.alpha = n.alpha;
  ctx.out = draw ? &DrawList2D::Get() : nullptr;
  for (auto& c : comps) {
    auto* gr = dynamic_cast<Graphic*>(c.get());
    if (!gr || !gr->enabled()) continue;
    if (invertible)
      hits_.push_back({g, gr, toLocal, n.rect, parent.clipped, parent.clip, gr->raycastTarget && n.blocks});
    if (draw && !(mask && !mask->showMaskGraphic)) gr->Populate(ctx);
  }

  if (mask || rectMask) {
    Rect box = ScreenBounds(n.world, n.rect);
    n.clip = n.clipped ? Intersect(n.clip, box) : box;
    n.clipped = true;
  }
  if (group && rt) group->Arrange({n.rect.width, n.rect.height});
  for (size_t i = 0; i < g->children().size(); ++i) Visit(g->children()[i].get(), n, false, draw);

  if (draw)
    for (auto& c : comps)
      if (auto* late = dynamic_cast<IUiLateDraw*>(c.get())) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->enabled()) late->PopulateLate(ctx);
      }
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 p) const {
  std::vector<GameObject*> out;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (!it->raycast) continue;
    if (it->clipped && !it->clip.Contains(p)) continue;
    Vector2 l = it->toLocal.Apply(p);
    if (!it->rect.Contains(l)) continue;
    if (std::find(out.begin(), out.end(), it->object) == out.end()) out.push_back(it->object);
  }
  return out;
}

GameObject* UiSystem::Raycast(Vector2 p) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (!it->raycast) continue;
    if (it->clipped && !it->clip.Contains(p)) continue;
    if (it->rect.Contains(it->toLocal.Apply(p))) return it->object;
  }
  return nullptr;
}

std::optional<Vector2> UiSystem::ScreenCentreOf(const std::string& path) {
  GameObject* g = GameObject::Find(path);
  RectTransform* rt = RectTransform::Of(g);
  if (!rt) return std::nullopt;
  Run(false);
  return rt->ScreenRect().center();
}

}  // namespace Arena
