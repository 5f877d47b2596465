#pragma once
// Internal to the physics folder: what the world keeps per component, and the
// conversions between our math types and Bullet's. Not for game code.

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/BitEqual.h"
#include "platform/core/Math.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Arena::detail {

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 Ar(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quaternion Ar(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
};

/// The parent's transform, inline (this runs for every component every step).
inline const Transform* ParentOf(const Transform* t) {
  GameObject* g = t->gameObject();
  GameObject* p = g ? g->parentObject() : nullptr;
  return p ? p->transform() : nullptr;
}

/// Notices a change of a transform's pose relative to an ancestor (or the
/// world) without computing it: keeps the local values and parent links of
/// every transform on the way up and compares them.
class PoseWatch {
 public:
  /// True when anything on the chain from t up to (not including) stop differs.
  bool Changed(const Transform* t, const Transform* stop) const { return Compare(t, stop) != Change::None; }
  enum class Change { None, Moved, Relinked };
  /// Moved: local values differ; Relinked: the chain of parents itself differs.
  Change Compare(const Transform* t, const Transform* stop) const {
    size_t i = 0;
    Change c = Change::None;
    for (const Transform* x = t; x && x != stop; x = ParentOf(x), ++i) {
      if (i >= size_) return Change::Relinked;
      const Link& l = at(i);
      if (l.t != x) return Change::Relinked;
      if (!BitEqual(l.p, x->localPosition()) || !BitEqual(l.r, x->localRotation()) || !BitEqual(l.s, x->localScale()))
        c = Change::Moved;
    }
    return i != size_ ? Change::Relinked : c;
  }
  /// Remembers the chain and returns the pose of t relative to stop (world when nullptr).
  Pose Capture(const Transform* t, const Transform* stop);
  /// Pose of t's parent relative to stop, as of the last Capture.
  const Pose& parentPose() const { return parent_; }
  /// After writing t's own local position and rotation: remember them.
  void UpdateSelf(const Transform* t) {
    if (size_ == 0 || inline_[0].t != t) return;
    inline_[0].p = t->localPosition();
    inline_[0].r = t->localRotation();
  }
  void Clear() { size_ = 0; }
  /// Links on the chain as of the last Capture or Compare (1: t is a root).
  size_t size() const { return size_; }
  /// For a root (size() == 1): whether t's own local values still match.
  /// The caller has made sure t is still a root and still the watched one.
  bool SameRoot(const Transform* t) const {
    const Link& l = inline_[0];
    // Joined without branches (as ints: a bitwise and of calls is meant here).
    return (int{BitEqual(l.p, t->localPosition())} & int{BitEqual(l.r, t->localRotation())} &
            int{BitEqual(l.s, t->localScale())}) != 0;
  }

 private:
  struct Link {
    const Transform* t;
    Vector3 p;
    Quaternion r;
    Vector3 s;
  };
  // The chain is compared every step: kept inside the slot for hierarchies of
  // up to kInline levels (the usual case), on the heap beyond.
  static constexpr size_t kInline = 4;
  Link& at(size_t i) { return i < kInline ? inline_[i] : deep_[i - kInline]; }
  const Link& at(size_t i) const { return i < kInline ? inline_[i] : deep_[i - kInline]; }
  // The count and the first link first: the quick checks of a root read
  // only these, in one or two cache lines.
  size_t size_ = 0;
  Link inline_[kInline];
  std::vector<Link> deep_;
  Pose parent_;
};

struct BodySlot;

/// userPointer of every Bullet object the world makes.
struct Owner {
  Collider* single = nullptr;  // standalone collider
  BodySlot* body = nullptr;    // rigid body: colliders by compound child index
  Collider* At(int childIndex) const;
};

// Fields are ordered by use: what the quick check of every step reads
// (see PhysicsWorld::Impl::QuickStatic and QuickBody) comes first.
struct ColliderSlot {
  Collider* collider = nullptr;
  Transform* t = nullptr;  // the collider's transform (fixed for its life)
  // Hierarchy version (GameObject::hierarchyVersion) when this static
  // collider was last seen on a root object; 0: not seen so.
  uint64_t rootSeen = 0;
  // Attachment: the body this collider moves with (nullptr: static).
  Rigidbody* body = nullptr;
  // Standalone object: static colliders and triggers that follow a body.
  std::unique_ptr<btCollisionObject> object;
  bool trigger = false;
  PhysicMaterial material;
  // What the shape was built from.
  Collider::ShapeKey key;
  PoseWatch watch;  // standalone: world pose; body solid: pose relative to the body
  // The built shape.
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<void> keep;
  Vector3 scale;
  bool forBody = false;
  Owner owner;
  Pose pose;
  int childIndex = -1;  // in the body's compound
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  Transform* t = nullptr;  // the body's transform (fixed for its life)
  // The usual body, as the last full check found it: built, dynamic or
  // kinematic, on a root object, with one solid collider on that same
  // object (solo; nullptr for any other body). The quick check of the next
  // steps reads these few fields instead of walking the slots: after a
  // Bullet step they are out of the cache, and a chain of loads, each
  // waiting for the one before, is what the check would cost.
  Collider* solo = nullptr;
  uint64_t rootSeen = 0;  // hierarchy version when the body was a root
  std::unique_ptr<btRigidBody> body;
  bool dirty = true;  // rebuild before the next step
  bool kinematic = false;
  // Asleep when this step's forces were applied: a body that Bullet left
  // asleep through the step has not moved, and is not read back.
  bool asleep = false;
  // Whether t is a root, as the last check found it, and which sync that was:
  // read back in the same step, it spares a walk up to the object.
  bool root = false;
  long long checkedSync = -1;
  float mass = 0.0f;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  PhysicMaterial material;
  Collider::ShapeKey soloKey;
  Vector3 readVelocity, readAngular;  // what the last step left in the component
  Vector3 stepVelocity;               // velocity entering this step's contacts
  PoseWatch watch;                    // world pose of the body's transform
  Pose pose;
  int index = -1;  // in the world's body list (topology pass)
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> solids;  // by compound child index
  Owner owner;
};

}  // namespace Arena::detail
