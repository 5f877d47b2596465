#pragma once
// Internal to the physics folder: what the world keeps per component, and the
// conversions between our math types and Bullet's. Not for game code.

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <btBulletDynamicsCommon.h>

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

/// Bitwise equality of plain float records: any change of a value counts.
/// Vectors and quaternions compare as whole machine words: these tests run
/// for every component every step, and a memcmp left as a library call costs
/// more than the test itself (the caller spills its registers around it).
template <class T>
inline bool Same(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  const char* pa = reinterpret_cast<const char*>(&a);
  const char* pb = reinterpret_cast<const char*>(&b);
  if constexpr (sizeof(T) == 12 || sizeof(T) == 16) {
    std::uint64_t a0, b0;
    std::memcpy(&a0, pa, 8);
    std::memcpy(&b0, pb, 8);
    if constexpr (sizeof(T) == 12) {
      std::uint32_t a1, b1;
      std::memcpy(&a1, pa + 8, 4);
      std::memcpy(&b1, pb + 8, 4);
      return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    } else {
      std::uint64_t a1, b1;
      std::memcpy(&a1, pa + 8, 8);
      std::memcpy(&b1, pb + 8, 8);
      return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
  } else {
    return std::memcmp(pa, pb, sizeof(T)) == 0;
  }
}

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
      if (!Same(l.p, x->localPosition) || !Same(l.r, x->localRotation) || !Same(l.s, x->localScale))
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
    inline_[0].p = t->localPosition;
    inline_[0].r = t->localRotation;
  }
  void Clear() { size_ = 0; }
  /// Links on the chain as of the last Capture or Compare (1: t is a root).
  size_t size() const { return size_; }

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
  Link inline_[kInline];
  std::vector<Link> deep_;
  size_t size_ = 0;
  Pose parent_;
};

struct BodySlot;

/// userPointer of every Bullet object the world makes.
struct Owner {
  Collider* single = nullptr;  // standalone collider
  BodySlot* body = nullptr;    // rigid body: colliders by compound child index
  Collider* At(int childIndex) const;
};

struct ColliderSlot {
  Collider* collider = nullptr;
  Transform* t = nullptr;  // the collider's transform (fixed for its life)
  // The built shape and what it was built from.
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<void> keep;
  Collider::ShapeKey key;
  Vector3 scale;
  bool forBody = false;
  bool trigger = false;
  // Attachment: the body this collider moves with (nullptr: static).
  Rigidbody* body = nullptr;
  // Standalone object: static colliders and triggers that follow a body.
  std::unique_ptr<btCollisionObject> object;
  Owner owner;
  PoseWatch watch;  // standalone: world pose; body solid: pose relative to the body
  Pose pose;
  PhysicMaterial material;
  int childIndex = -1;  // in the body's compound
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  Transform* t = nullptr;  // the body's transform (fixed for its life)
  int index = -1;  // in the world's body list (topology pass)
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> solids;  // by compound child index
  Owner owner;
  bool dirty = true;   // rebuild before the next step
  PoseWatch watch;     // world pose of the body's transform
  Pose pose;
  float mass = 0.0f;
  bool kinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  PhysicMaterial material;
  Vector3 readVelocity, readAngular;  // what the last step left in the component
  Vector3 stepVelocity;               // velocity entering this step's contacts
  // Whether t is a root, as the last check found it, and which sync that was:
  // read back in the same step, it spares a walk up to the object.
  long long checkedSync = -1;
  bool root = false;
};

}  // namespace Arena::detail
