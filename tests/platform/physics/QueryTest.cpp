// Rays, bounds, mesh colliders, sleeping bodies in triggers, resets.

#include "PhysicsFixture.h"

#include "platform/scene/ComponentRegistry.h"

namespace Arena::test {
namespace {

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderWithPointAndNormal) {
  BoxCollider* near = StaticBox("Near", {0, 0, 5}, {2, 2, 1});
  StaticBox("Far", {0, 0, 10}, {2, 2, 1});
  RaycastHit hit;
  // The direction has length 2, yet the distance is in world units: the near face lies at 5 - 1/2
  // = 4.5, where counting in lengths of the direction would give 2.25.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, near->transform());
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  // A limit of 4.0 ends short of the face at 4.5. A ray with no direction, two lines down, counts
  // as a miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero()));
}

TEST_F(PhysicsTest, RaycastSkipsTriggersWhenAskedAndNamesBodies) {
  BoxCollider* zone = StaticBox("Zone", {0, 0, 3}, {2, 2, 1}, true);
  Rigidbody* ball = Ball("Ball", {0, 0, 8});
  ball->useGravity = false;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, zone);
  // With the last argument false the ray passes through the zone and meets the ball at 8 - 0.5 =
  // 7.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, false));
  EXPECT_EQ(hit.rigidbody, ball);
  EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
  EXPECT_NEAR(hit.point.z, 7.5f, 1e-3f);
}

TEST_F(PhysicsTest, StaticMeshFloorAndConvexMeshBody) {
  GameObject* ground = Make("Ground", {0, 0, 0});
  ground->AddComponent<MeshCollider>()->SetMesh(CollisionMesh::Plane());
  Rigidbody* ball = Ball("Ball", {0, 2, 0}, 0.25f);
  GameObject* crate = Make("Crate", {2, 3, 0});
  auto* hull = crate->AddComponent<MeshCollider>();  // a unit cube, moving: its convex hull
  crate->AddComponent<Rigidbody>();
  Steps(120);
  // Both bodies rest on the plane at y = 0, so each centre sits at half the body's height: 0.25
  // for the ball, 0.5 for the crate.
  EXPECT_NEAR(ball->position().y, 0.25f, 0.02f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
  // A height of 1 also means the crate lies flat, as a tilted cube has taller bounds.
  EXPECT_NEAR(hull->bounds().size.y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, InvalidMeshIsRefusedAndTheOldOneKept) {
  GameObject* g = Make("Thing", {0, 0, 0});
  auto* mc = g->AddComponent<MeshCollider>();
  CollisionMesh bad;
  bad.vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 2 points past the two vertices, so the collider keeps the cube it started with.
  bad.indices = {0, 1, 2};
  mc->SetMesh(bad);
  EXPECT_EQ(mc->mesh().builtin, "Cube");
}

TEST_F(PhysicsTest, BodyAsleepInATriggerKeepsStaying) {
  Floor();
  StaticBox("Ring", {0, 0.5f, 0}, {2, 1, 2}, true);
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0}, 0.3f);
  auto* log = ball->gameObject()->AddComponent<Recorder>();
  Steps(300);
  ASSERT_TRUE(ball->IsSleeping());
  int stays = 0;
  // Steps 251 to 300 must give 50 entries, one per step. The ball comes to rest at y = 0.3, inside
  // the ring's 0 to 1.
  for (auto& e : log->entries) stays += e.kind == "TriggerStay" && e.step > 250;
  EXPECT_EQ(stays, 50) << "a resting ball keeps reporting while the ring counts it";
  EXPECT_EQ(log->Count("TriggerExit"), 0);
  EXPECT_EQ(log->Count("CollisionExit"), 0);
}

TEST_F(PhysicsTest, BoundsFollowTheShape) {
  GameObject* g = Make("Capsule", {1, 2, 3});
  auto* c = g->AddComponent<CapsuleCollider>();
  c->direction = 2;
  c->radius = 0.5f;
  c->height = 4;
  c->center = {0, 1, 0};
  // Direction 2 lays the capsule along z. Its height of 4 includes the round ends (otherwise z
  // would be 5), and the centre is 2 + 1 = 3 in y.
  Bounds b = c->bounds();
  EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
  EXPECT_NEAR(b.size.z, 4.0f, 1e-3f);
  EXPECT_NEAR(b.size.x, 1.0f, 1e-3f);
  c->SetEnabled(false);
  EXPECT_EQ(c->bounds().size, Vector3::zero());
}

TEST_F(PhysicsTest, EngineResetRestoresDefaultGravity) {
  Physics::gravity = {0, -60, 0};
  Ball("Ball", {0, 5, 0});
  Steps(3);
  // Gravity is static, so without this restore a changed value would carry over into the next
  // test.
  Engine::Get().Reset();
  EXPECT_EQ(Physics::gravity, Physics::kDefaultGravity);
  EXPECT_EQ(PhysicsWorld::Get().stepCount(), 0);
}

TEST_F(PhysicsTest, ComponentsAreRegisteredForScenes) {
  for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
    EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
}

}  // namespace
}  // namespace Arena::test
