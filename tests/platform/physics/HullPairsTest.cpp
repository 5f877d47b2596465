// A moving convex mesh (the goal ball's hull) against boxes and spheres: the
// world answers many of these pairs by geometry instead of Bullet's search,
// and must answer exactly as Bullet does. Each case walks the other shape
// across the edge of the overlap (through a face, an edge, a corner of the
// box, a face, an edge or a corner of the hull, turned and scaled) in steps
// finer than the band the geometry leaves to Bullet, and at every stop
// compares the world's callbacks and contact points with those of a bare
// Bullet world holding the same shapes at the same poses.

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "PhysicsFixture.h"

namespace Arena::test {
namespace {

struct HullPairCase {
  const char* name;
  Vector3 hullScale;
  Vector3 hullTurn;  // Euler degrees
  bool sphere;       // the other shape: a ball of radius 0.25 (else a 2 x 2 x 2 box at the origin)
  float boxTurnY;    // degrees
  bool boxIsTrigger; // else the hull is the trigger
  Vector3 from, to;  // the hull's centre walks from..to (with a box) or the ball's does (the hull at the origin)
};

void PrintTo(const HullPairCase& c, std::ostream* os) { *os << c.name; }

// A bare Bullet world holding the world's own shapes at the world's poses,
// with the same flags and activation, added in the same order (so each
// pair's two sides come in the same order).
class BareBullet {
 public:
  BareBullet() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    btCollisionObjectArray& objects = PhysicsWorld::Get().bulletWorld()->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      auto copy = std::make_unique<btCollisionObject>();
      copy->setCollisionShape(objects[i]->getCollisionShape());
      copy->setCollisionFlags(objects[i]->getCollisionFlags());
      copy->forceActivationState(objects[i]->getActivationState());
      copy->setWorldTransform(objects[i]->getWorldTransform());
      world_.addCollisionObject(copy.get());
      copies_.push_back(std::move(copy));
    }
  }
  ~BareBullet() {
    for (auto& copy : copies_) world_.removeCollisionObject(copy.get());
  }
  /// Takes the world's poses again and tests all pairs once; returns whether
  /// a pair overlaps (a point at or below zero distance). A trigger's points
  /// are read once and dropped, as the world does.
  bool Test() {
    btCollisionObjectArray& objects = PhysicsWorld::Get().bulletWorld()->getCollisionObjectArray();
    for (size_t i = 0; i < copies_.size(); ++i) copies_[i]->setWorldTransform(objects[static_cast<int>(i)]->getWorldTransform());
    world_.performDiscreteCollisionDetection();
    bool overlap = false;
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) overlap = overlap || manifold->getContactPoint(p).getDistance() <= 0;
      if (!manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse()) manifold->clearManifold();
    }
    return overlap;
  }
  std::vector<float> Points() { return PointsOf(&dispatcher_); }
  static std::vector<float> PointsOf(btDispatcher* dispatcher) {
    std::vector<float> out;
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
      btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) out.push_back(manifold->getContactPoint(p).getDistance());
    }
    return out;
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btCollisionObject>> copies_;
};

class HullPairs : public PhysicsTest, public ::testing::WithParamInterface<HullPairCase> {
 protected:
  // Builds the pair with the moving point at `at`; the hull rides a
  // kinematic body, as the goal ball's hull rides its ball. Returns the
  // object that moves.
  GameObject* Place(const HullPairCase& c, Vector3 at, bool trigger) {
    Engine::Get().Reset();
    auto scene = std::make_shared<Scene>();
    Engine::Get().ActivateScene(scene);
    GameObject* hull = Make("Hull", c.sphere ? Vector3::zero() : at);
    hull->transform()->SetLocalScale(c.hullScale);
    hull->transform()->SetEulerAngles(c.hullTurn);
    auto* mesh = hull->AddComponent<MeshCollider>();
    mesh->convex = true;
    mesh->SetMesh(CollisionMesh::Sphere());
    mesh->isTrigger = trigger && !c.boxIsTrigger;
    hull->AddComponent<Rigidbody>()->isKinematic = true;
    log_ = hull->AddComponent<Recorder>();
    if (!c.sphere) {
      BoxCollider* box = StaticBox("Other", Vector3::zero(), {2, 2, 2}, trigger && c.boxIsTrigger);
      box->transform()->SetEulerAngles({0, c.boxTurnY, 0});
      return hull;
    }
    Rigidbody* ball = Ball("Other", at, 0.25f);
    ball->isKinematic = true;
    return ball->gameObject();
  }
  Recorder* log_ = nullptr;
};

TEST_P(HullPairs, TriggerAndSolidAnswersAreBulletsAtEveryStop) {
  const HullPairCase& c = GetParam();
  const int stops = 48;
  const Vector3 onward = (c.to - c.from).normalized() * 0.02f;
  int overlapping = 0, apart = 0;
  for (int i = 0; i <= stops; ++i) {
    const float f = static_cast<float>(i) / stops;
    const Vector3 at = c.from + (c.to - c.from) * f;
    const std::string where = std::string(c.name) + " at stop " + std::to_string(i);

    // As a trigger: the same answer at every step, Bullet's.
    Place(c, at, true);
    Steps(1);
    const bool overlaps = BareBullet().Test();
    Steps(3);
    if (overlaps) {
      EXPECT_EQ(log_->Shape(), "TriggerEnter TriggerStay") << where;
      EXPECT_EQ(log_->Count("TriggerStay"), 3) << where;
    } else {
      EXPECT_EQ(log_->Shape(), "") << where;
    }
    (overlaps ? overlapping : apart)++;

    // Solid: come from 2 cm farther on (the pair and its manifold already
    // made), then two steps here; the pair holds Bullet's points, bit for bit.
    GameObject* mover = Place(c, at + onward, false);
    Steps(1);
    BareBullet bare;
    bare.Test();
    mover->transform()->SetPosition(at);
    Steps(2);
    bare.Test();
    bare.Test();
    const std::vector<float> want = bare.Points();
    const std::vector<float> got = BareBullet::PointsOf(PhysicsWorld::Get().bulletWorld()->getDispatcher());
    ASSERT_EQ(got.size(), want.size()) << where;
    for (size_t p = 0; p < got.size(); ++p) EXPECT_EQ(got[p], want[p]) << where << " point " << p;
  }
  // The walk crosses the edge of the overlap.
  EXPECT_GT(overlapping, 0) << c.name;
  EXPECT_GT(apart, 0) << c.name;
}

// The goal ball's hull: the sphere mesh (8 rings of 12 corners) of radius
// 0.5, here scaled to 0.6 as in the game. Its margin is 0.01, the box's
// 0.04 (its core reaches 0.96 from the centre), a ball's its radius. Unturned,
// the hull has corners at its poles and on its equator every 30 degrees.
INSTANTIATE_TEST_SUITE_P(
    GoalBallHull, HullPairs,
    ::testing::Values(
        // Corner to face: the overlap ends at x = 0.96 + 0.6 + 0.05.
        HullPairCase{"box face", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, false, 0, false, {1.595f, 0.1f, 0.05f}, {1.625f, 0.1f, 0.05f}},
        HullPairCase{"box face, turned hull", {1.2f, 1.2f, 1.2f}, {0, 20, 7}, false, 0, false, {1.57f, 0.2f, -0.1f}, {1.63f, 0.2f, -0.1f}},
        // The hull's corner at 45 degrees down meets the box's edge.
        HullPairCase{"box edge", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, false, 0, false, {1.405f, 1.405f, 0}, {1.435f, 1.435f, 0}},
        HullPairCase{"box edge, turned hull", {1.2f, 1.2f, 1.2f}, {11, 0, 17}, false, 0, false, {1.39f, 1.39f, 0.3f}, {1.44f, 1.44f, 0.3f}},
        // A face of the turned hull against the box's corner.
        HullPairCase{"box corner", {1.2f, 1.2f, 1.2f}, {35, 10, 25}, false, 0, false, {1.28f, 1.28f, 1.28f}, {1.34f, 1.34f, 1.34f}},
        HullPairCase{"turned box, squashed hull", {1.5f, 0.8f, 1.0f}, {0, 0, 30}, false, 30, false, {1.86f, 0.3f, 0}, {1.96f, 0.3f, 0}},
        HullPairCase{"trigger box, solid hull", {1.2f, 1.2f, 1.2f}, {0, 20, 7}, false, 0, true, {1.57f, 0.2f, -0.1f}, {1.63f, 0.2f, -0.1f}},
        // A ball against the hull's corner on the equator: the overlap ends at 0.6 + 0.01 + 0.25.
        HullPairCase{"hull corner", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, true, 0, false, {0.845f, 0, 0}, {0.875f, 0, 0}},
        // Between the equator's corners at 0 and 30 degrees: an edge of the hull.
        HullPairCase{"hull edge", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, true, 0, false, {0.80f, 0, 0.2144f}, {0.83f, 0, 0.2224f}},
        // The middle of a face: 15 degrees round and 11 up from the equator.
        HullPairCase{"hull face", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, true, 0, false, {0.758f, 0.156f, 0.203f}, {0.805f, 0.166f, 0.216f}},
        HullPairCase{"turned, squashed hull", {1.5f, 0.8f, 1.0f}, {10, 40, 0}, true, 0, false, {0.3f, 0.55f, 0.2f}, {0.3f, 0.75f, 0.2f}}),
    [](const ::testing::TestParamInfo<HullPairCase>& i) {
      std::string n;
      for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
}  // namespace Arena::test
