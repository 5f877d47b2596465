#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/render/DrawList2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

namespace {

// What a component is to the layout pass, worked out once per concrete type:
// dynamic_cast on every component of every node each pass costs more than
// the layout itself.
enum Role : uint32_t {
  kGraphic = 1u << 0,
  kGroup = 1u << 1,
  kMask = 1u << 2,
  kRectMask = 1u << 3,
  kLayout = 1u << 4,
  kFitter = 1u << 5,
  kLateDraw = 1u << 6,
  kRect = 1u << 7,
};

uint32_t RolesOf(const Component* c) {
  static std::unordered_map<const std::type_info*, uint32_t> cache;
  const std::type_info* t = &typeid(*c);
  auto it = cache.find(t);
  if (it != cache.end()) return it->second;
  uint32_t r = 0;
  if (dynamic_cast<const Graphic*>(c)) r |= kGraphic;
  if (dynamic_cast<const CanvasGroup*>(c)) r |= kGroup;
  if (dynamic_cast<const Mask*>(c)) r |= kMask;
  if (dynamic_cast<const RectMask2D*>(c)) r |= kRectMask;
  if (dynamic_cast<const LayoutGroup*>(c)) r |= kLayout;
  if (dynamic_cast<const ContentSizeFitter*>(c)) r |= kFitter;
  if (dynamic_cast<const IUiLateDraw*>(c)) r |= kLateDraw;
  if (dynamic_cast<const RectTransform*>(c)) r |= kRect;
  cache.emplace(t, r);
  return r;
}

}  // namespace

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
  // Headless the input phase's pass already laid everything out.
  if (drawEnabled) UiSystem::Get().Run(true);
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
  Transform* t = g->transform();
  RectTransform* rt = (RolesOf(t) & kRect) ? static_cast<RectTransform*>(t) : nullptr;
  const auto& comps = g->components();
  uint32_t here = 0;
  for (auto& c : comps) here |= RolesOf(c.get());
  if (rt) {
    if (here & kFitter)
      for (auto& c : comps)
        if (RolesOf(c.get()) & kFitter) static_cast<ContentSizeFitter*>(c.get())->Fit();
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
  if (here & (kGroup | kMask | kRectMask | kLayout)) {
    for (auto& c : comps) {
      Component* raw = c.get();
      uint32_t r = RolesOf(raw);
      if (r & kGroup) {
        auto* cg = static_cast<CanvasGroup*>(raw);
        if (cg->enabled()) {
          n.alpha = (cg->ignoreParentGroups ? 1.0f : n.alpha) * cg->alpha;
          n.blocks = (cg->ignoreParentGroups ? true : n.blocks) && cg->blocksRaycasts;
        }
      } else if (r & kMask) {
        if (static_cast<Mask*>(raw)->enabled()) mask = static_cast<Mask*>(raw);
      } else if (r & kRectMask) {
        if (static_cast<RectMask2D*>(raw)->enabled()) rectMask = true;
      } else if (r & kLayout) {
        if (static_cast<LayoutGroup*>(raw)->enabled()) group = static_cast<LayoutGroup*>(raw);
      }
    }
  }

  if (here & kGraphic) {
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
      if (!(RolesOf(c.get()) & kGraphic)) continue;
      auto* gr = static_cast<Graphic*>(c.get());
      if (!gr->enabled()) continue;
      if (invertible)
        hits_.push_back({g, gr, toLocal, n.rect, parent.clipped, parent.clip, gr->raycastTarget && n.blocks});
      if (draw && !(mask && !mask->showMaskGraphic)) gr->Populate(ctx);
    }
  }

  if (mask || rectMask) {
    Rect box = ScreenBounds(n.world, n.rect);
    n.clip = n.clipped ? Intersect(n.clip, box) : box;
    n.clipped = true;
  }
  if (group && rt) group->Arrange({n.rect.width, n.rect.height});
  for (size_t i = 0; i < g->children().size(); ++i) Visit(g->children()[i].get(), n, false, draw);

  if (draw && (here & kLateDraw)) {
    UiDrawContext ctx;
    ctx.world = n.world;
    ctx.rect = n.rect;
    ctx.clipped = parent.clipped;
    ctx.clip = parent.clip;
    ctx.alpha = n.alpha;
    ctx.out = &DrawList2D::Get();
    for (auto& c : comps) {
      if (!(RolesOf(c.get()) & kLateDraw)) continue;
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b || b->enabled()) dynamic_cast<IUiLateDraw*>(c.get())->PopulateLate(ctx);
    }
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
