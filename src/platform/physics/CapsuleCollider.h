#pragma once
// A capsule collider: a cylinder with half-sphere caps along one local axis.

#include "platform/physics/Collider.h"

namespace Arena {

class CapsuleCollider : public Collider {
 public:
  /// Centre in the object's local axes.
  Vector3 center;
  /// Radius before scale (the larger of the two cross axes' scales applies).
  /// Settable at run time; the shape follows at the next step.
  float radius = 0.5f;
  /// Total length including both caps, before scale; never less than 2·radius.
  float height = 2.0f;
  /// The long axis: 0 = x, 1 = y, 2 = z.
  int direction = 1;

  void Reflect(Fields& f) override;

 protected:
  ShapeKey Key() const override;
  btCollisionShape* CreateShape(Vector3 scale, bool forBody, std::shared_ptr<void>& keep) const override;
  Vector3 ShapeCenter() const override { return center; }
  float InnerRadius(Vector3 scale) const override;
};

}  // namespace Arena
