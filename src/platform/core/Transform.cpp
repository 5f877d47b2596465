/*
 * Moves, turns and re-parents nodes of the object tree and answers world-space questions by
 * walking up the parents on each call; no world value is cached. The stored state is local, so the
 * world setters convert into the parent's space and end in the local setters, which log the edit.
 * The tree links live in the GameObjects, whose child lists, like a scene's roots, hold owning
 * pointers. The transforms share one edit log, used in the order BeginWatch, Watch for each node,
 * edits, TakeEdits.
 */
#include "platform/core/Assert.h"
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Arena {

Transform::~Transform() {
  // Still in the log: a destroyed node must not be read by the next pass.
  if (editedSinceTake()) {
    std::vector<Transform*>& log = EditLog();
    log.erase(std::remove(log.begin(), log.end(), this), log.end());
  }
}

std::vector<Transform*>& Transform::EditLog() {
  static auto* log = new std::vector<Transform*>();
  return *log;
}

void Transform::BeginWatch() {
  ++s_watchGen;
  // Without a new take, a transform logged before the clear would still count as logged, and its
  // next edits would be missed.
  ++s_take;
  EditLog().clear();
}

void Transform::Log() {
  loggedAt_ = s_take;
  EditLog().push_back(this);
}

// A transform destroyed later removes itself from the log but not from the returned vector, so use
// the pointers before anything is destroyed.
std::vector<Transform*> Transform::TakeEdits() {
  std::vector<Transform*> out;
  out.swap(EditLog());
  // Goes with the emptied log: editedSinceTake turns false and the next edit is logged again.
  ++s_take;
  return out;
}

Transform* Transform::parent() const {
  GameObject* g = gameObject();
  return (g && g->parent_) ? g->parent_->transform() : nullptr;
}

Matrix4x4 Transform::LocalToAncestorMatrix(const Transform* ancestor) const {
  Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // Parents multiply from the left, so a point passes through the innermost map first. The
  // ancestor's own map is left out.
  for (Transform* p = parent(); p && p != ancestor; p = p->parent())
    m = Matrix4x4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
  return m;
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 pos) {
  Transform* p = parent();
  // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = (14 - 10) / 2
  // = 2.
  SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quaternion q) {
  Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse on the left leaves the local
  // part. Normalizing keeps rounding errors from changing its length.
  SetLocalRotation(p ? (Quaternion::Inverse(p->rotation()) * q).normalized() : q);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(p->localScale_, s);
  return s;
}

void Transform::Translate(Vector3 d, bool self) {
  // TransformDirection turns d but does not scale it, so d is a world length along the object's
  // own axes.
  if (self) SetPosition(position() + TransformDirection(d));
  else SetPosition(position() + d);
}

void Transform::Rotate(Vector3 euler, bool self) {
  Quaternion q = Quaternion::Euler(euler);
  // A factor on the right turns about the object's own axes, one on the left about the world's.
  if (self) SetLocalRotation((localRotation_ * q).normalized());
  else SetRotation((q * rotation()).normalized());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - position();
  // A target at this very position gives no direction, so the rotation stays as it is.
  if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* me = gameObject();
  if (!me) return;
  GameObject* np = newParent ? newParent->gameObject() : nullptr;
  if (np == me->parent_) return;
  // Starts at np itself, so an object cannot become its own parent either. A cycle would make the
  // walks up the parents endless.
  for (GameObject* g = np; g; g = g->parent_)
    if (g == me) {
      Debug::LogError("SetParent: '" + me->name + "' cannot become a child of its own descendant");
      return;
    }
  // Read before relinking, while the old parents still define the world values.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = me->activeInHierarchy();

  // Take the strong pointer out of the old owner.
  std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(me->shared_from_this());
  // From here self keeps the object alive, since the erase drops the owner's pointer.
  if (me->parent_) {
    auto& v = me->parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    GameObject::TreeChanged(me->parent_);
  } else if (me->scene_) {
    auto& v = me->scene_->roots;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
  }
  me->parent_ = np;
  GameObject::HierarchyGrew(me);
  if (np) {
    np->children_.push_back(self);
    GameObject::TreeChanged(np);
    me->SetSceneRecursive(np->scene_);
  } else {
    // Picked before the scene is cleared on the next line; an object without a scene joins the
    // active one.
    Scene* s = me->scene_ ? me->scene_ : Engine::Get().activeScene();
    me->SetSceneRecursive(nullptr);
    if (s) s->AddRoot(self);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = np ? np->transform()->lossyScale() : Vector3::one();
    // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's scale
    // is 0 the world value is used undivided.
    SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  // Compared last, when links and pose are final, so the trees are switched only if the move
  // changed the effective state.
  bool nowActive = me->activeInHierarchy();
  if (!wasActive && nowActive) Engine::Get().ActivateTree(me);
  if (wasActive && !nowActive) Engine::Get().DeactivateTree(me);
}

int Transform::childCount() const {
  GameObject* g = gameObject();
  return g ? static_cast<int>(g->children_.size()) : 0;
}

Transform* Transform::GetChild(int i) const {
  GameObject* g = gameObject();
  ARENA_ASSERT(g && i >= 0 && i < static_cast<int>(g->children_.size()), "GetChild: index out of range");
  return g->children_[i]->transform();
}

Transform* Transform::Find(const std::string& path) const {
  GameObject* g = gameObject();
  if (!g) return nullptr;
  size_t start = 0;
  // Each part is matched against direct children and the first match is final: if two children are
  // named "a" and just the second holds "b", "a/b" gives nullptr.
  while (g && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    GameObject* next = nullptr;
    for (auto& c : g->children_)
      if (c->name == part) { next = c.get(); break; }
    g = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return g ? g->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
  GameObject* g = gameObject();
  if (!g) return 0;
  // With neither parent nor scene, the object's own child list stands in; the object is not in it,
  // so the result is 0.
  const auto& v = g->parent_ ? g->parent_->children_ : (g->scene_ ? g->scene_->roots : g->children_);
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == g) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int i) {
  GameObject* g = gameObject();
  if (!g) return;
  auto* v = g->parent_ ? &g->parent_->children_ : (g->scene_ ? &g->scene_->roots : nullptr);
  if (!v) return;
  auto it = std::find_if(v->begin(), v->end(), [&](auto& p) { return p.get() == g; });
  if (it == v->end()) return;
  // Holds the object while it is out of the list.
  auto keep = *it;
  v->erase(it);
  // Clamped after the erase, so i is the final index: in a, b, c, moving a to 1 gives b, a, c. The
  // huge index of SetAsLastSibling lands at the end.
  i = std::clamp(i, 0, static_cast<int>(v->size()));
  v->insert(v->begin() + i, keep);
  GameObject::TreeChanged(g->parent_);
  GameObject::HierarchyGrew(g);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

Transform* Transform::root() const {
  Transform* t = const_cast<Transform*>(this);
  while (t->parent()) t = t->parent();
  return t;
}

}  // namespace Arena
