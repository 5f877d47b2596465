#pragma once
// A simulated body: the colliders on its object and its children move with it.

#include "platform/core/Behaviour.h"

class btRigidBody;

namespace Arena {

namespace detail {
struct BodySlot;
}

/// How AddForce turns its argument into a change of velocity (dt = 0.02 s).
enum class ForceMode {
  Force = 0,           ///< dv = F / mass · dt
  Impulse = 1,         ///< dv = F / mass
  VelocityChange = 2,  ///< dv = F
  Acceleration = 5,    ///< dv = F · dt
};

/// Axes the simulation may not move or turn (bit flags).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

/// Each fixed step (see PhysicsWorld): forces added since the last step, then
/// gravity (useGravity), then drag v <- v · max(0, 1 - drag · dt) (and
/// angularDrag likewise), then contacts and motion. The body's pose is
/// written to its Transform after the step; a Transform moved by hand
/// (position, rotation) teleports the body at the next step, keeping its
/// velocity. A kinematic body is moved only through its Transform, pushes
/// dynamic bodies with the speed of that movement and ignores forces.
class Rigidbody : public Behaviour {
 public:
  ~Rigidbody() override;

  /// Mass, > 0. Settable at run time.
  float mass = 1.0f;
  /// Linear drag per second (0: none).
  float drag = 0.0f;
  /// Angular drag per second.
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  /// World velocity, units/s: the result of the last step; a value written
  /// here is what the next step starts from.
  Vector3 velocity;
  /// World angular velocity, radians/s; same rules as velocity.
  Vector3 angularVelocity;

  /// Joins the world at the next step.
  void OnEnable() override;
  /// Leaves the world at once; its colliders turn static (or join a body
  /// higher up) from the next step. Deactivating the object takes them along.
  void OnDisable() override;

  /// Adds to the velocity change of the next step (see ForceMode). A
  /// kinematic body ignores it. Wakes the body.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
  /// AddForce with force given in the body's own axes (its rotation now).
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(float x, float y, float z, ForceMode mode = ForceMode::Force) {
    AddRelativeForce({x, y, z}, mode);
  }
  /// Same rules for angular velocity; torque in world axes (Force and Impulse
  /// divide by the body's inertia).
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  /// World pose of the body (its Transform's).
  Vector3 position() const;
  Quaternion rotation() const;
  /// Moves the body (and its Transform) now; a kinematic body sweeps to it in
  /// the next step and pushes what is in the way.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  /// At rest and no longer simulated until touched, pushed or woken.
  bool IsSleeping() const;
  void WakeUp();

  void Reflect(Fields& f) override;

 private:
  friend class PhysicsWorld;
  Vector3 pendingDv_;        // velocity change for the next step
  Vector3 pendingTorque_;    // angular impulse for the next step (divided by inertia then)
  Vector3 pendingDw_;        // angular velocity change for the next step
  bool wake_ = false;
  detail::BodySlot* slot_ = nullptr;  // owned by the physics world
};

}  // namespace Arena
