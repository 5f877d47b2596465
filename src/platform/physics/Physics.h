#pragma once
// World-wide physics settings and queries.

#include <limits>

#include "platform/core/Math.h"

namespace Arena {

class Collider;
class Rigidbody;
class Transform;

/// The first thing a ray meets.
struct RaycastHit {
  Vector3 point;
  /// Surface normal at point, facing the ray's origin side.
  Vector3 normal;
  /// From the ray's origin to point, world units.
  float distance = 0.0f;
  Collider* collider = nullptr;
  /// The collider's body, nullptr when static.
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

struct Physics {
  /// Acceleration of every body with useGravity, units/s². Settable at any
  /// time; the next step uses it. Back to the default on engine reset.
  static inline Vector3 gravity{0.0f, -9.81f, 0.0f};
  static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  /// The first collider along the ray within maxDistance (triggers too when
  /// hitTriggers). direction need not be unit length; a zero direction hits
  /// nothing. Sees the world as of now (pending changes are applied first).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), bool hitTriggers = true);
  static bool Raycast(Vector3 origin, Vector3 direction,
                      float maxDistance = std::numeric_limits<float>::infinity(), bool hitTriggers = true);
};

}  // namespace Arena
