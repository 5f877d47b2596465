#pragma once
// A named node of a scene: tag, activation, hierarchy and components.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/KnownCast.h"
#include "platform/core/Transform.h"

namespace Arena {

class Scene;

/// Owns its components and its child objects; a Scene owns its root objects.
/// Objects that belong to no scene (prefab templates) are never active in the
/// hierarchy: their components never awake, update or draw.
class GameObject : public Object {
 public:
  /// A new active object under parent, or a root of the active scene when
  /// parent is nullptr. Components added later awake at once if active.
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  /// A new object that belongs to no scene (a template); the caller owns it.
  static std::shared_ptr<GameObject> CreateDetached(const std::string& name);

  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  /// Active itself, all parents active, and part of a loaded scene.
  bool activeInHierarchy() const;
  /// Activating runs Awake (first time) and OnEnable of the subtree's
  /// components; deactivating runs OnDisable and stops their coroutines.
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  Scene* scene() const { return scene_; }

  /// Adds a component; it awakes at once when the object is active in a scene.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds an already made component (used by the scene loader).
  void AttachComponent(std::shared_ptr<Component> c);
  /// Swaps the plain Transform for a subclass (a UI RectTransform), keeping
  /// the local position, rotation and scale. Only before the object awoke.
  void ReplaceTransform(std::shared_ptr<Transform> t);

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto p = KnownCast<T>(c.get())) return p;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto p = KnownCast<T>(c.get())) out.push_back(p);
    return out;
  }
  /// Depth first, this object first; inactive objects skipped unless asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchyOrTemplate()) return nullptr;
    return FindInTree<T>(includeInactive);
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto p = g->GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  /// Grows whenever any object anywhere is activated or deactivated, moves
  /// to another parent, sibling place or scene, is created or destroyed, or
  /// gains or loses a component. Caches of what the hierarchy looks like
  /// (active flags, the UI layout) stay valid while it stays the same.
  static uint64_t hierarchyVersion() { return hierarchyVersion_; }
  /// Grows with every change that may bring an object into the hierarchy
  /// (shown, moved, joining a scene, a change of no known kind), never with
  /// one that only takes away (hiding, destruction, leaving a scene): an
  /// object not active in the hierarchy stays so while it stays the same.
  static uint64_t shownVersion() { return shownVersion_; }
  /// Grows with a change of that kind in a scene that is not loaded (being
  /// built): one that OnlyGrewWhere does not tell of.
  static uint64_t shownUnlogged() { return shownUnlogged_; }
  /// For caches that find things in the loaded scenes: calls mayHold(root)
  /// for the root of every subtree that, since version v, joined a loaded
  /// scene, was shown, gained a component or moved among its siblings or to
  /// another parent (removals, destruction and hiding leave no trace here:
  /// they can only take things away). Stops and returns false as soon as
  /// mayHold does, or when that is not known (longer ago than the last few
  /// changes, or a change of no known kind); true otherwise.
  template <class F> static bool OnlyGrewWhere(uint64_t v, F&& mayHold);
  /// Grows whenever the shape of this object's subtree changes: an object in
  /// it (this one too) is activated or deactivated, gains or loses a
  /// component or a child (created, destroyed, moved in or out), or its
  /// children change places. Which scene the subtree belongs to is not part
  /// of its shape. While it stays the same, so does the subtree of active
  /// objects below this one, with their components, in the same order.
  uint64_t treeVersion() const { return treeVersion_; }
  /// Grows with a change of no known kind: no treeVersion can be trusted.
  static uint64_t unknownChanges() { return unknownChanges_; }

  GameObject* parentObject() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

  /// An active object by "/Root/Child/Leaf" or "Root/Child" path, or by bare
  /// name anywhere, in the loaded scenes; nullptr when absent.
  static GameObject* Find(const std::string& pathOrName);
  /// Every active object with the tag.
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  static GameObject* FindWithTag(const std::string& tag);
  /// "Root/Child/Leaf" from the scene root.
  std::string Path() const;

 private:
  friend class Transform;
  friend class Engine;
  friend class Scene;
  friend class SceneLoader;
  bool activeInHierarchyOrTemplate() const;
  // Below an object that is active or a template, a child is too when it is
  // itself active and not destroyed: the walks below ask each object that,
  // not its whole chain of parents again.
  bool ActiveBelowActive() const { return !destroyed_ && activeSelf_; }
  template <class T> T* FindInTree(bool includeInactive) const {
    if (auto p = GetComponent<T>()) return p;
    for (auto& ch : children_)
      if (includeInactive || ch->ActiveBelowActive())
        if (auto p = ch->FindInTree<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchyOrTemplate()) return;
    CollectInTree<T>(out, includeInactive);
  }
  template <class T>
  void CollectInTree(std::vector<T*>& out, bool includeInactive) const {
    for (auto& c : components_)
      if (auto p = KnownCast<T>(c.get())) out.push_back(p);
    for (auto& ch : children_)
      if (includeInactive || ch->ActiveBelowActive()) ch->CollectInTree<T>(out, includeInactive);
  }
  void SetSceneRecursive(Scene* s);
  void SetSceneTree(Scene* s);

  /// Something changed in the shape of the hierarchy (see hierarchyVersion):
  /// cached answers are stale. Of no known kind: OnlyGrewWhere cannot tell
  /// what it was.
  static void HierarchyChanged() {
    grownFloor_ = ++hierarchyVersion_;
    ++shownVersion_;
    ++unknownChanges_;
  }
  static inline uint64_t unknownChanges_ = 0;
  /// A change among objects of no scene (a copy being put together): the
  /// loaded scenes are as they were; the subtree is told of when it joins one.
  static void ChangedOutsideScenes() { ++hierarchyVersion_; }
  /// Something left or was hidden (deactivation, destruction, a component removed).
  static void HierarchyShrank() { ++hierarchyVersion_; }
  /// where's subtree joined its scene, was shown, gained a component or moved.
  static void HierarchyGrew(GameObject* where);
  /// The shape below g changed: g's treeVersion grows, and its parents'.
  static void TreeChanged(GameObject* g) {
    ++treeStamp_;
    for (; g; g = g->parent_) g->treeVersion_ = treeStamp_;
  }
  static inline uint64_t treeStamp_ = 0;
  static inline uint64_t hierarchyVersion_ = 1;
  static inline uint64_t shownVersion_ = 1;
  static inline uint64_t shownUnlogged_ = 1;
  // The last growths in loaded scenes, oldest overwritten first; versions
  // up to grownFloor_ are no longer told apart.
  struct Growth {
    uint64_t version;  // static storage: starts at 0
    std::weak_ptr<Object> root;
  };
  static constexpr size_t kGrowths = 128;
  static inline Growth grown_[kGrowths];
  static inline uint64_t grownFloor_ = 1;
  static inline size_t grownNext_ = 0;
  mutable uint64_t activeCacheVersion_ = 0;
  mutable bool activeCache_ = false;
  uint64_t treeVersion_ = 0;

  bool activeSelf_ = true;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<std::shared_ptr<GameObject>> children_;
};

template <class F> bool GameObject::OnlyGrewWhere(uint64_t v, F&& mayHold) {
  if (v < grownFloor_) return false;
  for (const Growth& g : grown_) {
    if (g.version <= v) continue;
    auto root = g.root.lock();  // gone: it holds nothing any more
    if (root && !mayHold(static_cast<GameObject*>(root.get()))) return false;
  }
  return true;
}

template <class T> T* Component::GetComponent() const { return go_ ? go_->GetComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
  return go_ ? go_->GetComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return go_ ? go_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent() const {
  return go_ ? go_->GetComponentInParent<T>() : nullptr;
}

}  // namespace Arena
