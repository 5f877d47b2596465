#include "platform/render/Primitives.h"

#include <cmath>
#include <vector>

namespace Arena::Primitives {

namespace {

// One point of a profile revolved around the y axis: distance from the axis,
// height, and the outward normal in that (r, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};

// Revolves profile strips around y. Each strip is walked from top to bottom
// over the outside of the shape; points of one strip are joined, separate
// strips are not (hard edges). Going down the profile while turning from +x
// towards +z makes Cross(around, down) point outward, which fixes the winding.
std::shared_ptr<Mesh> Lathe(const std::vector<std::vector<ProfilePoint>>& strips, int segments, const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  for (const auto& strip : strips) {
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    const int n = static_cast<int>(strip.size());
    for (int k = 0; k < n; ++k) {
      const ProfilePoint& p = strip[k];
      float nlen = std::sqrt(p.nr * p.nr + p.ny * p.ny);
      float nr = p.nr / nlen, ny = p.ny / nlen;
      for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
        float c = std::cos(phi), s = std::sin(phi);
        m->vertices.push_back({p.r * c, p.y, p.r * s});
        m->normals.push_back({nr * c, ny, nr * s});
        m->uv.push_back({static_cast<float>(j) / static_cast<float>(segments),
                         n > 1 ? 1.0f - static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f});
      }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int k = 0; k + 1 < n; ++k) {
      bool topPinched = strip[k].r == 0.0f, bottomPinched = strip[k + 1].r == 0.0f;
      bool flat = strip[k].r == strip[k + 1].r && strip[k].y == strip[k + 1].y;
      if (flat) continue;
      for (int j = 0; j < segments; ++j) {
        uint32_t a = base + static_cast<uint32_t>(k) * row + static_cast<uint32_t>(j);
        uint32_t b = a + 1, c = a + row, d = c + 1;
        // Skip the zero-area triangle where a ring shrinks to a point.
        if (!topPinched) m->triangles.insert(m->triangles.end(), {a, b, c});
        if (!bottomPinched) m->triangles.insert(m->triangles.end(), {b, d, c});
      }
    }
  }
  return m;
}

// Quarter circles of a sphere part: theta from t0 to t1 (0 = top pole), centred at height cy.
void AddArc(std::vector<ProfilePoint>& strip, float radius, float cy, float t0, float t1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float t = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(steps);
    float s = std::sin(t), c = std::cos(t);
    // The poles sit exactly on the axis, so their triangles are recognised as pinched.
    strip.push_back({std::fabs(s) < 1e-6f ? 0.0f : radius * s, cy + radius * c, s, c});
  }
}

}  // namespace

std::shared_ptr<Mesh> Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  const Vector3 half = size * 0.5f;
  const Vector3 faces[6] = {Vector3::right(), Vector3::left(), Vector3::up(),
                            Vector3::down(), Vector3::forward(), Vector3::back()};
  for (const Vector3& n : faces) {
    // Cross(t1, t2) = -n, so the corners (-1,-1) (-1,1) (1,1) (1,-1) run clockwise seen from outside.
    Vector3 t2 = std::fabs(n.y) > 0.5f ? Vector3::forward() : Vector3::up();
    Vector3 t1 = Vector3::Cross(n, t2);
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (auto& c : corners) {
      m->vertices.push_back(Vector3::Scale(n + t1 * c[0] + t2 * c[1], half));
      m->normals.push_back(n);
      m->uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    }
    m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> strip;
  AddArc(strip, radius, 0.0f, 0.0f, Mathf::PI, rings);
  return Lathe({strip}, segments, "sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings / 2, 1);
  float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> strip;
  AddArc(strip, radius, half, 0.0f, Mathf::PI * 0.5f, rings);
  if (half > 0.0f) {
    AddArc(strip, radius, -half, Mathf::PI * 0.5f, Mathf::PI, rings);
  } else {
    // No straight part: the lower cap continues the upper one without repeating the equator.
    std::vector<ProfilePoint> lower;
    AddArc(lower, radius, 0.0f, Mathf::PI * 0.5f, Mathf::PI, rings);
    strip.insert(strip.end(), lower.begin() + 1, lower.end());
  }
  return Lathe({strip}, segments, "capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  float h = height * 0.5f;
  return Lathe({{{0, h, 0, 1}, {radius, h, 0, 1}},
                {{radius, h, 1, 0}, {radius, -h, 1, 0}},
                {{radius, -h, 0, -1}, {0, -h, 0, -1}}},
               segments, "cylinder");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  float h = height * 0.5f;
  // The side's outward normal in the (r, y) plane is perpendicular to (radius, -height).
  return Lathe({{{0, h, height, radius}, {radius, -h, height, radius}},
                {{radius, -h, 0, -1}, {0, -h, 0, -1}}},
               segments, "cone");
}

std::shared_ptr<Mesh> Torus(float radius, float tube, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "torus";
  for (int j = 0; j <= segments; ++j) {
    float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
    Vector3 radial{std::cos(phi), 0, std::sin(phi)};
    for (int k = 0; k <= sides; ++k) {
      float psi = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
      Vector3 n = radial * std::cos(psi) + Vector3::up() * std::sin(psi);
      m->vertices.push_back(radial * radius + n * tube);
      m->normals.push_back(n);
      m->uv.push_back({static_cast<float>(j) / static_cast<float>(segments),
                       static_cast<float>(k) / static_cast<float>(sides)});
    }
  }
  const uint32_t row = static_cast<uint32_t>(sides + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
    for (uint32_t k = 0; k < static_cast<uint32_t>(sides); ++k) {
      uint32_t a = j * row + k, b = a + 1, c = a + row, d = c + 1;
      // Around the tube first, then along the ring: Cross(tube, ring) points outward.
      m->triangles.insert(m->triangles.end(), {a, b, c, b, d, c});
    }
  }
  return m;
}

std::shared_ptr<Mesh> Plane(Vector2 size, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  const int n = subdivisions;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
      m->vertices.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
      m->normals.push_back(Vector3::up());
      m->uv.push_back({u, v});
    }
  }
  const uint32_t row = static_cast<uint32_t>(n + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
      uint32_t a = i * row + j, b = a + 1, c = b + row, d = a + row;
      m->triangles.insert(m->triangles.end(), {a, b, c, a, c, d});
    }
  }
  return m;
}

void Offset(Mesh& mesh, Vector3 offset) {
  for (Vector3& v : mesh.vertices) v += offset;
  mesh.MarkDirty();
}

}  // namespace Arena::Primitives
