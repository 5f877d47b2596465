/*
 * Turns a triangle mesh into a Bullet shape: a convex hull when convex is set or a body carries
 * it, otherwise a static triangle tree. SetMesh and Reflect raise revision_, which is part of Key,
 * so the world notices a new mesh at its next sync and calls CreateShape again. Memory a shape
 * points into is handed back through keep and has to live as long as the shape is used.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/core/BitEqual.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/physics/HullFacts.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(MeshCollider)

struct MeshCollider::HullBuild {
  int revision = 0;
  Vector3 scale;
  std::vector<btVector3> points;  // the hull's corners, as Bullet's hull of the mesh keeps them
  std::shared_ptr<detail::HullFacts> facts;
};

namespace {
// Triangle data a static mesh shape points into; lives as long as the shape.
struct TriangleData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};
}  // namespace

void MeshCollider::SetMesh(CollisionMesh m) {
  if (!m.IsValid()) {
    Debug::LogError("MeshCollider on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                    "': mesh has no triangles or an index outside its vertices; kept the old mesh");
    return;
  }
  mesh_ = std::move(m);
  // Without this, a new mesh with the same vertex count would give the same Key and the old shape
  // would stay.
  ++revision_;
}

void MeshCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("convex", convex);
  f("mesh", mesh_);
  // Loading writes mesh_ without going through SetMesh, so the revision is raised here too.
  if (f.mode() == Fields::Mode::Load) ++revision_;
}

Collider::ShapeKey MeshCollider::Key() const {
  return {{convex ? 1.0f : 0.0f, static_cast<float>(revision_), static_cast<float>(mesh_.vertices.size())}};
}

btCollisionShape* MeshCollider::CreateShape(Vector3 scale, bool forBody, std::shared_ptr<void>& keep) const {
  if (convex || forBody) {
    // The scale is baked into the points, so another scale needs another hull; Bullet's local
    // scaling stays 1, which HullToBox and HullToPoint require.
    if (!hull_ || hull_->revision != revision_ || !BitEqual(hull_->scale, scale)) {
      btConvexHullShape made;
      for (const Vector3& v : mesh_.vertices) made.addPoint(detail::Bt(Vector3::Scale(v, scale)), false);
      made.optimizeConvexHull();
      auto build = std::make_shared<HullBuild>();
      build->revision = revision_;
      build->scale = scale;
      if (made.getNumPoints() > 0) {
        build->points.assign(made.getUnscaledPoints(), made.getUnscaledPoints() + made.getNumPoints());
        // Null for a flat point set; contact tests then leave the pair to Bullet.
        build->facts = detail::HullFacts::Of(made);
      }
      hull_ = std::move(build);
    }
    // The same points in the same order as the first time: the same shape.
    auto* hull = new btConvexHullShape();
    for (const btVector3& p : hull_->points) hull->addPoint(p, false);
    hull->setMargin(0.01f);
    // Points were added without updating the box, so it is computed once here, after the margin it
    // includes.
    hull->recalcLocalAabb();
    // The world's trigger tests read the facts through the shape.
    hull->setUserPointer(hull_->facts.get());
    keep = hull_;
    return hull;
  }
  auto data = std::make_shared<TriangleData>();
  for (const Vector3& v : mesh_.vertices) {
    Vector3 s = Vector3::Scale(v, scale);
    data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
  }
  data->indices = mesh_.indices;
  // Bullet keeps these raw pointers and copies nothing, so both vectors must not grow or move
  // afterwards.
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      mesh_.triangleCount(), data->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(mesh_.vertices.size()), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  auto* shape = new btBvhTriangleMeshShape(data->array.get(), true);
  keep = data;
  return shape;
}

// RebuildBody takes the smallest of these to set when and how wide a fast body sweeps. A 2 x 1 x 4
// box has half extents 1, 0.5, 2 and gives 0.25; a flat mesh gives 0, which leaves sweeping off.
float MeshCollider::InnerRadius(Vector3 scale) const {
  if (mesh_.vertices.empty()) return 0.0f;
  Vector3 lo = Vector3::Scale(mesh_.vertices[0], scale), hi = lo;
  for (const Vector3& v : mesh_.vertices) {
    Vector3 s = Vector3::Scale(v, scale);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y), std::min(lo.z, s.z)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y), std::max(hi.z, s.z)};
  }
  Vector3 e = (hi - lo) * 0.5f;
  // A hull inside its box: half the smallest half extent is a safe guess.
  return 0.5f * std::min({e.x, e.y, e.z});
}

}  // namespace Arena
