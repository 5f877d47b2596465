/*
 * Builds and edits the tree of game objects and keeps the version counters that caches of that
 * tree compare against. An edit first changes the links or flags, then stamps the change, and only
 * then asks whether the object is active, because that answer is cached per version. Where
 * activity has changed, the engine is told to wake, enable or disable what is concerned. The
 * searches at the end walk the loaded roots depth first and leave out inactive branches.
 */
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace Arena {

// The Transform goes in first and stays at index 0, the slot ReplaceTransform overwrites.
std::shared_ptr<GameObject> GameObject::CreateDetached(const std::string& name) {
  auto go = std::make_shared<GameObject>();
  go->name = name;
  auto t = std::make_shared<Transform>();
  t->go_ = go.get();
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  return go;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto go = CreateDetached(name);
  GameObject* raw = go.get();
  if (parent && parent->gameObject()) {
    GameObject* p = parent->gameObject();
    go->parent_ = p;
    HierarchyGrew(raw);
    p->children_.push_back(go);
    TreeChanged(p);
    // The object had no scene at the growth above, so nothing was logged then; this call sets the
    // scene and logs the subtree if that scene is loaded.
    raw->SetSceneRecursive(p->scene_);
  } else {
    Scene* s = Engine::Get().activeScene();
    ARENA_ASSERT(s, "GameObject::Create: no active scene");
    s->AddRoot(go);
  }
  if (raw->activeInHierarchy()) Engine::Get().ActivateTree(raw);
  return raw;
}

GameObject::~GameObject() {
  // Components are shared and may outlive the object; with a null owner their lookups return
  // nullptr instead of following a dead pointer.
  for (auto& c : components_) c->go_ = nullptr;
}

bool GameObject::activeInHierarchy() const {
  // Asked for every behaviour in every phase of every frame, while the
  // hierarchy changes a few times a second at most: keep the answer until
  // anything changes.
  if (activeCacheVersion_ == hierarchyVersion_) return activeCache_;
  // Asking the parent fills its cache too, so siblings asked later stop one level up. Code that
  // edits any of these fields must raise hierarchyVersion_, or the old answer stays.
  bool active = scene_ && !destroyed_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy());
  activeCache_ = active;
  activeCacheVersion_ = hierarchyVersion_;
  return active;
}

// Unlike activeInHierarchy this ignores the scene, so that searches also work inside templates.
bool GameObject::activeInHierarchyOrTemplate() const {
  if (destroyed_) return false;
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool was = activeInHierarchy();
  activeSelf_ = value;
  TreeChanged(this);
  if (value) HierarchyGrew(this);
  else HierarchyShrank();
  // Read after the version has grown, otherwise the cache would repeat the old answer. Under a
  // hidden parent both answers are false and neither engine call is made.
  bool now = activeInHierarchy();
  if (!was && now) Engine::Get().ActivateTree(this);
  if (was && !now) Engine::Get().DeactivateTree(this);
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
  ARENA_ASSERT(c && !c->go_, "AttachComponent: component already belongs to an object");
  c->go_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  TreeChanged(this);
  HierarchyGrew(this);
  if (!activeInHierarchy()) return;
  if (!raw->awoken_) {
    // Set before the call, so code run from Awake already sees the component as awoken.
    raw->awoken_ = true;
    raw->AwakeInternal();
  }
  if (auto* b = dynamic_cast<Behaviour*>(raw)) Engine::Get().EnableBehaviour(b);
}

void GameObject::ReplaceTransform(std::shared_ptr<Transform> t) {
  ARENA_ASSERT(t && !t->go_, "ReplaceTransform: transform already belongs to an object");
  ARENA_ASSERT(!transform_->awoken_, "ReplaceTransform: object already awoke");
  t->SetLocalPosition(transform_->localPosition());
  t->SetLocalRotation(transform_->localRotation());
  t->SetLocalScale(transform_->localScale());
  // Cleared while components_[0] still owns the old transform; the assignment below may free it.
  transform_->go_ = nullptr;
  t->go_ = this;
  transform_ = t.get();
  components_[0] = std::move(t);
  TreeChanged(this);
  HierarchyGrew(this);
}

void GameObject::SetSceneRecursive(Scene* s) {
  SetSceneTree(s);
  // One growth for the whole subtree: it joined s.
  if (s) HierarchyGrew(this);
}

void GameObject::SetSceneTree(Scene* s) {
  scene_ = s;
  HierarchyShrank();
  for (auto& c : children_) c->SetSceneTree(s);
}

void GameObject::HierarchyGrew(GameObject* where) {
  ++hierarchyVersion_;
  ++shownVersion_;
  std::weak_ptr<Object> root = where ? where->weak_from_this() : std::weak_ptr<Object>();
  if (root.expired()) {
    // Raising the floor makes OnlyGrewWhere answer false for every earlier version, so those
    // caches search again.
    grownFloor_ = hierarchyVersion_;  // cannot be told of later
    return;
  }
  // Outside the loaded scenes nothing is looked for (a scene being built,
  // a template): the subtree is told of when it joins a loaded one.
  if (!where->scene_) return;  // nothing outside every scene is in the hierarchy
  if (!where->scene_->isLoaded) {
    ++shownUnlogged_;  // a scene being built: its objects count as active
    return;
  }
  Growth& g = grown_[grownNext_];
  // The slot about to be overwritten sets the floor. If it held version 7, a cache from version 6
  // can no longer be answered, while one from version 7 still can, since later growths are all in
  // the ring.
  grownFloor_ = std::max(grownFloor_, g.version);
  g = {hierarchyVersion_, std::move(root)};
  grownNext_ = (grownNext_ + 1) % kGrowths;
}

std::string GameObject::Path() const {
  std::string p = name;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
  return p;
}

namespace {
GameObject* FindByPath(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p[0] == '/') p = p.substr(1);
  size_t slash = p.find('/');
  std::string rootName = p.substr(0, slash);
  for (GameObject* r : Engine::Get().LoadedRoots()) {
    if (r->name != rootName || !r->activeInHierarchy()) continue;
    if (slash == std::string::npos) return r;
    // For "/Root/Child/Leaf" the root name is "Root" and "Child/Leaf" is looked up below it. A
    // missing or inactive result moves on to the next root of that name.
    Transform* t = r->transform()->Find(p.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

GameObject* FindByName(GameObject* g, const std::string& name) {
  if (!g->activeInHierarchy()) return nullptr;
  if (g->name == name) return g;
  for (auto& c : g->children())
    if (auto* f = FindByName(c.get(), name)) return f;
  return nullptr;
}

// The callback must not add or remove children, as the loop is iterating over them.
void Walk(GameObject* g, const std::function<void(GameObject*)>& fn) {
  if (!g->activeInHierarchy()) return;
  fn(g);
  for (auto& c : g->children()) Walk(c.get(), fn);
}
}  // namespace

GameObject* GameObject::Find(const std::string& pathOrName) {
  if (pathOrName.find('/') != std::string::npos) return FindByPath(pathOrName);
  for (GameObject* r : Engine::Get().LoadedRoots())
    if (auto* f = FindByName(r, pathOrName)) return f;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* r : Engine::Get().LoadedRoots())
    Walk(r, [&](GameObject* g) {
      if (g->tag == tag) out.push_back(g);
    });
  return out;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  auto v = FindGameObjectsWithTag(tag);
  return v.empty() ? nullptr : v.front();
}

}  // namespace Arena
