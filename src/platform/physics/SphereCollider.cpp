/*
 * Describes a sphere to the Collider base, with the Bullet shape and the inner radius both taken
 * from ScaledRadius so they agree.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSlots.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(SphereCollider)

namespace {
float ScaledRadius(float radius, Vector3 s) {
  // Radius 0.5 at scale (1, -3, 2) gives 0.5 * 3 = 1.5; the floor keeps a zero radius or scale
  // from making an empty sphere.
  return std::max(1e-4f, std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
}
}  // namespace

void SphereCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("center", center);
  f("radius", radius);
}

Collider::ShapeKey SphereCollider::Key() const { return {{center.x, center.y, center.z, radius}}; }

btCollisionShape* SphereCollider::CreateShape(Vector3 scale, bool, std::shared_ptr<void>&) const {
  return new btSphereShape(ScaledRadius(radius, scale));
}

float SphereCollider::InnerRadius(Vector3 scale) const { return ScaledRadius(radius, scale); }

}  // namespace Arena
