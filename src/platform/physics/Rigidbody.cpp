/*
 * Collects what game code asks of a body between physics steps. Force and torque calls add up in
 * the pending fields and set wake_, leaving velocity itself untouched. Pose reads and moves go
 * through the Transform, so they need no slot_. Enabling and disabling hand the body to
 * PhysicsWorld or take it back.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Rigidbody)

Rigidbody::~Rigidbody() {
  if (slot_) PhysicsWorld::Get().Remove(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(this); }

void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(this); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic) return;
  const float dt = Time::fixedDeltaTime;
  switch (mode) {
    // With mass 2, a Force of 10 adds 10 * (0.02 / 2) = 0.1, while an Impulse of 10 adds 10 / 2 =
    // 5.
    case ForceMode::Force: pendingDv_ += force * (dt / mass); break;
    case ForceMode::Acceleration: pendingDv_ += force * dt; break;
    case ForceMode::Impulse: pendingDv_ += force / mass; break;
    case ForceMode::VelocityChange: pendingDv_ += force; break;
  }
  wake_ = true;
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic) return;
  const float dt = Time::fixedDeltaTime;
  switch (mode) {
    // Force and Impulse gather undivided, apart from the angular velocity changes, because inertia
    // is applied only at the step.
    case ForceMode::Force: pendingTorque_ += torque * dt; break;
    case ForceMode::Impulse: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingDw_ += torque * dt; break;
    case ForceMode::VelocityChange: pendingDw_ += torque; break;
  }
  wake_ = true;
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

Vector3 Rigidbody::position() const {
  Transform* t = transform();
  return t ? t->position() : Vector3::zero();
}

Quaternion Rigidbody::rotation() const {
  Transform* t = transform();
  return t ? t->rotation() : Quaternion::identity();
}

void Rigidbody::MovePosition(Vector3 p) {
  if (Transform* t = transform()) t->SetPosition(p);
  wake_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (Transform* t = transform()) t->SetRotation(q);
  wake_ = true;
}

// A body without a slot or a Bullet body counts as awake.
bool Rigidbody::IsSleeping() const { return slot_ && slot_->body && !slot_->body->isActive(); }

void Rigidbody::WakeUp() {
  wake_ = true;
  // Wakes an existing Bullet body right away; wake_ alone covers one that has none yet.
  if (slot_ && slot_->body) slot_->body->activate(true);
}

void Rigidbody::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("mass", mass);
  f("drag", drag);
  f("angularDrag", angularDrag);
  f("useGravity", useGravity);
  f("isKinematic", isKinematic);
  f("constraints", constraints);
}

}  // namespace Arena
