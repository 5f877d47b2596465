#pragma once
// The geometry a MeshCollider is made from: vertices and triangles.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Fields.h"

namespace Arena {

/// Triangles as index triples into vertices, in the object's local axes.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  /// Three per triangle; every index must be < vertices.size().
  std::vector<int> indices;
  /// Set when the mesh is one of the built-in shapes below (saved by name).
  std::string builtin;

  /// A unit cube centred on the origin ("Cube").
  static CollisionMesh Cube();
  /// A sphere of radius 0.5 centred on the origin ("Sphere"), made of
  /// rings x segments quads.
  static CollisionMesh Sphere(int rings = 8, int segments = 12);
  /// A flat 10 x 10 square in the x-z plane facing up ("Plane").
  static CollisionMesh Plane();
  /// The built-in mesh by name; false for an unknown name.
  static bool Builtin(const std::string& name, CollisionMesh& out);

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  /// True when indices come in triples and all lie inside vertices.
  bool IsValid() const;
  bool operator==(const CollisionMesh&) const = default;
};

/// In a scene file: "Cube" / "Sphere" / "Plane", or
/// {"vertices": [[x,y,z], ...], "indices": [0,1,2, ...]}.
template <>
struct FieldCodec<CollisionMesh> {
  static nlohmann::json Save(const CollisionMesh& v, Fields& f);
  static void Load(const nlohmann::json& j, CollisionMesh& v, Fields& f);
};

}  // namespace Arena
