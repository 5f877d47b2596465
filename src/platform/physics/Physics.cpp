/*
 * Passes ray queries to the single PhysicsWorld, which syncs pending changes before testing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace Arena {

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hitTriggers, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers) {
  // Null: only whether something was hit is wanted.
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hitTriggers, nullptr);
}

}  // namespace Arena
