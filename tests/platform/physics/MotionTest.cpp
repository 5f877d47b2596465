// Bodies against closed-form results: forces, gravity, drag; swept motion;
// kinematic pushes; bounciness; scale; teleports.

#include <cmath>

#include "PhysicsFixture.h"

namespace Arena::test {
namespace {

// Float arithmetic in the world against double closed forms.
constexpr double kTol = 2e-3;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  Vector3 force;
  bool relative;    // AddRelativeForce on a body turned 90 degrees about z
  float drag;
  float gravityY;   // world gravity for the case
  bool useGravity;
  int steps;
};

// Per step: v <- (v + dv_forces + g*dt) * k with k = max(0, 1 - drag*dt), then x <- x + v*dt.
// With a one-off dv0 before the first step: v_n = dv0*k^n + B*(1 - k^n), B = g*dt*k/(1-k).
struct Expect {
  double v, dx;
};
Expect ClosedForm(double dv0, double g, double drag, int n) {
  const double dt = 0.02, k = std::max(0.0, 1.0 - drag * dt);
  if (k == 1.0) {  // no drag: arithmetic series
    double v = dv0 + g * dt * n;
    double sum = dv0 * n + g * dt * n * (n + 1) / 2.0;
    return {v, sum * dt};
  }
  double kn = std::pow(k, n), s = k * (1 - kn) / (1 - k), b = g * dt * k / (1 - k);
  return {dv0 * kn + b * (1 - kn), dt * (dv0 * s + b * (n - s))};
}

double Dv(ForceMode mode, double f, double m) {
  const double dt = 0.02;
  switch (mode) {
    case ForceMode::Force: return f / m * dt;
    case ForceMode::Acceleration: return f * dt;
    case ForceMode::Impulse: return f / m;
    case ForceMode::VelocityChange: return f;
  }
  return 0;
}

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, MatchClosedFormAfterNSteps) {
  const ForceCase& c = GetParam();
  Physics::gravity = {0, c.gravityY, 0};
  Rigidbody* rb = Ball("Ball", {0, 1000, 0}, 0.5f, c.mass);
  rb->drag = c.drag;
  rb->useGravity = c.useGravity;
  Vector3 world = c.force;
  if (c.relative) {
    rb->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    rb->AddRelativeForce(c.force, c.mode);
    world = {-c.force.y, c.force.x, c.force.z};  // up turns to -x
  } else {
    rb->AddForce(c.force, c.mode);
  }
  Vector3 start = rb->position();
  Steps(c.steps);
  const double g = c.useGravity ? c.gravityY : 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    Expect e = ClosedForm(Dv(c.mode, world[axis], c.mass), axis == 1 ? g : 0.0, c.drag, c.steps);
    double dx = rb->position()[axis] - start[axis];
    EXPECT_NEAR(rb->velocity[axis], e.v, kTol * std::max(1.0, std::fabs(e.v))) << c.name << " axis " << axis;
    EXPECT_NEAR(dx, e.dx, kTol * std::max(1.0, std::fabs(e.dx))) << c.name << " axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        ForceCase{"FallNoDrag", ForceMode::Force, 1, {0, 0, 0}, false, 0, -9.81f, true, 50},
        ForceCase{"FallWithDrag", ForceMode::Force, 1, {0, 0, 0}, false, 2, -9.81f, true, 60},
        ForceCase{"ForceMass2", ForceMode::Force, 2, {300, 500, 0}, false, 0.5f, -9.81f, true, 40},
        ForceCase{"ForceMass05", ForceMode::Force, 0.5f, {0, 100, -50}, false, 1, -60, true, 30},
        ForceCase{"AccelerationIgnoresMass", ForceMode::Acceleration, 7, {0, 2200, 400}, false, 0.3f, -60, true, 25},
        ForceCase{"ImpulseMass4", ForceMode::Impulse, 4, {8, 20, 0}, false, 0.1f, -9.81f, true, 45},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 3, {1, 15, 2}, false, 0, -30, true, 35},
        ForceCase{"NoGravity", ForceMode::Impulse, 1, {2, 3, 4}, false, 1.5f, -9.81f, false, 30},
        ForceCase{"DragAboveStepRateStops", ForceMode::VelocityChange, 1, {0, 0, 10}, false, 60, -9.81f, false, 5},
        ForceCase{"RelativeAcceleration", ForceMode::Acceleration, 2, {0, 300, 50}, true, 0.2f, -60, true, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GravitySetDuringPlayAppliesFromTheNextStep) {
  Rigidbody* rb = Ball("Ball", {0, 1000, 0});
  Steps(10);
  float v10 = rb->velocity.y;
  Physics::gravity = {0, -60, 0};
  Steps(1);
  EXPECT_NEAR(rb->velocity.y - v10, -60 * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, AngularDragSlowsSpinLikeLinearDrag) {
  Rigidbody* rb = Ball("Ball", {0, 1000, 0});
  rb->useGravity = false;
  rb->angularDrag = 2;
  rb->angularVelocity = {0, 5, 0};
  Steps(20);
  EXPECT_NEAR(rb->angularVelocity.y, 5 * std::pow(1 - 2 * 0.02, 20), 1e-3);
}

TEST_F(PhysicsTest, KinematicBodyIgnoresForcesAndGravity) {
  Rigidbody* rb = Ball("Ball", {0, 5, 0});
  rb->isKinematic = true;
  rb->AddForce({0, 1000, 0}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_EQ(rb->position(), (Vector3{0, 5, 0}));
}

// A ball thrown at launch speeds against a wall thinner than its step length.
struct WallCase {
  float speed;    // units/s along +z
  float radius;
  float wall;     // thickness
};
class ThinWall : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ThinWall, FastSphereDoesNotTunnel) {
  const WallCase& c = GetParam();
  Physics::gravity = Vector3::zero();
  StaticBox("Wall", {0, 0, 5}, {6, 6, c.wall});
  Rigidbody* rb = Ball("Ball", {0, 0, 0}, c.radius);
  rb->AddForce({0, 0, c.speed}, ForceMode::VelocityChange);
  ASSERT_GT(c.speed * 0.02f, c.wall + 2 * c.radius) << "the case must be able to tunnel without sweeps";
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    ASSERT_LT(rb->position().z, 5.0f) << "through the wall at step " << i;
  }
  EXPECT_LE(rb->velocity.z, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, ThinWall,
                         ::testing::Values(WallCase{44, 0.1f, 0.05f},      // Acceleration 2200 for one step
                                           WallCase{110, 0.1f, 0.05f},     // faster than any throw
                                           WallCase{250, 0.05f, 0.02f}),   // tiny ball, paper wall
                         [](const auto& info) { return "Speed" + std::to_string(static_cast<int>(info.param.speed)); });

TEST_F(PhysicsTest, FallingThrowCaughtByThinFloor) {
  Physics::gravity = {0, -60, 0};
  StaticBox("Slab", {0, 0, 0}, {20, 0.05f, 20});
  Rigidbody* rb = Ball("Ball", {0, 30, 0}, 0.1f);
  rb->AddForce({0, -2200, 0}, ForceMode::Acceleration);
  Steps(80);
  EXPECT_GT(rb->position().y, 0.0f);
}

TEST_F(PhysicsTest, KinematicBoxMovedByItsTransformPushesARestingBall) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  GameObject* pusher = Make("Pusher", {-3, 0.5f, 0});
  pusher->AddComponent<BoxCollider>();
  pusher->AddComponent<Rigidbody>()->isKinematic = true;
  Steps(30);  // the ball settles
  ASSERT_NEAR(ball->position().x, 0, 1e-3);
  for (int i = 0; i < 80; ++i) {
    pusher->transform()->Translate({0.05f, 0, 0}, false);  // 2.5 units/s, like a tween
    Steps(1);
    float gap = ball->position().x - pusher->transform()->position().x;
    ASSERT_GT(gap, 0.9f) << "the box passed into the ball at step " << i;
  }
  // The box front ends at 1.5: the ball was pushed ahead of it.
  EXPECT_GT(ball->position().x, 1.9f);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
}

struct BounceCase {
  float bounciness;
  float minPeak, maxPeak;  // share of the drop height regained after the first bounce
};
class Bounciness : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounciness, ReboundHeight) {
  const BounceCase& c = GetParam();
  Floor()->material.bounciness = c.bounciness;
  Rigidbody* rb = Ball("Ball", {0, 3.5f, 0});
  rb->GetComponent<SphereCollider>()->material.bounciness = c.bounciness;
  rb->angularDrag = 0;
  const float drop = 3.0f;  // from centre height 3.5 to resting height 0.5
  bool bounced = false;
  float peak = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    if (rb->velocity.y > 0.5f) bounced = true;
    if (bounced) peak = std::max(peak, rb->position().y - 0.5f);
  }
  EXPECT_GE(peak / drop, c.minPeak);
  EXPECT_LE(peak / drop, c.maxPeak);
}

INSTANTIATE_TEST_SUITE_P(Table, Bounciness,
                         ::testing::Values(BounceCase{0.0f, 0.0f, 0.02f}, BounceCase{1.0f, 0.85f, 1.10f},
                                           BounceCase{0.5f, 0.15f, 0.35f}));

TEST_F(PhysicsTest, ObjectScaleAppliesToShapes) {
  Floor();
  GameObject* big = Make("Big", {0, 3, 0});
  big->transform()->SetLocalScale({2, 2, 2});
  big->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* rb = big->AddComponent<Rigidbody>();
  // A box under a scaled parent: its size is scaled by the parent.
  GameObject* parent = Make("Parent", {5, 0, 0});
  parent->transform()->SetLocalScale({1, 3, 1});
  GameObject* child = Make("Child", {5, 3, 0}, parent->transform());
  child->AddComponent<BoxCollider>();
  child->AddComponent<Rigidbody>();
  Steps(100);
  EXPECT_NEAR(rb->position().y, 1.0f, 0.02f);
  EXPECT_NEAR(child->transform()->position().y, 1.5f, 0.03f);
  Bounds b = child->GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(b.size.y, 3.0f, 0.05f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Physics::gravity = Vector3::zero();
  Rigidbody* rb = Ball("Ball", {0, 0, 0});
  rb->velocity = {1, 0, 0};
  Steps(5);
  EXPECT_NEAR(rb->position().x, 0.1f, 1e-4f);
  rb->transform()->SetPosition({10, 2, 0});
  Steps(1);
  EXPECT_NEAR(rb->position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(rb->position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity.x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, BodyUnderMovedParentWritesLocalPose) {
  Physics::gravity = Vector3::zero();
  GameObject* root = Make("Root", {100, 0, 0});
  root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* ball = Make("Ball", {100, 0, 0}, root->transform());
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->velocity = {0, 0, 5};  // world +z
  Steps(10);
  Vector3 p = ball->transform()->position();
  EXPECT_NEAR(p.x, 100, 1e-3);
  EXPECT_NEAR(p.z, 1.0, 1e-3);
}

TEST_F(PhysicsTest, BodyWhoseOnlyColliderTurnsTriggerPassesThroughThenCollidesAgain) {
  Floor();
  GameObject* g = Make("GoalBall", {0, 2, 0});
  auto* mesh = g->AddComponent<MeshCollider>();
  mesh->SetMesh(CollisionMesh::Sphere());
  auto* rb = g->AddComponent<Rigidbody>();
  Steps(100);
  ASSERT_NEAR(rb->position().y, 0.5f, 0.05f) << "rests on the floor as a convex hull";
  mesh->isTrigger = true;
  Steps(25);
  EXPECT_LT(rb->position().y, -0.5f) << "a trigger passes through everything, still under gravity";
  mesh->isTrigger = false;
  rb->transform()->SetPosition({0, 2, 0});
  rb->velocity = Vector3::zero();
  Steps(100);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ABodyOfAnotherTurningTriggerDoesNotDoubleTheStepOfTheOthers) {
  // The falling ball joins first, so it is walked before the goal ball whose
  // collider turns trigger; that walk stops and starts again after the
  // topology is redone, and the falling ball must still take one step's
  // gravity and drag, not two.
  Rigidbody* falling = Ball("Falling", {0, 100, 0});
  falling->drag = 0.5f;
  GameObject* g = Make("GoalBall", {5, 100, 0});
  auto* mesh = g->AddComponent<MeshCollider>();
  mesh->SetMesh(CollisionMesh::Sphere());
  g->AddComponent<Rigidbody>();
  Steps(3);
  const float before = falling->velocity.y;
  mesh->isTrigger = true;
  Steps(1);
  const float dt = Time::fixedDeltaTime;
  EXPECT_NEAR(falling->velocity.y, (before - 9.81f * dt) * (1 - 0.5f * dt), 1e-4f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushed) {
  Floor();
  Rigidbody* rb = Ball("Ball", {0, 0.5f, 0});
  Steps(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(rb->position().y, 0.55f);
}

// Hand edits of a ball that has gone to sleep on the floor: each is picked
// up at the next step, and wakes the ball where it has to move.
struct SleeperEdit {
  const char* name;
  void (*edit)(Rigidbody* rb);
  int steps;
  Vector3 lo, hi;  // the box its position must end in
};
class SleeperEdits : public PhysicsTest, public ::testing::WithParamInterface<SleeperEdit> {};

TEST_P(SleeperEdits, PickedUpAtTheNextStep) {
  const SleeperEdit& c = GetParam();
  Floor();
  Rigidbody* rb = Ball("Ball", {0, 0.5f, 0});
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  // Asleep, it reads as exactly at rest.
  EXPECT_EQ(rb->velocity.x, 0.0f);
  EXPECT_EQ(rb->velocity.y, 0.0f);
  EXPECT_EQ(rb->velocity.z, 0.0f);
  EXPECT_EQ(rb->angularVelocity.magnitude(), 0.0f);
  c.edit(rb);
  Steps(c.steps);
  const Vector3 p = rb->position();
  EXPECT_TRUE(p.x >= c.lo.x && p.x <= c.hi.x && p.y >= c.lo.y && p.y <= c.hi.y && p.z >= c.lo.z && p.z <= c.hi.z)
      << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
  EXPECT_NEAR(rb->transform()->position().x, p.x, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SleeperEdits,
    ::testing::Values(
        // Teleported up: one step of falling from there.
        SleeperEdit{"TransformMoved", [](Rigidbody* rb) { rb->transform()->SetPosition({3, 2, 0}); }, 1,
                    {2.999f, 1.99f, -0.001f}, {3.001f, 2.0f, 0.001f}},
        // Rolled by a written velocity (friction takes a little of it).
        SleeperEdit{"VelocityWritten", [](Rigidbody* rb) { rb->velocity = {2, 0, 0}; }, 10,
                    {0.2f, 0.45f, -0.01f}, {0.41f, 0.55f, 0.01f}},
        // A bigger sphere is pushed out of the floor it now reaches into.
        SleeperEdit{"RadiusGrown", [](Rigidbody* rb) { rb->GetComponent<SphereCollider>()->radius = 1; }, 60,
                    {-0.01f, 0.9f, -0.01f}, {0.01f, 1.3f, 0.01f}},
        // Turned kinematic and carried by its transform.
        SleeperEdit{"KinematicCarried",
                    [](Rigidbody* rb) {
                      rb->isKinematic = true;
                      rb->transform()->SetPosition({0, 4, 0});
                    },
                    20, {-0.001f, 3.999f, -0.001f}, {0.001f, 4.001f, 0.001f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, StaticColliderMovedOrMadeBouncyDuringPlayIsUsedAtTheNextStep) {
  // Moved: a falling ball passes where the floor was.
  BoxCollider* floor = Floor();
  Rigidbody* faller = Ball("Faller", {0, 3, 0});
  Steps(5);
  floor->transform()->SetPosition({0, -10.5f, 0});
  Steps(60);
  EXPECT_LT(faller->position().y, -1.0f);
  EXPECT_GT(faller->position().y, -10.0f);

  // Made bouncy (with the ball) while the ball is in the air: it rebounds.
  floor->transform()->SetPosition({0, -0.5f, 0});
  faller->transform()->SetPosition({0, 2, 0});
  faller->velocity = Vector3::zero();
  Steps(5);
  floor->material.bounciness = 1;
  faller->GetComponent<SphereCollider>()->material.bounciness = 1;
  float top = -1;
  bool bounced = false;
  for (int i = 0; i < 90; ++i) {
    Steps(1);
    bounced = bounced || faller->velocity.y > 0;
    if (bounced) top = std::max(top, faller->position().y);
  }
  EXPECT_GT(top, 1.5f);
}

TEST_F(PhysicsTest, StaticColliderMovedAwayOrIntoASleepingBallWakesIt) {
  // The floor taken away from under a ball asleep on it: the ball falls.
  BoxCollider* floor = Floor();
  Rigidbody* rb = Ball("Ball", {0, 0.5f, 0});
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  floor->transform()->SetPosition({0, -10.5f, 0});
  Steps(30);
  EXPECT_LT(rb->position().y, 0.0f);

  // A wall sliding into a ball asleep on the floor pushes it along.
  floor->transform()->SetPosition({0, -0.5f, 0});
  rb->transform()->SetPosition({0, 0.5f, 0});
  rb->velocity = Vector3::zero();
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({-2, 0.5f, 0});
  wall->AddComponent<BoxCollider>()->size = {0.2f, 1, 4};
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  for (int i = 0; i < 50; ++i) {
    wall->transform()->SetPosition({-2 + 0.04f * (i + 1), 0.5f, 0});
    Steps(1);
  }
  // The wall's face ends at x = -0.1: the ball's centre is pushed past 0.4.
  EXPECT_GT(rb->position().x, 0.35f);
}

TEST_F(PhysicsTest, RootBodyPutUnderAParentDuringPlayMovesWithIt) {
  Physics::gravity = Vector3::zero();
  GameObject* holder = Make("Holder", {100, 0, 0});
  holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  Rigidbody* rb = Ball("Ball", {0, 0, 0});
  rb->velocity = {1, 0, 0};
  Steps(5);
  // Its local values are kept, so its world pose jumps under the turned holder.
  rb->transform()->SetParent(holder->transform(), false);
  const Vector3 jumped = rb->position();
  ASSERT_GT((jumped - Vector3{0.1f, 0, 0}).magnitude(), 50.0f);
  Steps(1);
  EXPECT_NEAR((rb->position() - (jumped + Vector3{0.02f, 0, 0})).magnitude(), 0, 1e-3f);
  // Moving the holder carries it along; its world velocity is kept.
  holder->transform()->SetPosition({50, 0, 0});
  const Vector3 carried = rb->position();
  Steps(1);
  EXPECT_NEAR((rb->position() - (carried + Vector3{0.02f, 0, 0})).magnitude(), 0, 1e-3f);
  EXPECT_NEAR(rb->velocity.x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, BodyTurnedKinematicInTheAirStopsFalling) {
  Rigidbody* rb = Ball("Ball", {0, 10, 0});
  Steps(10);
  rb->isKinematic = true;
  const float y = rb->position().y;
  Steps(20);
  EXPECT_NEAR(rb->position().y, y, 1e-4f);
  rb->isKinematic = false;
  Steps(20);
  EXPECT_LT(rb->position().y, y - 0.1f);
}

TEST_F(PhysicsTest, FreezeConstraintsHoldAxes) {
  Rigidbody* rb = Ball("Ball", {0, 10, 0});
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb->AddForce({3, 3, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 0, 10}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_NEAR(rb->position().y, 10, 1e-5);
  EXPECT_NEAR(rb->position().x, 0.6f, 1e-3);
  EXPECT_NEAR(rb->angularVelocity.z, 0, 1e-6);
}

}  // namespace
}  // namespace Arena::test
