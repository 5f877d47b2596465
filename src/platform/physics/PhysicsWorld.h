#pragma once
// The physics module: one Bullet world for the loaded scene, stepped once per
// fixed step of the frame (see Engine::Frame, phase 4).
//
// One step of dt seconds (always Time::fixedDeltaTime, 0.02 s, no substeps):
//   1. sync     components -> Bullet: colliders and bodies that joined, left,
//               changed shape, material, mass or kind; Transforms moved by hand
//               (teleport), kinematic bodies to their Transforms;
//   2. forces   per dynamic body: pending AddForce changes, gravity, drag;
//   3. Bullet   one btDiscreteDynamicsWorld step (contacts, swept motion of
//               fast bodies, integration);
//   4. poses    body poses and velocities -> Transforms and Rigidbody fields;
//   5. touches  this step's touching and overlapping collider pairs are
//               collected, compared with the last step's and delivered as
//               Enter / Stay / Exit, in that order, after Bullet is done, so
//               callbacks may Destroy, SetActive, disable colliders or add
//               forces freely.
// A collider that leaves the world (disabled, deactivated, destroyed) ends
// its pairs at once, not at the next step: Exit to the active and enabled
// behaviours of both sides (see Remove).
// Scene unload and engine reset drop the Bullet world; colliders that survive
// (persistent objects) rejoin a fresh one at the next step, without callbacks
// for the pairs that ended with the old world.

#include <memory>

#include "platform/core/Engine.h"

class btDiscreteDynamicsWorld;

namespace Arena {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public Module {
 public:
  /// The module; registers itself with the engine on first use.
  static PhysicsWorld& Get();

  void OnFixedStep(float dt) override;
  void OnSceneUnload() override;
  void OnReset() override;

  /// Runs one step of dt seconds now (what OnFixedStep does).
  void Step(float dt);
  /// Applies pending component changes to Bullet without stepping.
  void Sync();
  /// Collider pairs touching or overlapping after the last step.
  int touchingPairCount() const;
  /// Steps run since the last reset.
  long long stepCount() const;
  /// The Bullet world (benchmarks and diagnostics; do not add objects).
  btDiscreteDynamicsWorld* bulletWorld();

  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers, RaycastHit* hit);

  // Called by the components as they are enabled, disabled and destroyed.
  void Add(Collider* c);
  /// Takes a collider out of the world; its pairs end at once with an exit
  /// to both sides (inside a step's callbacks: once the callback returns).
  /// dying: called from its destructor; only the partners hear the exit.
  void Remove(Collider* c, bool dying = false);
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  /// Bounds of a collider in the world (see Collider::bounds).
  bool ColliderBounds(const Collider* c, Vector3& lo, Vector3& hi);

  ~PhysicsWorld() override;

 private:
  PhysicsWorld();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Arena
