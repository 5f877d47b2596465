#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/BitEqual.h"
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

// What a node hands its children: its rect and map, the clip of the masks
// above and the canvas group state.
struct UiSystem::Node {
  Rect rect;
  const Transform* transform = nullptr;
  Affine2D world;
  bool clipped = false;
  Rect clip;
  float alpha = 1.0f;
  bool blocks = true;
  bool operator==(const Node&) const = default;
};

// A component that takes part in the layout. A graphic reports its edits
// through its transform (Transform::Touch); the few groups, masks, lists and
// fitters keep the fields the pass reads as they were at the last pass,
// compared every pass: switches in bits, numbers in values.
struct UiSystem::RoleComponent {
  Component* component = nullptr;
  uint32_t role = 0;
  int record = 0;
  uint32_t bits = 0;
  float values[6] = {};
};

// What a node is placed from: its transform and its layout components.
struct UiSystem::Parts {
  Transform* transform = nullptr;
  RectTransform* rect = nullptr;  // nullptr for a plain Transform
  int firstRole = 0, roleCount = 0;
};

// The rest of a node: where it sits in the records and what its last
// placement gave (its transform and layout components are in its Parts).
struct UiSystem::Record {
  GameObject* object = nullptr;
  int parent = -1;  // record index; -1 for a root canvas
  int end = 0;      // one past the last record of the subtree
  int firstHit = 0, hitCount = 0;
  uint32_t roles = 0;
  Mask* mask = nullptr;  // an enabled mask, as of the last placement
  bool rectMask = false;
  LayoutGroup* group = nullptr;
  Node out;
};

namespace {
// The fields of a group, mask, list or fitter that change where things go
// or what raycasts hit (a graphic's own switches reach the pass through its
// transform, see Transform::Touch).
struct RoleState {
  uint32_t bits = 0;
  float values[6] = {};
  bool numbers = false;
};

[[gnu::always_inline]] inline RoleState ReadRole(Component* c, uint32_t role) {
  RoleState s;
  auto bit = [](bool b, int i) { return b ? (1u << i) : 0u; };
  if (role & kGroup) {
    auto* g = static_cast<CanvasGroup*>(c);
    s.bits = bit(g->enabled(), 0) | bit(g->blocksRaycasts, 1) | bit(g->ignoreParentGroups, 2);
    s.values[0] = g->alpha;
    s.numbers = true;
  } else if (role & kMask) {
    auto* m = static_cast<Mask*>(c);
    s.bits = bit(m->enabled(), 0) | bit(m->showMaskGraphic, 1);
  } else if (role & kRectMask) {
    s.bits = bit(static_cast<RectMask2D*>(c)->enabled(), 0);
  } else if (role & kLayout) {
    auto* l = static_cast<LayoutGroup*>(c);
    s.bits = bit(l->enabled(), 0) | bit(l->controlChildSize, 1) | (static_cast<uint32_t>(l->childAlignment) << 2);
    s.values[0] = l->padding.x;
    s.values[1] = l->padding.y;
    s.values[2] = l->padding.z;
    s.values[3] = l->padding.w;
    s.values[4] = l->spacing;
    s.numbers = true;
  } else if (role & kFitter) {
    auto* f = static_cast<ContentSizeFitter*>(c);
    s.bits = bit(f->enabled(), 0) | (static_cast<uint32_t>(f->horizontalFit) << 1) |
             (static_cast<uint32_t>(f->verticalFit) << 3);
  }
  return s;
}

constexpr uint32_t kPlacementRoles = kGraphic | kGroup | kMask | kRectMask | kLayout | kFitter;
// The roles whose fields the pass compares itself: not the graphics.
constexpr uint32_t kPolledRoles = kGroup | kMask | kRectMask | kLayout | kFitter;
}  // namespace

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
UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  canvasesChanged_ = true;
}

void UiSystem::RemoveCanvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
  canvasesChanged_ = true;
}

void UiSystem::Reset() {
  canvases_.clear();
  hits_.clear();
  ++hitsVersion_;
  records_.clear();
  roles_.clear();
  polled_.clear();
  parts_.clear();
  roots_.clear();
  Transform::BeginWatch();
  canvasesChanged_ = true;
  lastQuads_ = 0;
}

void UiSystem::DrawModule::OnDraw() {
  // Headless the input phase's pass already laid everything out.
  if (drawEnabled) UiSystem::Get().Run(true);
}

void UiSystem::DrawModule::OnReset() { UiSystem::Get().Reset(); }

// The pass keeps what it laid out. While no object under a root canvas was
// activated or deactivated, moved in, out or among its siblings, created,
// destroyed or given or stripped of a component (the roots' treeVersion), and
// the root canvases are the same, the same objects are laid out in the same
// order, and only the nodes whose inputs changed (and what lies below them)
// are placed again; the hit list is rewritten in place. Anything else
// rebuilds the records: a change elsewhere (a ball thrown) does not.
void UiSystem::Run(bool draw) {
  // Sorting order, then the order the canvases were enabled in.
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas() && RectTransform::Of(c->gameObject())) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) c->DriveRoot();

  bool rebuild = canvasesChanged_ || builtUnknown_ != GameObject::unknownChanges() || roots != roots_;
  for (size_t i = 0; !rebuild && i < roots.size(); ++i)
    rebuild = rootTrees_[i] != roots[i]->gameObject()->treeVersion();
  if (rebuild) {
    records_.clear();
    parts_.clear();
    roles_.clear();
    polled_.clear();
    hits_.clear();
    Transform::BeginWatch();
    for (Canvas* c : roots) Collect(c->gameObject(), -1);
    ++collects_;
    roots_ = std::move(roots);
    rootTrees_.clear();
    for (Canvas* c : roots_) rootTrees_.push_back(c->gameObject()->treeVersion());
    canvasesChanged_ = false;
    builtUnknown_ = GameObject::unknownChanges();
  }
  Update(rebuild);
  // A handler of the layout (none today) could have changed the shape: the
  // next pass sees the new version and rebuilds.
  if (draw) Emit();
  else lastQuads_ = 0;
}

void UiSystem::Collect(GameObject* g, int parent) {
  if (!g->activeSelf()) return;
  int index = static_cast<int>(records_.size());
  records_.emplace_back();
  parts_.emplace_back();
  {
    Record& r = records_.back();
    Parts& s = parts_.back();
    r.object = g;
    s.transform = g->transform();
    s.transform->Watch(index);
    s.rect = (RolesOf(s.transform) & kRect) ? static_cast<RectTransform*>(s.transform) : nullptr;
    r.parent = parent;
    s.firstRole = static_cast<int>(roles_.size());
    r.firstHit = static_cast<int>(hits_.size());
    for (auto& c : g->components()) {
      uint32_t role = RolesOf(c.get());
      r.roles |= role;
      if (role & (kPlacementRoles | kLateDraw)) {
        RoleComponent rc;
        rc.component = c.get();
        rc.role = role;
        rc.record = index;
        if (role & kPolledRoles) polled_.push_back(static_cast<int>(roles_.size()));
        roles_.push_back(rc);
        if (role & kGraphic) {
          UiHit h;
          h.object = g;
          h.graphic = static_cast<Graphic*>(c.get());
          h.live = false;
          hits_.push_back(h);
        }
      }
    }
    s.roleCount = static_cast<int>(roles_.size()) - s.firstRole;
    r.hitCount = static_cast<int>(hits_.size()) - r.firstHit;
  }
  // Children may grow records_: index, not reference, from here on.
  for (size_t i = 0; i < g->children().size(); ++i) Collect(g->children()[i].get(), index);
  records_[index].end = static_cast<int>(records_.size());
}

bool UiSystem::RoleChanged(const RoleComponent& rc) {
  RoleState now = ReadRole(rc.component, rc.role);
  return now.bits != rc.bits || (now.numbers && !BitEqual(now.values, rc.values));
}

// No handler runs inside the pass, so only the pass's own writes to
// transforms can be new: the role fields were compared when it began.
bool UiSystem::EditedInPass(int i) const { return parts_[i].transform->editedSinceTake(); }

void UiSystem::Remember(int i) {
  const Parts& s = parts_[i];
  for (int k = 0; k < s.roleCount; ++k) {
    RoleComponent& rc = roles_[s.firstRole + k];
    if (!(rc.role & kPolledRoles)) continue;
    RoleState now = ReadRole(rc.component, rc.role);
    rc.bits = now.bits;
    std::copy(std::begin(now.values), std::end(now.values), rc.values);
  }
}

void UiSystem::Update(bool all) {
  const int n = static_cast<int>(records_.size());
  // Edits made since the last pass, by anyone: the nodes' transforms logged
  // theirs; the groups, masks, lists and fitters are compared.
  changed_.assign(n, all ? 1 : 0);
  std::vector<Transform*> edits = Transform::TakeEdits();
  if (!all) {
    bool any = false;
    for (Transform* t : edits) {
      const int i = t->watchIndex();
      if (i >= 0 && i < n && parts_[i].transform == t) changed_[i] = 1, any = true;
    }
    for (int k : polled_) {
      const RoleComponent& rc = roles_[k];
      if (!changed_[rc.record] && RoleChanged(rc)) changed_[rc.record] = 1, any = true;
    }
    // Nothing was touched: every record and hit stands.
    if (!any) return;
  }
  ++hitsVersion_;
  moved_.assign(n, 0);

  // A list sizes itself from its children and places them: when one of them
  // changed, the list works again.
  auto childChanged = [&](int i) {
    for (int j = i + 1; j < records_[i].end; j = records_[j].end)
      if (changed_[j]) return true;
    return false;
  };
  for (int i = 0; i < n; ++i) {
    Record& r = records_[i];
    const Parts& s = parts_[i];
    bool above = r.parent >= 0 && moved_[r.parent];
    bool kids = (r.roles & (kFitter | kLayout)) && childChanged(i);
    if (s.rect && (r.roles & kFitter) && (all || changed_[i] || above || kids)) {
      for (int k = 0; k < s.roleCount; ++k) {
        const RoleComponent& rc = roles_[s.firstRole + k];
        if (rc.role & kFitter) static_cast<ContentSizeFitter*>(rc.component)->Fit();
      }
      if (!changed_[i] && EditedInPass(i)) changed_[i] = 1;
    }
    if (all || changed_[i] || above) moved_[i] = Place(i) || all ? 1 : 0;
    if (r.group && s.rect && (moved_[i] || changed_[i] || kids)) {
      r.group->Arrange({r.out.rect.width, r.out.rect.height});
      for (int j = i + 1; j < r.end; j = records_[j].end)
        if (!changed_[j] && EditedInPass(j)) changed_[j] = 1;
    }
  }
  // What the pass wrote itself (a fitted size, a list's rows, a rect kept
  // at its anchors) it placed at once: no edits for the next pass.
  Transform::TakeEdits();
}

const UiSystem::Node& UiSystem::ParentOut(const Record& r) const {
  static const Node kScreen;
  return r.parent >= 0 ? records_[r.parent].out : kScreen;
}

UiDrawContext UiSystem::ContextOf(const Record& r, DrawList2D& list) const {
  const Node& parent = ParentOut(r);
  UiDrawContext ctx;
  ctx.world = r.out.world;
  ctx.rect = r.out.rect;
  ctx.clipped = parent.clipped;
  ctx.clip = parent.clip;
  ctx.alpha = r.out.alpha;
  ctx.out = &list;
  return ctx;
}

bool UiSystem::Place(int i) {
  Record& r = records_[i];
  const Parts& s = parts_[i];
  const Node& parent = ParentOut(r);
  Node n = parent;
  Transform* t = s.transform;
  if (RectTransform* rt = s.rect) {
    if (r.parent >= 0) rt->SyncToParent(parent.rect, parent.transform);
    Vector2 size = rt->SizeIn({parent.rect.width, parent.rect.height});
    n.rect = Rect{-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
  } else {
    n.rect = Rect{};
  }
  n.transform = t;
  n.world = parent.world * Affine2D::FromTRS(t->localPosition(), t->localRotation(), t->localScale());

  r.mask = nullptr;
  r.rectMask = false;
  r.group = nullptr;
  for (int k = 0; k < s.roleCount; ++k) {
    const RoleComponent& rc = roles_[s.firstRole + k];
    Component* raw = rc.component;
    if (rc.role & kGroup) {
      auto* cg = static_cast<CanvasGroup*>(raw);
      if (cg->enabled()) {
        n.alpha = (cg->ignoreParentGroups ? 1.0f : n.alpha) * cg->alpha;
        n.blocks = (cg->ignoreParentGroups ? true : n.blocks) && cg->blocksRaycasts;
      }
    } else if (rc.role & kMask) {
      if (static_cast<Mask*>(raw)->enabled()) r.mask = static_cast<Mask*>(raw);
    } else if (rc.role & kRectMask) {
      if (static_cast<RectMask2D*>(raw)->enabled()) r.rectMask = true;
    } else if (rc.role & kLayout) {
      if (static_cast<LayoutGroup*>(raw)->enabled()) r.group = static_cast<LayoutGroup*>(raw);
    }
  }

  if (r.hitCount > 0) {
    Affine2D toLocal;
    bool invertible = n.world.Invert(toLocal);
    for (int k = 0; k < r.hitCount; ++k) {
      UiHit& h = hits_[r.firstHit + k];
      h.toLocal = toLocal;
      h.rect = n.rect;
      h.clipped = parent.clipped;
      h.clip = parent.clip;
      h.raycast = h.graphic->raycastTarget() && n.blocks;
      h.live = invertible && h.graphic->enabled();
    }
  }

  if (r.mask || r.rectMask) {
    Rect box = ScreenBounds(n.world, n.rect);
    n.clip = n.clipped ? Intersect(n.clip, box) : box;
    n.clipped = true;
  }
  Remember(i);
  bool moved = !(n == r.out);
  r.out = n;
  return moved;
}

void UiSystem::Emit() {
  DrawList2D& list = DrawList2D::Get();
  size_t before = list.quads.size();
  // Objects that draw after their children, innermost last.
  std::vector<int> late;
  auto drawLate = [&](int i) {
    const UiDrawContext ctx = ContextOf(records_[i], list);
    const Parts& s = parts_[i];
    for (int k = 0; k < s.roleCount; ++k) {
      const RoleComponent& rc = roles_[s.firstRole + k];
      if (!(rc.role & kLateDraw)) continue;
      auto* b = dynamic_cast<Behaviour*>(rc.component);
      if (!b || b->enabled()) dynamic_cast<IUiLateDraw*>(rc.component)->PopulateLate(ctx);
    }
  };
  const int n = static_cast<int>(records_.size());
  for (int i = 0; i < n; ++i) {
    while (!late.empty() && records_[late.back()].end <= i) {
      drawLate(late.back());
      late.pop_back();
    }
    const Record& r = records_[i];
    if (r.hitCount > 0 && !(r.mask && !r.mask->showMaskGraphic)) {
      const Node& parent = ParentOut(r);
      // Rows of a list far outside its mask draw nothing: skip them before
      // their graphics build anything (a text renders its lines first). The
      // margin of the rect's own size keeps overhanging text and outlines.
      if (parent.clipped) {
        const Rect b = ScreenBounds(r.out.world, r.out.rect);
        const float m = std::max(b.width, b.height) + 8.0f;
        const Rect grown{b.x - m, b.y - m, b.width + 2 * m, b.height + 2 * m};
        const Rect seen = Intersect(grown, parent.clip);
        if (seen.width <= 0 || seen.height <= 0) {
          if (r.roles & kLateDraw) late.push_back(i);
          continue;
        }
      }
      const UiDrawContext ctx = ContextOf(r, list);
      for (int k = 0; k < r.hitCount; ++k) {
        Graphic* gr = hits_[r.firstHit + k].graphic;
        if (gr->enabled()) gr->Populate(ctx);
      }
    }
    if (r.roles & kLateDraw) late.push_back(i);
  }
  while (!late.empty()) {
    drawLate(late.back());
    late.pop_back();
  }
  lastQuads_ = static_cast<int>(list.quads.size() - before);
}

bool UiHit::Contains(Vector2 p) const {
  if (!live || !raycast) return false;
  if (clipped && !clip.Contains(p)) return false;
  return rect.Contains(toLocal.Apply(p));
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 p) const {
  std::vector<GameObject*> out;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->Contains(p) && std::find(out.begin(), out.end(), it->object) == out.end()) out.push_back(it->object);
  return out;
}

GameObject* UiSystem::Raycast(Vector2 p) const {
  if (rayVersion_ == hitsVersion_ && p == rayPoint_) return rayHit_;
  GameObject* hit = nullptr;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->Contains(p)) {
      hit = it->object;
      break;
    }
  rayVersion_ = hitsVersion_;
  rayPoint_ = p;
  rayHit_ = hit;
  return hit;
}

std::optional<Vector2> UiSystem::ScreenCentreOf(const std::string& path) {
  GameObject* g = GameObject::Find(path);
  RectTransform* rt = RectTransform::Of(g);
  if (!rt) return std::nullopt;
  Run(false);
  return rt->ScreenRect().center();
}

}  // namespace Arena
