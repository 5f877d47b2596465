/*
 * Builds a Bullet box from the collider's size and the object's scale; the shape and its inner
 * radius share one half-extent calculation, so they agree.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSlots.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(BoxCollider)

namespace {
// The absolute value accepts mirrored scales: size 2 at scale -3 gives 3. The floor keeps a flat
// box from having zero thickness.
Vector3 HalfExtents(Vector3 size, Vector3 scale) {
  auto h = [](float s, float k) { return std::max(1e-4f, std::fabs(s * k) * 0.5f); };
  return {h(size.x, scale.x), h(size.y, scale.y), h(size.z, scale.z)};
}
}  // namespace

void BoxCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("center", center);
  f("size", size);
}

Collider::ShapeKey BoxCollider::Key() const { return {{center.x, center.y, center.z, size.x, size.y, size.z}}; }

btCollisionShape* BoxCollider::CreateShape(Vector3 scale, bool, std::shared_ptr<void>&) const {
  Vector3 half = HalfExtents(size, scale);
  auto* box = new btBoxShape(detail::Bt(half));
  // Bullet's margin lies inside a box; a thin wall needs a thinner one.
  float smallest = std::min({half.x, half.y, half.z});
  // A half extent of 0.1 gives a margin of 0.02; from 0.2 upward the cap of 0.04 applies.
  box->setMargin(std::min(0.04f, smallest * 0.2f));
  return box;
}

float BoxCollider::InnerRadius(Vector3 scale) const {
  Vector3 half = HalfExtents(size, scale);
  return std::min({half.x, half.y, half.z});
}

}  // namespace Arena
