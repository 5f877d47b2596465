// Rings count a ball at rest once each; the goal ball scores at its zones,
// passes through for delayTime and returns home; a wall sends it home.

#include "TargetsFixture.h"
#include "platform/physics/SphereCollider.h"
#include "targets/TargetBall.h"
#include "targets/TargetLoop.h"
#include "targets/TargetLoopControl.h"

namespace Arena::Testing {
namespace {

// Places trigger boxes and balls by hand and reads the outcome from the reports that the room in
// the base fixture collects, and from the counted log lines. The ring tests either let a ball come
// to rest under gravity or call the trigger callback directly, which makes the number of calls
// exact. The goal ball tests hang the ball under a home object, so a zero local position means it
// is home, and then send it at a zone or a wall.
class RingTest : public TargetsFixture {
 protected:
  TargetLoop* Ring(GameObject* group, const std::string& name, Vector3 pos, Vector3 size, int score) {
    // Without a group the ring becomes a root object, which is how the test of a missing scorer
    // gets one.
    GameObject* g = GameObject::Create(name, group ? group->transform() : nullptr);
    g->transform()->SetPosition(pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    auto* ring = g->AddComponent<TargetLoop>();
    ring->score = score;
    return ring;
  }
  GameObject* Group() {
    GameObject* g = GameObject::Create("Rings");
    g->AddComponent<TargetLoopControl>();
    return g;
  }
};

TEST_F(RingTest, TwoOverlappingRingsEachCountARestingBallOnceWithTheirOwnScore) {
  Physics::gravity = Physics::kDefaultGravity;
  MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* group = Group();
  TargetLoop* outer = Ring(group, "Outer", {0, 0.5f, 0}, {3, 1, 3}, 1);
  TargetLoop* inner = Ring(group, "Inner", {0, 0.5f, 0}, {1, 1, 1}, 3);
  BallScripts* ball = MakeBall({0, 0.6f, 0});
  ball->ballMaster = BallMaster::Ai;
  ball->spacePosDistance = 0.05f;
  // This reference turns false when the object is destroyed, so it can be tested after the ball is
  // gone, when a raw pointer would dangle.
  Ref<GameObject> root = ball->transform()->parent()->gameObject();
  Seconds(6);
  EXPECT_FALSE(root);  // it stopped and went
  ASSERT_EQ(room->reports.size(), 2u);
  int total = 0;
  for (auto& r : room->reports) {
    EXPECT_EQ(r.master, BallMaster::Ai);
    total += r.num;
  }
  // 1 + 3 makes 4 whichever ring reports first; with exactly two reports, this shows that each
  // ring gave its own score.
  EXPECT_EQ(total, 4);
  EXPECT_EQ(outer->targetList.size(), 1u);
  EXPECT_EQ(inner->targetList.size(), 1u);
  // If each ring logged only once there would be two lines, so more than two shows that the
  // callback kept running after the score.
  EXPECT_GT(Logged("球的状态：Stop"), 2);  // it stayed in Stop for many steps, counted once
  EXPECT_GT(Logged("球的状态：Jump"), 0);
}

TEST_F(RingTest, OnlyAStoppedBallCountsAndOnlyOnce) {
  GameObject* group = Group();
  // The ring sits 50 units above the ball, so physics never brings them together and only the
  // direct calls below reach the callback.
  TargetLoop* ring = Ring(group, "Ring", {0, 50, 0}, {1, 1, 1}, 2);
  BallScripts* ball = MakeBall({0, 0, 0});
  Collider* col = ball->GetComponent<Collider>();
  Frames(1);
  ring->OnTriggerStay(col);
  ball->ballState = BallState::Roll;
  ring->OnTriggerStay(col);
  EXPECT_TRUE(room->reports.empty());
  EXPECT_EQ(Logged("球的状态：Jump"), 1);
  EXPECT_EQ(Logged("球的状态：Roll"), 1);
  ball->ballState = BallState::Stop;
  // Five calls stand for five physics steps at rest; the ring remembers the ball after the first
  // and reports nothing more.
  for (int i = 0; i < 5; ++i) ring->OnTriggerStay(col);
  ASSERT_EQ(room->reports.size(), 1u);
  EXPECT_EQ(room->reports[0].num, 2);
  EXPECT_EQ(room->reports[0].master, BallMaster::Player);

  ball->gameObject()->tag = "Untagged";  // not a ball: nothing, not even the log line
  // The log count is cumulative, so it is taken beforehand and compared after the call.
  int logs = Logged("球的状态：Stop");
  ring->OnTriggerStay(col);
  EXPECT_EQ(Logged("球的状态：Stop"), logs);
}

TEST_F(RingTest, ARingWithoutGroupScorerLogsAndReportsNothing) {
  TargetLoop* ring = Ring(nullptr, "Lonely", {0, 50, 0}, {1, 1, 1}, 2);
  BallScripts* ball = MakeBall({0, 0, 0});
  Frames(1);
  // The missing scorer is reported at start-up, before a ball has touched the ring.
  EXPECT_EQ(Logged("未找到目标环的总体控制"), 1);
  ball->ballState = BallState::Stop;
  ring->OnTriggerStay(ball->GetComponent<Collider>());
  EXPECT_TRUE(room->reports.empty());
  // The ball is still entered in the ring's list although there is no scorer to report to.
  EXPECT_EQ(ring->targetList.size(), 1u);
}

class GoalBallTest : public TargetsFixture {
 protected:
  void SetUp() override {
    TargetsFixture::SetUp();
    GameObject* home = GameObject::Create("Home");
    home->transform()->SetPosition({0, 1, 0});
    GameObject* g = GameObject::Create("GoalBall", home->transform());
    col = g->AddComponent<SphereCollider>();
    rb = g->AddComponent<Rigidbody>();
    goal = g->AddComponent<TargetBall>();
    // The goal boxes are centred 6 units from home and 0.5 deep, so their near faces are 5.75
    // away.
    MakeBox("PlayerGoal", {0, 1, 6}, {6, 6, 0.5f}, "PlayerWin");
    MakeBox("AiGoal", {0, 1, -6}, {6, 6, 0.5f}, "AiWin");
    MakeBox("SideWall", {6, 1, 0}, {0.5f, 6, 6}, "Wall");
  }
  SphereCollider* col = nullptr;
  Rigidbody* rb = nullptr;
  TargetBall* goal = nullptr;
};

struct ZoneCase {
  const char* name;
  Vector3 velocity;
  BallMaster scorer;
};

class GoalZones : public GoalBallTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(GoalZones, ScoreOneForTheZonesOwnerThenPassThroughAndReturnHome) {
  const ZoneCase& c = GetParam();
  Frames(1);
  rb->velocity = c.velocity;
  // At a steady 8 units per second the near face is reached in about 0.72 s, so one second is
  // enough to score but ends well inside the 3 s pass-through.
  Seconds(1.0);
  ASSERT_EQ(room->reports.size(), 1u);
  EXPECT_EQ(room->reports[0].master, c.scorer);
  EXPECT_EQ(room->reports[0].num, 1);
  EXPECT_TRUE(col->isTrigger);  // passing through everything
  const double scoredAt = room->reports[0].time;
  // Stops 0.05 s before the pass-through ends. The 0.1 s step further down then crosses that
  // moment, so the trigger flag is seen on both sides of it.
  Seconds(scoredAt + 3.0 - Engine::Get().time() - 0.05);
  EXPECT_TRUE(col->isTrigger);
  Vector3 before = rb->velocity;
  // A ball at rest would make the distance limit below zero, which the strict comparison could
  // never meet.
  EXPECT_NE(before, Vector3::zero());
  Seconds(0.1);
  EXPECT_FALSE(col->isTrigger);
  // Home within a frame of the return (it keeps its speed: the routine leaves velocity alone).
  EXPECT_LT(goal->transform()->localPosition().magnitude(), before.magnitude() * 0.1f);
  EXPECT_EQ(room->reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Targets, GoalZones,
                         ::testing::Values(ZoneCase{"PlayerWin", {0, 0, 8}, BallMaster::Player},
                                           ZoneCase{"AiWin", {0, 0, -8}, BallMaster::Ai}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoalBallTest, AWallSendsItHomeAtOnceWithoutScore) {
  Frames(1);
  rb->velocity = {8, 0, 0};
  bool wasHome = false;
  for (int i = 0; i < 60 && !wasHome; ++i) {
    Frames(1);
    // Home right after the touch: the wall is 5.75 away, so nothing else brings it back near 0.
    if (goal->transform()->position().x > 3) continue;
    // The ball is also near home in its first frames, so only a position after 0.5 s counts. By
    // then it would have covered about 4 units at 8 per second, so being within 0.3 means it was
    // sent back.
    if (Engine::Get().time() > 0.5 && goal->transform()->localPosition().magnitude() < 0.3f) wasHome = true;
  }
  EXPECT_TRUE(wasHome);
  EXPECT_TRUE(room->reports.empty());
  // A return from the wall has no pass-through phase, so the ball must be solid straight away.
  EXPECT_FALSE(col->isTrigger);
}

}  // namespace
}  // namespace Arena::Testing
