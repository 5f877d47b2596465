#pragma once
// How a scene file describes a procedural mesh, e.g.
//   {"shape": "sphere", "radius": 0.5, "segments": 24}
//   {"shape": "box", "size": [1, 2, 1]}
//   {"shape": "capsule", "radius": 0.1, "height": 0.6, "center": [0, -0.3, 0]}
// Members (each optional, defaults below): shape (box, sphere, capsule,
// cylinder, cone, torus, plane), size (box: [x,y,z]; plane: [x,z] or [x,y,z]
// using x and z), radius, height, tube (torus), segments (around the axis),
// rings (sphere/capsule latitude bands; torus: sides; plane: subdivisions;
// 0 picks a default), center (geometry offset from the object's pivot).

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Mesh.h"
#include "platform/scene/Fields.h"

namespace Arena {

struct MeshSpec {
  enum class Shape { None, Box, Sphere, Capsule, Cylinder, Cone, Torus, Plane };
  Shape shape = Shape::None;
  Vector3 size = Vector3::one();
  float radius = 0.5f;
  float height = 2.0f;
  float tube = 0.1f;
  int segments = 24;
  int rings = 0;
  Vector3 center;

  bool operator==(const MeshSpec&) const = default;

  static MeshSpec Box(Vector3 size, Vector3 center = {});
  static MeshSpec Sphere(float radius, int segments = 24, Vector3 center = {});
  static MeshSpec Capsule(float radius, float height, int segments = 20, Vector3 center = {});
  static MeshSpec Cylinder(float radius, float height, int segments = 24, Vector3 center = {});
  static MeshSpec Cone(float radius, float height, int segments = 24, Vector3 center = {});
  static MeshSpec Torus(float radius, float tube, int segments = 32, int sides = 12);
  static MeshSpec Plane(Vector2 size, int subdivisions = 1);

  /// The shape's file name ("sphere"; "" for None).
  static const char* ShapeName(Shape s);
  /// The file form: shape plus the members that shape reads.
  nlohmann::json ToJson() const;
  /// Reads the file form; throws FieldError naming a bad shape or member.
  static MeshSpec FromJson(const nlohmann::json& j);

  /// Builds a new mesh (nullptr for None).
  std::shared_ptr<Mesh> Build() const;
  /// The mesh for this spec, shared by every user of an equal spec. Users that
  /// change vertices take a copy first (MeshFilter::mesh()).
  std::shared_ptr<Mesh> Shared() const;
  /// Drops the shared meshes (Engine reset).
  static void ClearShared();
};

template <>
struct FieldCodec<MeshSpec> {
  static nlohmann::json Save(const MeshSpec& v, Fields&) { return v.ToJson(); }
  static void Load(const nlohmann::json& j, MeshSpec& v, Fields&) { v = MeshSpec::FromJson(j); }
};

}  // namespace Arena
