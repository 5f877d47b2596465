/*
 * Checks a volume-keeping squash and stretch of point sets along an axis, first through the static
 * SquashStretchMath calls and then through a SquashStretch component. A generated sphere gives
 * closed geometry whose volume and extent are compared before and after, while small hand-made
 * point sets pin positions and normals. The static calls run without an engine; the component test
 * activates a scene first and resets the engine when done.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/deform/SquashStretch.h"
#include "platform/scene/ComponentRegistry.h"

using namespace Arena;

namespace {

// A closed triangle mesh: a UV sphere of radius 0.5 around (0.2, 0.1, 0).
struct Mesh {
  std::vector<Vector3> positions;
  std::vector<std::array<int, 3>> triangles;
};

// The first and last rows each collapse to one pole, so some triangles there have no area and add
// nothing to the volume.
Mesh Sphere(int rings = 16, int segments = 24) {
  Mesh m;
  const Vector3 centre{0.2f, 0.1f, 0.0f};
  for (int r = 0; r <= rings; ++r) {
    const float th = Mathf::PI * r / rings;
    for (int s = 0; s < segments; ++s) {
      const float ph = 2.0f * Mathf::PI * s / segments;
      m.positions.push_back(centre + Vector3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)) * 0.5f);
    }
  }
  // The modulo joins the last segment to the first; without it, column 24 of ring r would name
  // column 0 of ring r + 1 and leave the surface open.
  auto idx = [segments](int r, int s) { return r * segments + (s % segments); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      m.triangles.push_back({idx(r, s), idx(r + 1, s), idx(r + 1, s + 1)});
      m.triangles.push_back({idx(r, s), idx(r + 1, s + 1), idx(r, s + 1)});
    }
  return m;
}

// Signed volume by the divergence theorem (sum of tetrahedra to the origin).
float Volume(const std::vector<Vector3>& p, const std::vector<std::array<int, 3>>& tris) {
  double v = 0.0;
  for (auto& t : tris) v += Vector3::Dot(p[t[0]], Vector3::Cross(p[t[1]], p[t[2]])) / 6.0;
  // The sum's sign follows the triangle winding, so dropping it lets either winding serve.
  return static_cast<float>(std::fabs(v));
}

float Extent(const std::vector<Vector3>& p, Vector3 axis) {
  float lo = 1e9f, hi = -1e9f;
  for (Vector3 v : p) {
    // Normalizing makes the result a length even for axes such as (1, 1, 0).
    float d = Vector3::Dot(v, axis.normalized());
    lo = std::fmin(lo, d);
    hi = std::fmax(hi, d);
  }
  return hi - lo;
}

TEST(SquashStretch, VolumeIsKeptAndTheAxisScalesBySignedStrength) {
  const Mesh m = Sphere();
  const float v0 = Volume(m.positions, m.triangles);
  const Vector3 axes[] = {Vector3::up(), Vector3::right(), Vector3(1, 1, 0), Vector3(0.3f, -2, 0.5f)};
  const float strengths[] = {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.9f};
  for (Vector3 axis : axes)
    for (float s : strengths) {
      std::vector<Vector3> out;
      SquashStretchMath::Deform(m.positions, out, axis, s, {0.2f, 0.1f, 0.0f});
      EXPECT_NEAR(Volume(out, m.triangles) / v0, 1.0f, 1e-3f) << "strength " << s;
      EXPECT_NEAR(Extent(out, axis) / Extent(m.positions, axis), 1.0f + s, 0.02f) << "strength " << s;
    }
}

TEST(SquashStretch, SquashWidensStretchThinsAndThePivotStays) {
  std::vector<Vector3> pts = {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  std::vector<Vector3> out;
  SquashStretchMath::Deform(pts, out, Vector3::up(), -0.5f);
  EXPECT_NEAR(out[0].y, 0.5f, 1e-6f);
  // Halving the axis must widen the other two directions by sqrt(2) each: 0.5 * sqrt(2) * sqrt(2)
  // = 1.
  EXPECT_NEAR(out[1].x, std::sqrt(2.0f), 1e-5f);
  EXPECT_EQ(out[2], Vector3::zero());
  SquashStretchMath::Deform(pts, out, Vector3::up(), 0.5f, {0, 1, 0});  // about the top
  EXPECT_EQ(out[0], Vector3(0, 1, 0));
  EXPECT_NEAR(out[2].y, 1.0f - 1.5f, 1e-5f);
  // In place, and the matrix form agrees.
  Matrix4x4 mx = SquashStretchMath::Matrix({1, 1, 0}, 0.3f, {0.5f, 0, 0});
  std::vector<Vector3> same = pts;
  // Input and output are the same vector here, so a point must be read before its slot is
  // overwritten.
  SquashStretchMath::Deform(same, same, {1, 1, 0}, 0.3f, {0.5f, 0, 0});
  for (size_t i = 0; i < pts.size(); ++i) EXPECT_LT(Vector3::Distance(mx.MultiplyPoint3x4(pts[i]), same[i]), 1e-5f);
}

TEST(SquashStretch, ExtremeStrengthAndNoAxisAreSafe) {
  const Mesh m = Sphere(8, 12);
  std::vector<Vector3> out;
  SquashStretchMath::Deform(m.positions, out, Vector3::up(), -3.0f);  // clamped, never inside out
  // The undeformed sphere is 1 high, so its new extent equals the axis scale itself; unclamped, 1
  // - 3 would give -2.
  EXPECT_NEAR(Extent(out, Vector3::up()), SquashStretchMath::kMinAxisScale, 1e-3f);
  EXPECT_NEAR(Volume(out, m.triangles) / Volume(m.positions, m.triangles), 1.0f, 2e-3f);
  SquashStretchMath::Deform(m.positions, out, Vector3::zero(), 0.5f);
  EXPECT_EQ(out, m.positions);
}

TEST(SquashStretch, NormalsStayPerpendicularToTheDeformedSurface) {
  // A slanted plane: its normal must stay perpendicular to the plane after deforming.
  const Vector3 a{0, 0, 0}, b{1, 1, 0}, c{0, 0, 1};
  const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  std::vector<Vector3> p = {a, b, c}, q, nn;
  SquashStretchMath::Deform(p, q, Vector3::up(), -0.4f);
  // Normals cannot be scaled like points. Here y shrinks by 0.6 and x grows by 1.291, so edge (1,
  // 1, 0) becomes (1.291, 0.6, 0); the normal along (1, -1, 0) needs the inverse scales, (0.775,
  // -1.667), for a dot product of 0.
  SquashStretchMath::DeformNormals({n}, nn, Vector3::up(), -0.4f);
  EXPECT_NEAR(Vector3::Dot(nn[0], q[1] - q[0]), 0.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(nn[0], q[2] - q[0]), 0.0f, 1e-5f);
  EXPECT_NEAR(nn[0].magnitude(), 1.0f, 1e-5f);
}

TEST(SquashStretch, ComponentFollowsItsFieldsAndLeavesTheMeshAloneWhenDisabled) {
  Engine::Get().ActivateScene(std::make_shared<Scene>());
  EXPECT_TRUE(ComponentRegistry::Has("SquashStretch"));
  auto* d = GameObject::Create("Ball")->AddComponent<SquashStretch>();
  std::vector<Vector3> in = {{0, 1, 0}}, out;
  d->Deform(in, out);
  EXPECT_EQ(out, in);  // strength 0
  d->strength = 0.5f;
  d->Deform(in, out);
  EXPECT_NEAR(out[0].y, 1.5f, 1e-6f);
  EXPECT_NEAR(d->LocalMatrix().MultiplyPoint3x4(in[0]).y, 1.5f, 1e-6f);
  d->SetEnabled(false);
  d->Deform(in, out);
  // The vector still held the stretched point, so this proves that a disabled component writes the
  // input through.
  EXPECT_EQ(out, in);
  EXPECT_EQ(d->LocalMatrix().MultiplyPoint3x4(in[0]), in[0]);
  Engine::Get().Reset();
}

}  // namespace
