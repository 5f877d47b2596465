#include <gtest/gtest.h>

#include <functional>

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshSpec.h"
#include "platform/render/Primitives.h"
#include "RenderFixture.h"

using namespace Arena;

namespace {

struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  int vertices;
  int triangles;
};

// n segments around, r rings: lathe shapes repeat the seam column.
const ShapeCase kShapes[] = {
    {"box", [] { return Primitives::Box({1, 2, 3}); }, 24, 12},
    // 8 rings x 12 segments, minus the pinched triangle at each pole.
    {"sphere", [] { return Primitives::Sphere(0.5f, 12, 8); }, 9 * 13, 8 * 12 * 2 - 2 * 12},
    // 4 bands per cap plus the straight part: 10 profile points.
    {"capsule", [] { return Primitives::Capsule(0.5f, 2.0f, 12, 8); }, 10 * 13, 9 * 12 * 2 - 2 * 12},
    // A capsule of height 2r is a sphere without a straight part.
    {"capsule-round", [] { return Primitives::Capsule(0.5f, 1.0f, 12, 8); }, 9 * 13, 8 * 12 * 2 - 2 * 12},
    {"cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 16); }, 6 * 17, 16 * 4},
    {"cone", [] { return Primitives::Cone(0.5f, 1.0f, 16); }, 4 * 17, 16 * 2},
    {"torus", [] { return Primitives::Torus(1.0f, 0.25f, 16, 8); }, 17 * 9, 16 * 8 * 2},
    {"plane", [] { return Primitives::Plane({10, 4}, 3); }, 16, 18},
};

}  // namespace

TEST(Primitives, VertexAndTriangleCounts) {
  for (const ShapeCase& c : kShapes) {
    auto m = c.make();
    EXPECT_EQ(m->vertexCount(), c.vertices) << c.name;
    EXPECT_EQ(static_cast<int>(m->triangles.size()), c.triangles * 3) << c.name;
    EXPECT_EQ(m->normals.size(), m->vertices.size()) << c.name;
    EXPECT_EQ(m->uv.size(), m->vertices.size()) << c.name;
  }
}

TEST(Primitives, NormalsUnitUvInRangeIndicesValid) {
  for (const ShapeCase& c : kShapes) {
    auto m = c.make();
    for (size_t i = 0; i < m->normals.size(); ++i) {
      ASSERT_NEAR(m->normals[i].magnitude(), 1.0f, 1e-4f) << c.name << " vertex " << i;
      ASSERT_GE(m->uv[i].x, 0.0f) << c.name;
      ASSERT_LE(m->uv[i].x, 1.0f) << c.name;
      ASSERT_GE(m->uv[i].y, 0.0f) << c.name;
      ASSERT_LE(m->uv[i].y, 1.0f) << c.name;
    }
    for (uint32_t idx : m->triangles) ASSERT_LT(idx, m->vertices.size()) << c.name;
  }
}

// Front faces must agree with the normals, or the renderer culls the outside
// of the shape and shows its inside.
TEST(Primitives, FrontFacesPointAlongTheirNormals) {
  for (const ShapeCase& c : kShapes) {
    auto m = c.make();
    int degenerate = 0;
    for (size_t t = 0; t < m->triangles.size(); t += 3) {
      uint32_t a = m->triangles[t], b = m->triangles[t + 1], d = m->triangles[t + 2];
      Vector3 face = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[d] - m->vertices[a]);
      if (face.magnitude() < 1e-7f) {
        ++degenerate;
        continue;
      }
      Vector3 avg = m->normals[a] + m->normals[b] + m->normals[d];
      ASSERT_GT(Vector3::Dot(face, avg), 0.0f) << c.name << " triangle " << t / 3;
    }
    EXPECT_EQ(degenerate, 0) << c.name;
  }
}

// Points on the surface sit where the shape's size says.
TEST(Primitives, ExtentsMatchTheirSize) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 extents;
  } cases[] = {
      {"box", Primitives::Box({1, 2, 3}), {0.5f, 1, 1.5f}},
      {"sphere", Primitives::Sphere(0.5f, 24, 12), {0.5f, 0.5f, 0.5f}},
      {"capsule", Primitives::Capsule(0.25f, 2.0f, 24, 8), {0.25f, 1.0f, 0.25f}},
      {"cylinder", Primitives::Cylinder(0.5f, 2.0f, 24), {0.5f, 1.0f, 0.5f}},
      {"cone", Primitives::Cone(0.5f, 1.0f, 24), {0.5f, 0.5f, 0.5f}},
      {"torus", Primitives::Torus(1.0f, 0.25f, 24, 8), {1.25f, 0.25f, 1.25f}},
      {"plane", Primitives::Plane({10, 4}, 2), {5, 0, 2}},
  };
  for (auto& c : cases) {
    MeshBounds b = c.mesh->bounds();
    EXPECT_NEAR(b.extents.x, c.extents.x, 1e-4f) << c.name;
    EXPECT_NEAR(b.extents.y, c.extents.y, 1e-4f) << c.name;
    EXPECT_NEAR(b.extents.z, c.extents.z, 1e-4f) << c.name;
    EXPECT_NEAR(b.center.magnitude(), 0.0f, 1e-4f) << c.name;
  }
}

TEST(Primitives, RecalculateNormalsMatchesTheSphere) {
  auto m = Primitives::Sphere(1.0f, 24, 12);
  auto expected = m->normals;
  uint32_t before = m->version();
  m->RecalculateNormals();
  EXPECT_GT(m->version(), before);
  // Away from the seam (where vertices are duplicated) the smooth normal is close to the radius (area weighting leans a few degrees next to the poles).
  for (size_t i = 0; i < m->vertices.size(); ++i) {
    if (m->uv[i].x == 0.0f || m->uv[i].x == 1.0f || m->uv[i].y == 0.0f || m->uv[i].y == 1.0f) continue;
    EXPECT_LT(Vector3::Angle(m->normals[i], expected[i]), 4.0f) << i;
  }
}

TEST(MeshSpec, ReadsTheFileForm) {
  MeshSpec s = MeshSpec::FromJson(nlohmann::json::parse(R"({"shape":"sphere","radius":0.75,"segments":20})"));
  EXPECT_EQ(s.shape, MeshSpec::Shape::Sphere);
  EXPECT_FLOAT_EQ(s.radius, 0.75f);
  EXPECT_EQ(s.segments, 20);
  EXPECT_EQ(s.Build()->vertexCount(), (20 / 2 + 1) * 21);

  MeshSpec p = MeshSpec::FromJson(nlohmann::json::parse(R"({"shape":"plane","size":[4,6]})"));
  EXPECT_FLOAT_EQ(p.size.x, 4);
  EXPECT_FLOAT_EQ(p.size.z, 6);
  EXPECT_NEAR(p.Build()->bounds().extents.z, 3.0f, 1e-5f);

  MeshSpec arm = MeshSpec::FromJson(nlohmann::json::parse(R"({"shape":"capsule","radius":0.1,"height":0.6,"center":[0,-0.3,0]})"));
  EXPECT_NEAR(arm.Build()->bounds().center.y, -0.3f, 1e-5f);

  // Round trip through the file form keeps the mesh description.
  for (const MeshSpec& m : {s, p, arm, MeshSpec::Torus(1, 0.2f, 30, 10), MeshSpec::Box({1, 2, 3})})
    EXPECT_EQ(MeshSpec::FromJson(m.ToJson()), m) << m.ToJson().dump();
  EXPECT_EQ(MeshSpec::FromJson(nullptr).shape, MeshSpec::Shape::None);
}

TEST(MeshSpec, RejectsBadFiles) {
  const char* bad[] = {
      R"({"shape":"teapot"})",                 // unknown shape
      R"({"radius":1})",                       // no shape
      R"({"shape":"box","radius":1})",         // member the shape does not read
      R"({"shape":"sphere","segments":2})",    // too few
      R"({"shape":"sphere","segments":100000})",  // absurdly many
      R"({"shape":"sphere","radius":-1})",     // negative size
      R"({"shape":"sphere","radius":"big"})",  // not a number
      R"({"shape":"box","size":[1,2]})",       // a box needs three
      R"("sphere")",
  };
  for (const char* j : bad) EXPECT_THROW(MeshSpec::FromJson(nlohmann::json::parse(j)), FieldError) << j;
}

class MeshFilterTest : public RenderTest::SceneFixture {};

TEST_F(MeshFilterTest, EqualSpecsShareAMeshUntilOneIsEdited) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* fa = a->AddComponent<MeshFilter>();
  auto* fb = b->AddComponent<MeshFilter>();
  fa->spec = fb->spec = MeshSpec::Sphere(0.5f);
  EXPECT_EQ(fa->sharedMesh(), fb->sharedMesh());

  // Editing takes a private copy: the other filter keeps the original shape.
  Mesh* own = fa->mesh();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, fb->sharedMesh());
  own->vertices[0] = {9, 9, 9};
  own->MarkDirty();
  EXPECT_EQ(fa->sharedMesh(), own);
  EXPECT_NE(fb->sharedMesh()->vertices[0], (Vector3{9, 9, 9}));
  EXPECT_EQ(fa->mesh(), own);

  // A new spec builds the new shape.
  fa->spec = MeshSpec::Box({1, 1, 1});
  EXPECT_EQ(fa->sharedMesh()->vertexCount(), 24);
}
