#pragma once
// What a contact callback learns about the other side of a touch.

#include <vector>

#include "platform/core/Math.h"

namespace Arena {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a touch, in world space.
struct ContactPoint {
  /// On the other collider's surface.
  Vector3 point;
  /// Unit normal of the other collider's surface there, pointing toward the receiver.
  Vector3 normal;
  /// Distance between the surfaces (negative: overlap), world units.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// Handed to OnCollisionEnter/Stay/Exit of the behaviours of one side.
/// Every member describes the other side. Valid only during the call.
/// In an exit caused by destroying the other side, gameObject, rigidbody and
/// transform are nullptr and collider is the destroyed component.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  /// The other side's body, nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  /// Touch points of this step (empty in an exit).
  std::vector<ContactPoint> contacts;
  /// Velocity of the other side minus that of the receiver, before the step (units/s).
  Vector3 relativeVelocity;
  /// Total impulse the step applied to the receiver at this touch (mass·units/s).
  Vector3 impulse;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace Arena
