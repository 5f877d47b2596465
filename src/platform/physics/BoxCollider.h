#pragma once
// A box collider.

#include "platform/physics/Collider.h"

namespace Arena {

class BoxCollider : public Collider {
 public:
  /// Centre in the object's local axes.
  Vector3 center;
  /// Edge lengths in the object's local axes (scaled by the transform).
  Vector3 size = Vector3::one();

  void Reflect(Fields& f) override;

 protected:
  ShapeKey Key() const override;
  btCollisionShape* CreateShape(Vector3 scale, bool forBody, std::shared_ptr<void>& keep) const override;
  Vector3 ShapeCenter() const override { return center; }
  float InnerRadius(Vector3 scale) const override;
};

}  // namespace Arena
