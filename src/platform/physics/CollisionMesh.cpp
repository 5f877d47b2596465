/*
 * Makes the built-in triangle meshes and converts meshes to and from JSON. A built-in mesh carries
 * its name, which Save writes in place of the geometry and Load turns back into a mesh through
 * Builtin.
 */
#include "platform/physics/CollisionMesh.h"

#include <cmath>

namespace Arena {

// The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z, so vertex 5 is (0.5, -0.5,
// 0.5). The index list depends on this numbering.
CollisionMesh CollisionMesh::Cube() {
  CollisionMesh m;
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  // Two triangles per face, wound outward.
  m.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  m.builtin = "Cube";
  return m;
}

// Radius 0.5, with rings + 1 rows of segments vertices. The top row repeats the pole point, so one
// triangle of each quad there has no area.
CollisionMesh CollisionMesh::Sphere(int rings, int segments) {
  CollisionMesh m;
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      float th = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      m.vertices.push_back({0.5f * std::sin(phi) * std::cos(th), 0.5f * std::cos(phi), 0.5f * std::sin(phi) * std::sin(th)});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The modulo closes the ring: with 12 segments, r = 1 and s = 11, a is 23 and b wraps to 12.
      int a = r * segments + s, b = r * segments + (s + 1) % segments;
      int c = a + segments, d = b + segments;
      m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
    }
  // Other resolutions stay unnamed, so Save writes their full geometry.
  if (rings == 8 && segments == 12) m.builtin = "Sphere";
  return m;
}

CollisionMesh CollisionMesh::Plane() {
  CollisionMesh m;
  m.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  m.indices = {0, 2, 1, 1, 2, 3};
  m.builtin = "Plane";
  return m;
}

bool CollisionMesh::Builtin(const std::string& name, CollisionMesh& out) {
  if (name == "Cube") out = Cube();
  else if (name == "Sphere") out = Sphere();
  else if (name == "Plane") out = Plane();
  else return false;
  return true;
}

// Checks for complete triangles whose indices all lie inside vertices; an empty index list is
// invalid.
bool CollisionMesh::IsValid() const {
  if (indices.empty() || indices.size() % 3 != 0) return false;
  for (int i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
  return true;
}

nlohmann::json FieldCodec<CollisionMesh>::Save(const CollisionMesh& v, Fields& f) {
  // The name wins over the vertices, so code that edits a built-in mesh must clear builtin or the
  // edit is not saved.
  if (!v.builtin.empty()) return v.builtin;
  nlohmann::json verts = nlohmann::json::array();
  for (const Vector3& p : v.vertices) verts.push_back(FieldCodec<Vector3>::Save(p, f));
  return {{"vertices", verts}, {"indices", v.indices}};
}

// Fills a local mesh first, so v keeps its old content when an error is thrown.
void FieldCodec<CollisionMesh>::Load(const nlohmann::json& j, CollisionMesh& v, Fields& f) {
  CollisionMesh m;
  if (j.is_string()) {
    if (!CollisionMesh::Builtin(j.get<std::string>(), m))
      throw FieldError("unknown built-in mesh " + j.dump() + " (Cube, Sphere, Plane)");
  } else if (j.is_object() && j.contains("vertices") && j.contains("indices")) {
    FieldCodec<std::vector<Vector3>>::Load(j["vertices"], m.vertices, f);
    FieldCodec<std::vector<int>>::Load(j["indices"], m.indices, f);
    if (!m.IsValid()) throw FieldError("mesh indices must come in triples inside the vertex list");
  } else {
    throw FieldError("expected a built-in mesh name or {\"vertices\": [...], \"indices\": [...]}");
  }
  v = std::move(m);
}

}  // namespace Arena
