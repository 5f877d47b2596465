#pragma once
// A sphere collider.

#include "platform/physics/Collider.h"

namespace Arena {

class SphereCollider : public Collider {
 public:
  /// Centre in the object's local axes.
  Vector3 center;
  /// Radius before scale; the largest axis of the world scale applies.
  float radius = 0.5f;

  void Reflect(Fields& f) override;

 protected:
  ShapeKey Key() const override;
  btCollisionShape* CreateShape(Vector3 scale, bool forBody, std::shared_ptr<void>& keep) const override;
  Vector3 ShapeCenter() const override { return center; }
  float InnerRadius(Vector3 scale) const override;
};

}  // namespace Arena
