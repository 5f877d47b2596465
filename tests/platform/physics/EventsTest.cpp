// Contact and trigger callbacks: enter/stay/exit sequences, ends by disable,
// deactivation and destruction, changes made inside callbacks.

#include <cctype>

#include "PhysicsFixture.h"

namespace Arena::test {
namespace {

// A ball at 5 units/s along x through a 2x2x2 trigger at the origin. Its
// centre is at -3 + 0.1·n after step n; radius 0.25: it first overlaps after
// step 18 (x = -1.2) and last after step 42 (x = 1.2). Bullet finds touches
// before it moves the bodies, so each is reported by the following step.
struct PassThrough : PhysicsTest {
  Rigidbody* ball = nullptr;
  BoxCollider* gate = nullptr;
  Recorder* gateLog = nullptr;
  Recorder* ballLog = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    gateLog = gate->gameObject()->AddComponent<Recorder>();
    ball = Ball("Ball", {-3, 0, 0}, 0.25f);
    ball->useGravity = false;
    ball->velocity = {5, 0, 0};
    ballLog = ball->gameObject()->AddComponent<Recorder>();
  }
};

TEST_F(PassThrough, EnterStayExitOnBothSides) {
  Steps(60);
  for (Recorder* r : {gateLog, ballLog}) {
    ASSERT_EQ(r->Shape(), "TriggerEnter TriggerStay TriggerExit");
    EXPECT_EQ(r->entries.front().step, 19);
    EXPECT_EQ(r->Count("TriggerEnter"), 1);
    EXPECT_EQ(r->Count("TriggerStay"), 24);  // steps 20..43
    EXPECT_EQ(r->Count("TriggerExit"), 1);
    EXPECT_EQ(r->entries.back().step, 44);
  }
  EXPECT_EQ(gateLog->entries.front().other, "Ball");
  EXPECT_EQ(ballLog->entries.front().other, "Gate");
  // A trigger has no contact response.
  EXPECT_FLOAT_EQ(ball->velocity.x, 5.0f);
  EXPECT_EQ(gateLog->Count("CollisionEnter"), 0);
}

// Ways a touch can end while the ball sits in the trigger.
enum class End { DisableTrigger, DisableBallCollider, DeactivateBall, DestroyBall, DisableRecorder };
std::string EndName(const ::testing::TestParamInfo<End>& info) {
  static const char* const names[] = {"DisableTrigger", "DisableBallCollider", "DeactivateBall", "DestroyBall",
                                      "DisableRecorder"};
  return names[static_cast<int>(info.param)];
}
class EndsMidOverlap : public PassThrough, public ::testing::WithParamInterface<End> {};

// The touch ends when the collider leaves, in that frame, not at the next
// fixed step (which a 60 Hz frame may not have): one exit on each side that
// is still active and enabled, then silence.
TEST_P(EndsMidOverlap, ExitAtOnceOnBothSidesThenSilence) {
  Steps(25);
  ASSERT_EQ(gateLog->Shape(), "TriggerEnter TriggerStay");
  const size_t gateBefore = gateLog->entries.size();
  const size_t ballBefore = ballLog->entries.size();
  const long long step = PhysicsWorld::Get().stepCount();
  // The ball's side, read before a destroy takes its recorder away.
  std::vector<std::string> ballHeard;
  auto readBall = [&] {
    for (size_t i = ballBefore; i < ballLog->entries.size(); ++i)
      ballHeard.push_back(ballLog->entries[i].kind + ":" + ballLog->entries[i].other);
  };
  switch (GetParam()) {
    case End::DisableTrigger: gate->SetEnabled(false); break;
    case End::DisableBallCollider: ball->GetComponent<SphereCollider>()->SetEnabled(false); break;
    case End::DeactivateBall: ball->gameObject()->SetActive(false); break;
    case End::DestroyBall: {
      // Gone at the end of a frame too short for a fixed step; the ball's
      // recorder hears its exit before it goes.
      struct Reader : Behaviour {
        std::function<void()> read;
        void OnDestroy() override { read(); }
      };
      ball->gameObject()->AddComponent<Reader>()->read = readBall;
      Destroy(ball->gameObject());
      Engine::Get().Frame(0.001);
      break;
    }
    case End::DisableRecorder: gateLog->SetEnabled(false); break;
  }
  EXPECT_EQ(PhysicsWorld::Get().stepCount(), step) << "no step was needed";
  if (GetParam() != End::DestroyBall) readBall();
  std::vector<std::string> gateHeard;
  for (size_t i = gateBefore; i < gateLog->entries.size(); ++i)
    gateHeard.push_back(gateLog->entries[i].kind + ":" + gateLog->entries[i].other);
  using V = std::vector<std::string>;
  switch (GetParam()) {
    case End::DisableTrigger:
    case End::DisableBallCollider:
    case End::DestroyBall:
      EXPECT_EQ(gateHeard, V{"TriggerExit:Ball"});
      EXPECT_EQ(ballHeard, V{"TriggerExit:Gate"});
      break;
    case End::DeactivateBall:  // the ball's behaviours are switched off with it
      EXPECT_EQ(gateHeard, V{"TriggerExit:Ball"});
      EXPECT_TRUE(ballHeard.empty());
      break;
    case End::DisableRecorder:  // the touch goes on; a disabled behaviour hears nothing
      EXPECT_TRUE(gateHeard.empty());
      break;
  }
  EXPECT_EQ(PhysicsWorld::Get().touchingPairCount(), GetParam() == End::DisableRecorder ? 1 : 0);
  const size_t gateAfter = gateLog->entries.size();
  Steps(10);
  if (GetParam() != End::DisableRecorder) {
    EXPECT_EQ(gateLog->entries.size(), gateAfter) << "silence after the exit";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EndsMidOverlap,
                         ::testing::Values(End::DisableTrigger, End::DisableBallCollider, End::DeactivateBall,
                                           End::DestroyBall, End::DisableRecorder),
                         EndName);

// A collider freed without being destroyed (its object released by its
// owner) takes itself out in its destructor: the partner still hears the exit.
TEST_F(PassThrough, ColliderFreedWithoutDestroyEndsItsTouchForThePartner) {
  Steps(25);
  ASSERT_EQ(gateLog->Shape(), "TriggerEnter TriggerStay");
  auto& roots = Engine::Get().activeScene()->roots;
  GameObject* go = ball->gameObject();
  roots.erase(std::remove_if(roots.begin(), roots.end(), [go](auto& r) { return r.get() == go; }), roots.end());
  ASSERT_EQ(gateLog->entries.back().kind, "TriggerExit");
  EXPECT_EQ(gateLog->entries.back().other, "<destroyed>");
  EXPECT_EQ(PhysicsWorld::Get().touchingPairCount(), 0);
  Steps(10);
  EXPECT_EQ(gateLog->Shape(), "TriggerEnter TriggerStay TriggerExit");
}

// A solid touch ends the same way: a ball resting on the floor destroyed in
// a frame without a step; both hear the exit with the other's facts.
TEST_F(PhysicsTest, DestroyedBallOnTheFloorEndsTheContactOnBothSidesInThatFrame) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  auto* ballLog = ball->gameObject()->AddComponent<Recorder>();
  auto* floorLog = GameObject::Find("Floor")->AddComponent<Recorder>();
  Steps(5);
  ASSERT_EQ(floorLog->Shape(), "CollisionEnter CollisionStay");
  int ballExits = 0;
  struct Counter : Behaviour {
    Recorder* log;
    int* exits;
    void OnDestroy() override { *exits = log->Count("CollisionExit"); }
  };
  auto* c = ball->gameObject()->AddComponent<Counter>();
  c->log = ballLog;
  c->exits = &ballExits;
  Destroy(ball->gameObject());
  Engine::Get().Frame(0.001);
  EXPECT_EQ(floorLog->Shape(), "CollisionEnter CollisionStay CollisionExit");
  EXPECT_EQ(floorLog->entries.back().other, "Ball");
  EXPECT_EQ(ballExits, 1);
}

TEST_F(PassThrough, ReenabledTriggerStartsANewOverlap) {
  Steps(25);
  gate->SetEnabled(false);
  Steps(2);
  gate->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(gateLog->Shape(), "TriggerEnter TriggerStay TriggerExit TriggerEnter");
}

TEST_F(PassThrough, CallbackMayDisableItsTriggerAndDestroyTheOther) {
  // What a catching target does: disable its own volume and remove the ball.
  gateLog->onTriggerEnter = [this](Collider* other) {
    gate->SetEnabled(false);
    Destroy(other->gameObject());
  };
  int ballEnters = 0;  // the ball's recorder goes with the ball
  ballLog->onTriggerEnter = [&ballEnters](Collider*) { ++ballEnters; };
  Steps(30);
  EXPECT_EQ(gateLog->Shape(), "TriggerEnter TriggerExit");
  EXPECT_EQ(gateLog->Count("TriggerEnter"), 1);
  EXPECT_EQ(gateLog->Count("TriggerStay"), 0);
  EXPECT_EQ(ballEnters, 1) << "the other side still hears the enter of this step";
  EXPECT_EQ(gateLog->Count("TriggerExit"), 1);
}

TEST_F(PassThrough, CallbackMayDeactivateItsOwnObject) {
  gateLog->onTriggerEnter = [this](Collider*) { gate->gameObject()->SetActive(false); };
  Steps(30);
  EXPECT_EQ(gateLog->Shape(), "TriggerEnter");
  EXPECT_EQ(ballLog->Shape(), "TriggerEnter TriggerExit");
}

TEST_F(PhysicsTest, TriggerTurnedOnDuringPlayEndsTheTouchAndStartsAnOverlap) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  auto* log = ball->gameObject()->AddComponent<Recorder>();
  Steps(5);
  ASSERT_EQ(log->Shape(), "CollisionEnter CollisionStay");
  GameObject::Find("Floor")->GetComponent<BoxCollider>()->isTrigger = true;
  Steps(1);
  EXPECT_EQ(log->Shape(), "CollisionEnter CollisionStay TriggerEnter CollisionExit");
}

TEST_F(PhysicsTest, DroppedBallTouchesTheFloorWithFacts) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 2.5f, 0}, 0.5f, 2.0f);
  auto* ballLog = ball->gameObject()->AddComponent<Recorder>();
  auto* floorLog = GameObject::Find("Floor")->AddComponent<Recorder>();
  Steps(60);
  ASSERT_EQ(ballLog->Shape(), "CollisionEnter CollisionStay");
  ASSERT_EQ(floorLog->Shape(), "CollisionEnter CollisionStay");
  const Collision& hit = ballLog->entries.front().collision;
  EXPECT_EQ(hit.gameObject, GameObject::Find("Floor"));
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_GE(hit.contactCount(), 1);
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // out of the floor, toward the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  // Falling 2 units under 9.81: about 6.3 units/s at impact; the floor minus the ball points up.
  EXPECT_GT(hit.relativeVelocity.y, 5.5f);
  EXPECT_LT(hit.relativeVelocity.y, 7.0f);
  EXPECT_GT(hit.impulse.y, 2.0f * 5.5f);  // stops a mass of 2
  const Collision& seen = floorLog->entries.front().collision;
  EXPECT_EQ(seen.rigidbody, ball);
  EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_LT(seen.relativeVelocity.y, -5.5f);
}

// The floor and the walls sleep, as Bullet's own static bodies do, so a
// ball asleep on them is left out of the step; its touches must go on as
// they were: the floor's contact and the static trigger around it both stay,
// every step, with nothing ended.
TEST_F(PhysicsTest, BallAsleepOnTheFloorInsideATriggerKeepsBothTouches) {
  Floor();
  StaticBox("Zone", {0, 0.5f, 0}, {3, 3, 3}, /*trigger=*/true);
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  auto* log = ball->gameObject()->AddComponent<Recorder>();
  Steps(200);
  ASSERT_TRUE(ball->IsSleeping());
  log->entries.clear();
  Steps(30);
  ASSERT_TRUE(ball->IsSleeping());
  int floorStays = 0, zoneStays = 0;
  for (const auto& e : log->entries) {
    EXPECT_TRUE(e.kind == "CollisionStay" || e.kind == "TriggerStay") << e.kind << " with " << e.other;
    floorStays += e.kind == "CollisionStay" && e.other == "Floor";
    zoneStays += e.kind == "TriggerStay" && e.other == "Zone";
  }
  EXPECT_EQ(floorStays, 30);
  EXPECT_EQ(zoneStays, 30);
  const Collision& last = log->entries.back().kind == "CollisionStay" ? log->entries.back().collision
                                                                       : log->entries[log->entries.size() - 2].collision;
  ASSERT_GE(last.contactCount(), 1);
  EXPECT_NEAR(last.contacts[0].normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(last.contacts[0].point.y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  Floor();
  GameObject* root = Make("BallRoot", {0, 2, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  GameObject* shell = Make("Shell", {0, 2, 0}, root->transform());
  shell->AddComponent<SphereCollider>();
  auto* rootLog = root->AddComponent<Recorder>();
  auto* shellLog = shell->AddComponent<Recorder>();
  Steps(50);
  EXPECT_EQ(rootLog->Shape(), "CollisionEnter CollisionStay");
  EXPECT_EQ(shellLog->Shape(), "CollisionEnter CollisionStay");
  EXPECT_EQ(shell->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
  EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, TriggerOnABodyIgnoresItsOwnBodyAndMeetsOthers) {
  Physics::gravity = Vector3::zero();
  Rigidbody* ball = Ball("Ball", {0, 0, 0});
  GameObject* sense = Make("Sense", {0, 0, 0}, ball->transform());
  auto* zone = sense->AddComponent<SphereCollider>();
  zone->isTrigger = true;
  zone->radius = 2;
  auto* log = sense->AddComponent<Recorder>();
  StaticBox("Post", {5, 0, 0}, {1, 1, 1});
  ball->velocity = {5, 0, 0};
  Steps(30);  // the ball ends at x = 3: its sensing sphere (to x = 5) reaches the post (from 4.5)
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
  ASSERT_FALSE(log->entries.empty());
  EXPECT_EQ(log->entries.front().other, "Post");
  EXPECT_EQ(zone->attachedRigidbody(), ball);
}

TEST_F(PhysicsTest, ReparentedColliderJoinsAndLeavesBodies) {
  Floor();
  Rigidbody* carrier = Ball("Carrier", {0, 3, 0});
  carrier->useGravity = false;
  BoxCollider* box = StaticBox("Crate", {4, 3, 0}, {1, 1, 1});
  Steps(2);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  box->transform()->SetParent(carrier->transform(), false);  // local (4, 3, 0) kept: world (4, 6, 0)
  Steps(1);
  carrier->useGravity = true;
  Steps(120);
  EXPECT_EQ(box->attachedRigidbody(), carrier);
  // Both shapes fell as one body until the ball met the floor: the crate rides 3 above it.
  EXPECT_NEAR(carrier->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->bounds().min().y, 3.0f, 0.05f);
  box->transform()->SetParent(nullptr);
  Steps(1);
  Vector3 at = box->transform()->position();
  Steps(30);
  EXPECT_EQ(box->transform()->position(), at) << "static again";
}

TEST_F(PhysicsTest, StaticAndKinematicDoNotCollideButKinematicMeetsTriggers) {
  Floor();
  GameObject* k = Make("Mover", {0, 0.4f, 0});
  k->AddComponent<BoxCollider>();
  k->AddComponent<Rigidbody>()->isKinematic = true;
  auto* log = k->AddComponent<Recorder>();
  auto* zone = StaticBox("Zone", {3, 0.5f, 0}, {1, 1, 1}, true);
  for (int i = 0; i < 60; ++i) {
    k->transform()->Translate({0.1f, 0, 0}, false);
    Steps(1);
  }
  EXPECT_EQ(log->Count("CollisionEnter"), 0);
  EXPECT_EQ(log->Shape(), "TriggerEnter TriggerStay TriggerExit");
  EXPECT_EQ(zone->gameObject()->name, log->entries.front().other);
}

TEST_F(PhysicsTest, CapsuleRadiusSetDuringPlayResizesTheTrigger) {
  GameObject* target = Make("Target", {0, 0, 0});
  auto* capsule = target->AddComponent<CapsuleCollider>();
  capsule->isTrigger = true;
  capsule->radius = 0.5f;
  auto* log = target->AddComponent<Recorder>();
  Rigidbody* ball = Ball("Ball", {1.5f, 0, 0}, 0.25f);
  ball->useGravity = false;
  Steps(3);
  EXPECT_EQ(log->entries.size(), 0u);
  capsule->radius = 1.5f;
  Steps(1);
  EXPECT_EQ(log->Shape(), "TriggerEnter");
  EXPECT_NEAR(capsule->bounds().size.x, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, SceneUnloadDropsTouchesWithoutCallbacks) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  ball->gameObject()->AddComponent<Recorder>();
  Steps(5);
  ASSERT_EQ(PhysicsWorld::Get().touchingPairCount(), 1);
  auto next = std::make_shared<Scene>();
  next->name = "Next";
  Engine::Get().ActivateScene(next);
  EXPECT_EQ(PhysicsWorld::Get().touchingPairCount(), 0);
  // The new scene's world works.
  Floor();
  Rigidbody* b2 = Ball("Ball2", {0, 3, 0});
  Steps(60);
  EXPECT_NEAR(b2->position().y, 0.5f, 0.02f);
}

// Whether a resting ball overlaps a trigger box is asked anew every step.
// Bullet's box is its size shrunk by the margin (0.04 here) and rounded by
// it again, so near an edge or a corner the overlap ends before the sharp
// box's would; a box turned on its object is met where it stands. Each ball
// is kinematic (it stays where it is put) and sits there for several steps:
// the answer must hold at every one of them, not only at the first.
struct RestingBallInTrigger {
  const char* name;
  Vector3 ball;      // centre; radius 0.25
  float boxTurnY;    // degrees about y
  bool overlaps;
};

class TriggerOverlap : public PhysicsTest, public ::testing::WithParamInterface<RestingBallInTrigger> {};

TEST_P(TriggerOverlap, HoldsAtEveryStepOfARestingBall) {
  const RestingBallInTrigger& c = GetParam();
  BoxCollider* gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  gate->transform()->SetEulerAngles({0, c.boxTurnY, 0});
  Recorder* gateLog = gate->gameObject()->AddComponent<Recorder>();
  Rigidbody* ball = Ball("Ball", c.ball, 0.25f);
  ball->isKinematic = true;
  Steps(6);
  if (c.overlaps) {
    EXPECT_EQ(gateLog->Shape(), "TriggerEnter TriggerStay") << c.name;
    EXPECT_EQ(gateLog->Count("TriggerStay"), 5) << c.name;  // every step after the one that found it
  } else {
    EXPECT_EQ(gateLog->Shape(), "") << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SphereAndBox, TriggerOverlap,
    ::testing::Values(RestingBallInTrigger{"centre", {0, 0, 0}, 0, true},
                      RestingBallInTrigger{"inside near a face", {0.9f, 0, 0}, 0, true},
                      RestingBallInTrigger{"through a face", {1.2f, 0, 0}, 0, true},
                      RestingBallInTrigger{"clear of a face", {1.3f, 0, 0}, 0, false},
                      RestingBallInTrigger{"at an edge", {1.15f, 1.15f, 0}, 0, true},
                      // The sharp box's edge would still reach it (1.41 * 0.171 < 0.25).
                      RestingBallInTrigger{"past the rounded edge", {1.171f, 1.171f, 0}, 0, false},
                      RestingBallInTrigger{"at a corner", {1.12f, 1.12f, 1.12f}, 0, true},
                      // The sharp corner would still reach it (1.73 * 0.135 < 0.25).
                      RestingBallInTrigger{"past the rounded corner", {1.135f, 1.135f, 1.135f}, 0, false},
                      // Turned 45 degrees, the box's edge reaches out to x = 1.41.
                      RestingBallInTrigger{"at a turned box's edge", {1.55f, 0, 0}, 45, true},
                      RestingBallInTrigger{"clear of a turned box", {1.75f, 0, 0}, 45, false}),
    [](const ::testing::TestParamInfo<RestingBallInTrigger>& i) {
      std::string n;
      for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
}  // namespace Arena::test
