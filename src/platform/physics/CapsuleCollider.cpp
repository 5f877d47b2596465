/*
 * Builds a Bullet capsule along the chosen local axis. Measure turns fields and scale into usable
 * dimensions for both the shape and its inner radius.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSlots.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CapsuleCollider)

namespace {
struct Dims {
  int axis;
  float radius;
  float cylinder;  // length of the straight part
};
// An invalid direction falls back to y. With radius 0.5, height 2, direction 1 and scale (1, 3,
// 2), the radius becomes 1, the height 6 and the straight part 4.
Dims Measure(const CapsuleCollider& c, Vector3 s) {
  int axis = (c.direction >= 0 && c.direction <= 2) ? c.direction : 1;
  float a = std::fabs(s[axis]);
  float radial = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
  float r = std::max(1e-4f, std::fabs(c.radius) * radial);
  // A height shorter than both caps is raised to 2r, so the straight part is 0 and never negative,
  // leaving a sphere.
  float h = std::max(std::fabs(c.height) * a, 2.0f * r);
  return {axis, r, h - 2.0f * r};
}
}  // namespace

void CapsuleCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("center", center);
  f("radius", radius);
  f("height", height);
  f("direction", direction);
}

Collider::ShapeKey CapsuleCollider::Key() const {
  return {{center.x, center.y, center.z, radius, height, static_cast<float>(direction)}};
}

btCollisionShape* CapsuleCollider::CreateShape(Vector3 scale, bool, std::shared_ptr<void>&) const {
  Dims d = Measure(*this, scale);
  if (d.axis == 0) return new btCapsuleShapeX(d.radius, d.cylinder);
  if (d.axis == 2) return new btCapsuleShapeZ(d.radius, d.cylinder);
  return new btCapsuleShape(d.radius, d.cylinder);
}

float CapsuleCollider::InnerRadius(Vector3 scale) const { return Measure(*this, scale).radius; }

}  // namespace Arena
