// The thrown ball: shrinking bounce pushes and their sound, walls, lifetime,
// stillness sampling and the state machine, with direct contact calls where
// the rule is what matters and real physics where the engine's part matters.

#include <cmath>

#include "BallFixture.h"
#include "platform/deform/SquashStretch.h"
#include "throwing/BallDeform.h"

namespace Arena::Testing {
namespace {

class BallScriptsTest : public BallFixture {
 protected:
  void SetUp() override {
    BallFixture::SetUp();
    Physics::gravity = Vector3::zero();
    floor = MakeBox("Floor", {0, -50, 0}, {1, 1, 1});
    wall = MakeBox("Wall", {0, -60, 0}, {1, 1, 1}, "Wall");
  }
  /// A contact as the physics step reports it, with obj as the other side.
  static Collision With(BoxCollider* obj) {
    Collision c;
    c.gameObject = obj->gameObject();
    c.collider = obj;
    c.transform = obj->transform();
    return c;
  }
  void Touch(BallScripts* b) { b->OnCollisionEnter(With(floor)); }
  void Stay(BallScripts* b) { b->OnCollisionStay(With(floor)); }
  void Leave(BallScripts* b) { b->OnCollisionExit(With(floor)); }
  /// Upward velocity one physics step gives after a contact entry, from rest.
  float PushOfOneBounce(BallScripts* b) {
    Rigidbody* rb = b->GetComponent<Rigidbody>();
    rb->velocity = Vector3::zero();
    Touch(b);
    Steps(1);
    float dv = rb->velocity.y;
    rb->velocity = Vector3::zero();
    return dv;
  }
  BoxCollider* floor = nullptr;
  BoxCollider* wall = nullptr;
};

struct BounceCase {
  const char* name;
  float launchUp;  // upward component of the launch; the thrower passes half
  bool isJ;
  float mass;
  std::vector<float> pushes;  // thrust used by each bounce, in order
  std::vector<bool> sounds;   // whether that bounce played "Ball"
};

class BounceSequence : public BallScriptsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceSequence, EachBouncePushesWithTheValueBeforeTheShrinkAndSoundsAbove100) {
  const BounceCase& c = GetParam();
  BallScripts* b = MakeBall({0, 0, 0}, c.mass);
  b->isJ = c.isJ;
  b->defaultDestroy = 1000;
  Steps(1);  // the ball starts
  b->InitPingPongPower(c.launchUp * 0.5f);
  for (size_t i = 0; i < c.pushes.size(); ++i) {
    int before = BallSounds();
    float dv = PushOfOneBounce(b);
    // Continuous-force mode: the push is divided by the mass, over one 0.02 s step.
    EXPECT_NEAR(dv, c.pushes[i] / c.mass * 0.02f, 1e-3f) << c.name << " bounce " << i + 1;
    EXPECT_EQ(BallSounds() - before, c.sounds[i] ? 1 : 0) << c.name << " bounce " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ball, BounceSequence,
    ::testing::Values(
        BounceCase{"up300", 300, true, 1, {150, 100, 66.666664f}, {true, false, false}},
        BounceCase{"up1200", 1200, true, 1, {600, 400, 266.66666f, 177.77777f, 118.51851f, 79.01234f, 52.67489f},
                   {true, true, true, true, true, false, false}},
        BounceCase{"heavy", 300, true, 2.5f, {150, 100}, {true, false}},
        BounceCase{"isJOff", 1200, false, 1, {0, 0, 0}, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallScriptsTest, ShrinkIsComputedIn32BitFloats) {
  BallScripts* b = MakeBall({0, 0, 0});
  Steps(1);
  b->InitPingPongPower(300);  // 600 upward, halved by the thrower
  b->thrust = 600;
  // Reference values of the float sequence (not the double one: 118.518509 is not 118.518518).
  const float expected[] = {400.0f, 266.666656f, 177.777771f, 118.518509f, 79.0123367f, 52.6748886f};
  for (float e : expected) {
    Touch(b);
    EXPECT_EQ(b->thrust, e);  // exact: 600 + 600 * -0.33333334f and so on, in float
  }
}

TEST_F(BallScriptsTest, RealBouncesOnAFloorSoundFiveTimesFrom600) {
  Physics::gravity = Physics::kDefaultGravity;
  MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
  BallScripts* b = MakeBall({0, 2, 0});
  b->defaultDestroy = 1000;
  Steps(1);
  b->thrust = 600;
  Seconds(12);
  EXPECT_EQ(BallSounds(), 5);
  EXPECT_LT(b->thrust, 100.0f);
}

TEST_F(BallScriptsTest, WallAsFirstContactStopsAtOnceWithoutPushOrSoundAndGoesAfterPoint2s) {
  BallScripts* b = MakeBall({0, 0, 0});
  Ref<GameObject> root = b->transform()->parent()->gameObject();
  GameObject* deformObj = GameObject::Create("Deform", b->transform());
  auto* squash = deformObj->AddComponent<SquashStretch>();
  auto* deform = deformObj->AddComponent<BallDeform>();
  deform->squashObj = squash;
  b->isDeform = true;
  b->ballDeform = deform;
  Steps(1);
  b->InitPingPongPower(300);
  Rigidbody* rb = b->GetComponent<Rigidbody>();
  b->OnCollisionEnter(With(wall));
  EXPECT_EQ(b->ballState, BallState::Stop);
  EXPECT_EQ(squash->strength, deform->minNum);  // the squash still shows
  EXPECT_EQ(b->thrust, 300.0f);  // untouched: a wall is no bounce
  Steps(1);
  EXPECT_EQ(rb->velocity.y, 0.0f);
  EXPECT_EQ(BallSounds(), 0);
  Seconds(0.15);
  EXPECT_TRUE(root);
  Seconds(0.1);
  EXPECT_FALSE(root);
}

TEST_F(BallScriptsTest, RealWallContactEndsTheBall) {
  BallScripts* b = MakeBall({0, 0, 0});
  Ref<GameObject> root = b->transform()->parent()->gameObject();
  MakeBox("WallAhead", {0, 0, 3}, {4, 4, 0.5f}, "Wall");
  std::shared_ptr<Object> keep = b->shared_from_this();  // readable after removal
  Steps(1);
  b->thrust = 600;
  b->GetComponent<Rigidbody>()->velocity = {0, 0, 10};
  while (b->ballState != BallState::Stop && Engine::Get().time() < 1.0) Frames(1);
  EXPECT_EQ(b->ballState, BallState::Stop);
  EXPECT_EQ(BallSounds(), 0);
  EXPECT_TRUE(root);
  Seconds(0.25);
  EXPECT_FALSE(root);
}

TEST_F(BallScriptsTest, LifetimeEndsABallThatNeverSettles) {
  BallScripts* b = MakeBall({0, 0, 0});
  Ref<GameObject> root = b->transform()->parent()->gameObject();
  Ref<BallScripts> ref(b);
  const double start = Engine::Get().time();
  Frames(1);  // Start: the lifetime routine begins here
  const double started = Engine::Get().time();
  ASSERT_GT(started, start);
  Seconds(8.0 - 1.0 / 60 - 1e-6);
  Touch(b);  // still bouncing
  EXPECT_EQ(b->ballState, BallState::Jump);
  Frames(1);
  EXPECT_EQ(b->ballState, BallState::Stop);
  EXPECT_NEAR(Engine::Get().time() - started, 8.0, 1.0 / 60 + 1e-6);
  Seconds(0.15);
  EXPECT_TRUE(root);
  Seconds(0.1);
  EXPECT_FALSE(root);
  EXPECT_FALSE(ref);
}

TEST_F(BallScriptsTest, ClearSelfRemovesTheRootAfterTheDelayAndRemovalMeansStop) {
  BallScripts* b = MakeBall({0, 0, 0});
  GameObject* rootObj = b->transform()->parent()->gameObject();
  Ref<GameObject> root = rootObj;
  std::shared_ptr<Object> keep = rootObj->children()[0]->components().back();  // read the ball after it went
  auto* kept = static_cast<BallScripts*>(keep.get());
  Frames(1);
  b->ClearSelf(0.02f);
  EXPECT_EQ(b->ballState, BallState::Stop);
  Frames(2);
  EXPECT_FALSE(root);
  EXPECT_EQ(kept->ballState, BallState::Stop);

  // Destroyed by something else while still bouncing: Stop as well.
  BallScripts* other = MakeBall({0, 0, 0});
  std::shared_ptr<Object> keep2 = other->shared_from_this();
  Frames(1);
  EXPECT_EQ(other->ballState, BallState::Jump);
  Destroy(other->transform()->parent()->gameObject());
  Frames(1);
  EXPECT_EQ(static_cast<BallScripts*>(keep2.get())->ballState, BallState::Stop);
}

// --- the state machine, driven by direct contact calls -----------------------

TEST_F(BallScriptsTest, JumpTurnsToRollOnlyAfterSpaceContinueOfUnbrokenContact) {
  BallScripts* b = MakeBall({0, 0, 0});
  b->defaultDestroy = 1000;
  Frames(1);
  EXPECT_EQ(b->ballState, BallState::Jump);
  Touch(b);
  Seconds(0.5);
  Stay(b);
  EXPECT_EQ(b->ballState, BallState::Jump);  // too early
  Leave(b);
  Seconds(0.6);
  Stay(b);
  EXPECT_EQ(b->ballState, BallState::Jump);  // time is up but the ball left the ground
  Touch(b);                                  // a new entry restarts the wait
  Seconds(0.9);
  Stay(b);
  EXPECT_EQ(b->ballState, BallState::Jump);
  Seconds(0.15);
  Stay(b);
  EXPECT_EQ(b->ballState, BallState::Roll);
}

TEST_F(BallScriptsTest, StillnessSampleStopsABallAtRestAndRestartsAfterMovement) {
  BallScripts* b = MakeBall({0, 0, 0});
  Ref<GameObject> root = b->transform()->parent()->gameObject();
  b->defaultDestroy = 1000;
  b->spacePosDistance = 0.1f;
  Frames(1);
  b->ballState = BallState::Roll;
  b->isEnter = true;
  Stay(b);  // opens a sample of 1 s here
  Seconds(0.5);
  b->transform()->SetPosition({0.5f, 0, 0});
  Stay(b);
  EXPECT_EQ(b->ballState, BallState::Roll);  // the sample is still running
  Seconds(0.55);
  Stay(b);  // sample over, moved 0.5 > 0.1: no stop, sample dropped
  EXPECT_EQ(b->ballState, BallState::Roll);
  Stay(b);  // opens a new sample at the current position
  Seconds(0.5);
  Leave(b);  // lifted off: the sample stays open
  b->transform()->SetPosition({0.55f, 0, 0});
  Seconds(0.55);
  Stay(b);  // touching again after the sample's end, within 0.1 of its start
  EXPECT_EQ(b->ballState, BallState::Stop);
  Seconds(0.95);
  EXPECT_TRUE(root);
  Seconds(0.1);
  EXPECT_FALSE(root);
}

TEST_F(BallScriptsTest, StopIsFinalButContactsStillPushAndSound) {
  BallScripts* b = MakeBall({0, 0, 0});
  b->defaultDestroy = 1000;
  Frames(1);
  b->ClearSelf(5);
  b->thrust = 300;
  float dv = PushOfOneBounce(b);
  EXPECT_NEAR(dv, 300 * 0.02f, 1e-4f);
  EXPECT_EQ(BallSounds(), 1);
  Seconds(1.1);
  Stay(b);
  EXPECT_EQ(b->ballState, BallState::Stop);
}

TEST_F(BallScriptsTest, ClearedBeforeItsFirstFrameStaysStopped) {
  BallScripts* b = MakeBall({0, 0, 0});
  b->ClearSelf(0.5f);
  Frames(1);
  EXPECT_EQ(b->ballState, BallState::Stop);
}

TEST_F(BallScriptsTest, RealBallDroppedOnTheFloorRollsStopsAndGoesOneSecondLater) {
  Physics::gravity = Physics::kDefaultGravity;
  MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
  BallScripts* b = MakeBall({0, 1, 0});
  Ref<GameObject> root = b->transform()->parent()->gameObject();
  b->spacePosDistance = 0.05f;
  b->defaultDestroy = 1000;
  double rollAt = -1, stopAt = -1;
  for (int i = 0; i < 60 * 8 && root; ++i) {
    Frames(1);
    if (!root) break;
    if (rollAt < 0 && b->ballState == BallState::Roll) rollAt = Engine::Get().time();
    if (stopAt < 0 && b->ballState == BallState::Stop) stopAt = Engine::Get().time();
  }
  ASSERT_GT(rollAt, 0.9);  // at least spaceContinue after the first touch
  ASSERT_GE(stopAt - rollAt, 0.99);  // one full stillness sample
  EXPECT_FALSE(root);
  EXPECT_NEAR(Engine::Get().time() - stopAt, 1.0, 0.05);
}

TEST_F(BallScriptsTest, MoveTargetGlidesThereInMoveTargetTime) {
  BallScripts* b = MakeBall({0, 0, 0});
  b->GetComponent<Rigidbody>()->isKinematic = true;
  Frames(1);
  b->MoveTarget({1, 2, 3});
  Seconds(0.1);
  EXPECT_GT(Vector3::Distance(b->transform()->position(), {1, 2, 3}), 0.01f);
  Seconds(0.12);
  EXPECT_LT(Vector3::Distance(b->transform()->position(), {1, 2, 3}), 1e-4f);
}

}  // namespace
}  // namespace Arena::Testing
