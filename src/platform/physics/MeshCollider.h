#pragma once
// A collider made from a triangle mesh.

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace Arena {

/// Static: the exact triangles (no volume, one-sided thickness of zero).
/// Moving with a body, or when convex is set: the convex hull of the vertices.
class MeshCollider : public Collider {
 public:
  bool convex = false;

  const CollisionMesh& mesh() const { return mesh_; }
  /// Replaces the geometry; the shape is rebuilt at the next step. An invalid
  /// mesh logs one line and is ignored.
  void SetMesh(CollisionMesh m);

  void Reflect(Fields& f) override;

 protected:
  ShapeKey Key() const override;
  btCollisionShape* CreateShape(Vector3 scale, bool forBody, std::shared_ptr<void>& keep) const override;
  float InnerRadius(Vector3 scale) const override;

 private:
  struct HullBuild;
  CollisionMesh mesh_ = CollisionMesh::Cube();
  int revision_ = 0;
  // The last hull made (its points and facts), for its mesh revision and
  // scale: a goal ball that turns trigger and back gets its shape made again
  // each time, from the same points.
  mutable std::shared_ptr<HullBuild> hull_;
};

}  // namespace Arena
