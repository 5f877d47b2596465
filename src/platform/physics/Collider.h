#pragma once
// Base of the collision shapes. A collider moves with the Rigidbody on its
// object or on the nearest parent that has one; without one it is static.

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/physics/Bounds.h"

class btCollisionShape;

namespace Arena {

class Rigidbody;
namespace detail {
struct ColliderSlot;
struct BodySlot;
}

/// Surface response of a collider. Two touching colliders use the average
/// of their values.
struct PhysicMaterial {
  /// 0: no bounce; 1: the normal speed is kept.
  float bounciness = 0.0f;
  /// Coulomb friction coefficient.
  float friction = 0.6f;
  bool operator==(const PhysicMaterial& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  /// No contact response: others pass through and the touch is reported as a
  /// trigger overlap (OnTrigger*) instead of a collision. Settable at run time.
  bool isTrigger = false;
  /// Settable at run time; used from the next step.
  PhysicMaterial material;

  /// Joins the world at the next step (enabled and active).
  void OnEnable() override;
  /// Leaves the world at once; its touches end with exit then, on both sides.
  void OnDisable() override;

  /// The enabled Rigidbody on this object or the nearest parent; nullptr: static.
  Rigidbody* attachedRigidbody() const;
  /// World-space box around the shape as the physics world sees it; a zero
  /// box at the object's position while the collider is not in the world.
  Bounds bounds() const;

  void Reflect(Fields& f) override;

 protected:
  friend class PhysicsWorld;
  friend struct detail::ColliderSlot;
  friend struct detail::BodySlot;
  /// What a shape is made from, besides the scale; a change rebuilds the shape.
  struct ShapeKey {
    float v[8] = {};
    /// Bitwise: any change of a value counts. Compared as four machine words
    /// joined without branches: this runs for every collider every step.
    bool operator==(const ShapeKey& o) const {
      std::uint64_t a[4], b[4];
      std::memcpy(a, v, sizeof a);
      std::memcpy(b, o.v, sizeof b);
      return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
    }
  };
  virtual ShapeKey Key() const = 0;
  /// A new shape in the collider's own axes, centred on ShapeCenter() scaled,
  /// with the object's world scale baked in. forBody: the shape moves
  /// (meshes become convex hulls). keep holds data the shape points into.
  virtual btCollisionShape* CreateShape(Vector3 scale, bool forBody, std::shared_ptr<void>& keep) const = 0;
  /// Centre of the shape in the object's local axes (before scale).
  virtual Vector3 ShapeCenter() const { return {}; }
  /// Radius of a sphere that fits inside the scaled shape (fast-motion sweeps).
  virtual float InnerRadius(Vector3 scale) const = 0;

 private:
  detail::ColliderSlot* slot_ = nullptr;  // owned by the physics world
};

}  // namespace Arena
