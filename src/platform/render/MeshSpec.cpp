/*
 * Describes procedural shapes as plain values, reads and writes them as JSON, and turns them into
 * meshes. One table lists each shape's file name and the members it reads; ToJson writes by it and
 * FromJson refuses members it does not list. Shared() uses the JSON text as the key of a
 * process-wide cache, so whatever ToJson writes also decides which specs get the same mesh. A new
 * member therefore needs a place in the table, in ToJson, in FromJson and in Build, or specs that
 * differ in it would share one mesh.
 */
#include "platform/render/MeshSpec.h"

#include <algorithm>
#include <map>

#include "platform/render/Primitives.h"

namespace Arena {

namespace {

struct ShapeEntry {
  MeshSpec::Shape shape;
  const char* name;
  // The members this shape reads, besides "shape" and "center".
  std::vector<std::string> members;
};

const std::vector<ShapeEntry>& Shapes() {
  static const std::vector<ShapeEntry> shapes = {
      {MeshSpec::Shape::Box, "box", {"size"}},
      {MeshSpec::Shape::Sphere, "sphere", {"radius", "segments", "rings"}},
      {MeshSpec::Shape::Capsule, "capsule", {"radius", "height", "segments", "rings"}},
      {MeshSpec::Shape::Cylinder, "cylinder", {"radius", "height", "segments"}},
      {MeshSpec::Shape::Cone, "cone", {"radius", "height", "segments"}},
      {MeshSpec::Shape::Torus, "torus", {"radius", "tube", "segments", "rings"}},
      {MeshSpec::Shape::Plane, "plane", {"size", "rings"}},
  };
  return shapes;
}

// Shape::None has no row, so it yields nullptr, and callers must check for that.
const ShapeEntry* Entry(MeshSpec::Shape s) {
  for (auto& e : Shapes())
    if (e.shape == s) return &e;
  return nullptr;
}

float ReadFloat(const nlohmann::json& j, const char* what) {
  if (!j.is_number()) throw FieldError(std::string("mesh ") + what + ": expected a number, got " + j.dump());
  return j.get<float>();
}

// Takes JSON integers only, so 24.0 is refused as well as "24". The value is compared as a long
// long before it is narrowed, so a huge number fails the range check and does not wrap into it.
int ReadInt(const nlohmann::json& j, const char* what, int lo, int hi) {
  if (!j.is_number_integer()) throw FieldError(std::string("mesh ") + what + ": expected an integer, got " + j.dump());
  long long v = j.get<long long>();
  // Bounded so a typo in a scene cannot ask for a billion vertices.
  if (v < lo || v > hi)
    throw FieldError(std::string("mesh ") + what + ": " + std::to_string(v) + " is outside " + std::to_string(lo) +
                     ".." + std::to_string(hi));
  return static_cast<int>(v);
}

float Positive(float v, const char* what) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(v > 0.0f)) throw FieldError(std::string("mesh ") + what + " must be positive");
  return v;
}

std::map<std::string, std::shared_ptr<Mesh>>& SharedMeshes() {
  static std::map<std::string, std::shared_ptr<Mesh>> m;
  return m;
}

}  // namespace

MeshSpec MeshSpec::Box(Vector3 size, Vector3 center) {
  MeshSpec s;
  s.shape = Shape::Box;
  s.size = size;
  s.center = center;
  return s;
}
MeshSpec MeshSpec::Sphere(float radius, int segments, Vector3 center) {
  MeshSpec s;
  s.shape = Shape::Sphere;
  s.radius = radius;
  s.segments = segments;
  s.center = center;
  return s;
}
MeshSpec MeshSpec::Capsule(float radius, float height, int segments, Vector3 center) {
  MeshSpec s;
  s.shape = Shape::Capsule;
  s.radius = radius;
  s.height = height;
  s.segments = segments;
  s.center = center;
  return s;
}
MeshSpec MeshSpec::Cylinder(float radius, float height, int segments, Vector3 center) {
  // Capsule fills the same fields this shape needs; only the shape tag has to change.
  MeshSpec s = Capsule(radius, height, segments, center);
  s.shape = Shape::Cylinder;
  return s;
}
MeshSpec MeshSpec::Cone(float radius, float height, int segments, Vector3 center) {
  MeshSpec s = Capsule(radius, height, segments, center);
  s.shape = Shape::Cone;
  return s;
}
MeshSpec MeshSpec::Torus(float radius, float tube, int segments, int sides) {
  MeshSpec s;
  s.shape = Shape::Torus;
  s.radius = radius;
  s.tube = tube;
  s.segments = segments;
  // A torus has no member of its own for the sides around its tube; they travel in rings, also in
  // the file.
  s.rings = sides;
  return s;
}
MeshSpec MeshSpec::Plane(Vector2 size, int subdivisions) {
  MeshSpec s;
  s.shape = Shape::Plane;
  // The plane lies flat, so the second component of the 2D size becomes z.
  s.size = {size.x, 0, size.y};
  s.rings = subdivisions;
  return s;
}

const char* MeshSpec::ShapeName(Shape s) {
  const ShapeEntry* e = Entry(s);
  return e ? e->name : "";
}

nlohmann::json MeshSpec::ToJson() const {
  const ShapeEntry* e = Entry(shape);
  // None is written as JSON null, which FromJson reads back as an empty spec.
  if (!e) return nullptr;
  nlohmann::json j = {{"shape", e->name}};
  for (const std::string& m : e->members) {
    // A plane is written with two numbers, x and z; its y plays no part in the mesh.
    if (m == "size") j["size"] = shape == Shape::Plane ? nlohmann::json{size.x, size.z} : nlohmann::json{size.x, size.y, size.z};
    if (m == "radius") j["radius"] = radius;
    if (m == "height") j["height"] = height;
    if (m == "tube") j["tube"] = tube;
    if (m == "segments") j["segments"] = segments;
    if (m == "rings") j["rings"] = rings;
  }
  if (center != Vector3::zero()) j["center"] = {center.x, center.y, center.z};
  return j;
}

MeshSpec MeshSpec::FromJson(const nlohmann::json& j) {
  MeshSpec s;
  if (j.is_null()) return s;
  // The order matters: operator[] on a const json needs the key to exist, so contains() has to be
  // tested first.
  if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string())
    throw FieldError("a mesh is {\"shape\": \"box\", ...}, got " + j.dump().substr(0, 80));
  std::string name = j["shape"].get<std::string>();
  const ShapeEntry* entry = nullptr;
  std::string known;
  for (auto& e : Shapes()) {
    if (name == e.name) entry = &e;
    known += known.empty() ? e.name : std::string(", ") + e.name;
  }
  if (!entry) throw FieldError("unknown mesh shape '" + name + "' (known: " + known + ")");
  s.shape = entry->shape;
  // Shape-specific defaults that differ from the struct's.
  if (s.shape == Shape::Plane) s.size = {10, 0, 10};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "shape") continue;
    if (key == "center") {
      detail::LoadFloats(v, &s.center.x, 3, "mesh center [x, y, z]");
      continue;
    }
    // A member that belongs to another shape is an error, not ignored: "tube" on a box throws.
    if (std::find(entry->members.begin(), entry->members.end(), key) == entry->members.end())
      throw FieldError("mesh shape '" + name + "' has no member '" + key + "'");
    if (key == "size") {
      // Two numbers are x and z. A plane with three takes the general branch below, and Build then
      // uses only x and z.
      if (s.shape == Shape::Plane && v.is_array() && v.size() == 2) {
        Vector2 p;
        detail::LoadFloats(v, &p.x, 2, "plane size [x, z]");
        s.size = {p.x, 0, p.y};
      } else {
        detail::LoadFloats(v, &s.size.x, 3, "mesh size [x, y, z]");
      }
    } else if (key == "radius") {
      s.radius = Positive(ReadFloat(v, "radius"), "radius");
    } else if (key == "height") {
      s.height = Positive(ReadFloat(v, "height"), "height");
    } else if (key == "tube") {
      s.tube = Positive(ReadFloat(v, "tube"), "tube");
    } else if (key == "segments") {
      s.segments = ReadInt(v, "segments", 3, 256);
    } else if (key == "rings") {
      // 0 is allowed here, unlike for segments, because Build reads it as a request for the
      // default.
      s.rings = ReadInt(v, "rings", 0, 256);
    }
  }
  return s;
}

std::shared_ptr<Mesh> MeshSpec::Build() const {
  std::shared_ptr<Mesh> m;
  switch (shape) {
    case Shape::None: return nullptr;
    case Shape::Box: m = Primitives::Box(size); break;
    // Without rings, half the segments are used but at least 2: 24 segments give 12 rings, and 3
    // give 2 where plain halving would give 1.
    case Shape::Sphere: m = Primitives::Sphere(radius, segments, rings > 0 ? rings : std::max(segments / 2, 2)); break;
    case Shape::Capsule: m = Primitives::Capsule(radius, height, segments, rings > 0 ? rings : std::max(segments / 2, 2)); break;
    case Shape::Cylinder: m = Primitives::Cylinder(radius, height, segments); break;
    case Shape::Cone: m = Primitives::Cone(radius, height, segments); break;
    case Shape::Torus: m = Primitives::Torus(radius, tube, segments, rings > 0 ? rings : 12); break;
    case Shape::Plane: m = Primitives::Plane({size.x, size.z}, rings > 0 ? rings : 1); break;
  }
  // The primitives are built around the origin, so the offset is applied to the finished vertices.
  if (center != Vector3::zero()) Primitives::Offset(*m, center);
  return m;
}

std::shared_ptr<Mesh> MeshSpec::Shared() const {
  if (shape == Shape::None) return nullptr;
  // Members the shape does not read are absent from the key, so two boxes of equal size and center
  // share a mesh even if their radius differs.
  std::string key = ToJson().dump();
  auto& cache = SharedMeshes();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto m = Build();
  // The cache holds a reference of its own, so a mesh stays alive without users until ClearShared.
  cache[key] = m;
  return m;
}

// Holders of a shared_ptr keep their mesh; the next Shared() call for the same spec builds a
// separate one.
void MeshSpec::ClearShared() { SharedMeshes().clear(); }

}  // namespace Arena
