// The computer rival: the timing of its throwing loop, targets in order with
// the measured-to-target-i quirk, distance-based upward power, the random
// forward spread in continuous-force mode, the turn-over test, the revive
// reset, the flinch, and its messages.

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/scene/Instantiate.h"
#include "throwing/Ai.h"
#include "ThrowFixture.h"

namespace Arena::Testing {
namespace {

// Runs a real Ai through simulated frames and checks when it throws, at what and how hard. Build
// wires an inactive rival to nodes for its balls, targets and hand, the test adds targets below
// targetsNode, and Start activates the rival. SetTarget(true) then opens the throwing loop, which
// runs while Frames or Seconds advance the clock. Results are read from the balls under ballsNode,
// the fields of ai and the log lines. The first throw comes one speed after the turn opens and the
// next ones two speeds apart, so with 0.5 they fall at 0.5 s and 1.5 s.
class AiFixture : public ThrowFixture {
 protected:
  // Leaves the rival inactive, so a test can still add targets or clear a reference before Start.
  // Anything the rival reads when it is activated must be set between the two calls.
  void Build(int balls = 3, float mass = 1.0f) {
    ballTemplate = MakeBallTemplate(mass);
    root = GameObject::Create("Rival");
    root->SetActive(false);
    ballsNode = GameObject::Create("AiBalls");
    targetsNode = GameObject::Create("AiTargets");
    hand = GameObject::Create("AiHand");
    hand->transform()->SetPosition({0, 1, 0});
    ai = root->AddComponent<Ai>();
    ai->characterObj = MakeCharacter("RivalCharacter", CharacterEnum::Ai);
    ai->parentPos = ballsNode->transform();
    ai->targetObj = targetsNode;
    ai->targetGroup = targetsNode;
    ai->ballObj = ballTemplate;
    ai->aiPos = hand;
    ai->fowardPower = 600.0f;
    ai->ballCount = balls;
  }
  // Activation comes first and one frame follows, so the rival is fully started before a test
  // opens the turn.
  void Start() {
    root->SetActive(true);
    Frames(1);
  }
  Animator* Anim() const { return ai->animator.get(); }
  // The newest ball is the last child of ballsNode; null means that none is there.
  GameObject* LastBall() const {
    const auto& kids = ballsNode->children();
    return kids.empty() ? nullptr : kids.back().get();
  }

  std::shared_ptr<GameObject> ballTemplate;
  GameObject* root = nullptr;
  GameObject* ballsNode = nullptr;
  GameObject* targetsNode = nullptr;
  GameObject* hand = nullptr;
  Ai* ai = nullptr;
};

TEST_F(AiFixture, FirstBallAfterSpeedThenOneEveryTwoSpeeds) {
  Build(3);
  ballTemplate->GetComponentInChildren<BallScripts>(true)->defaultDestroy = 100;  // keep every ball in view
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  Start();
  ai->speed = 2.0f;
  const double opened = Engine::Get().time();
  ai->SetTarget(true);
  EXPECT_TRUE(targetsNode->activeSelf());

  std::vector<double> made, launched;
  size_t seen = 0;
  // The third ball is due at 10 s, so the limit of 12 s leaves room for it and still ends the loop
  // if a throw is missing.
  while (Engine::Get().time() < opened + 12 && launched.size() < 3) {
    Frames(1);
    if (ballsNode->children().size() > seen) {
      seen = ballsNode->children().size();
      made.push_back(Engine::Get().time() - opened);
    }
    // The number of launches so far is also the index of the oldest ball not yet seen moving. This
    // holds because balls are appended in order and the long defaultDestroy keeps earlier ones in
    // the list.
    if (launched.size() < made.size()) {
      GameObject* b = ballsNode->children()[launched.size()].get();
      if (b->GetComponentInChildren<Rigidbody>()->velocity != Vector3::zero())
        launched.push_back(Engine::Get().time() - opened);
    }
  }
  ASSERT_EQ(made.size(), 3u);
  ASSERT_EQ(launched.size(), 3u);
  const double frame = 1.0 / 60;
  const double want[] = {2, 6, 10};
  for (int i = 0; i < 3; ++i) {
    // The clock is read once per frame, so a ball may be noticed up to one frame late: the first
    // between 2 s and about 2.017 s.
    EXPECT_GE(made[i], want[i] - 1e-6) << i;
    EXPECT_LT(made[i], want[i] + frame + 1e-6) << i;
    // Launched 0.02 s after it was made (the next physics step after the wait).
    EXPECT_GE(launched[i] - made[i], 0.02 - 1e-6) << i;
    EXPECT_LE(launched[i] - made[i], 0.02 + 3 * frame) << i;
  }
  EXPECT_EQ(ai->ballCount, 0);
  EXPECT_EQ(LastBall()->GetComponentInChildren<BallScripts>()->ballMaster, BallMaster::Ai);
  // The loop has ended: no more balls however long the turn stays open.
  Seconds(6);
  EXPECT_EQ(ballsNode->children().size(), 3u);
}

TEST_F(AiFixture, TargetsInOrderHiddenOneIsPassedButMeasured) {
  Build(2);
  Target* a = MakeTarget("A", {-2, 1, 6}, targetsNode->transform());
  Target* b = MakeTarget("B", {0, 1, 9}, targetsNode->transform());
  MakeTarget("C", {2, 1, 12}, targetsNode->transform());
  Start();
  ASSERT_EQ(ai->targets().size(), 3u);
  // A target is hidden through its parent object, not through the object that carries the Target
  // component.
  a->transform()->parent()->gameObject()->SetActive(false);  // A was caught
  ai->speed = 0.5f;
  ai->SetTarget(true);
  Seconds(0.6);

  // First throw: index 0 logged, A is hidden so the rival moves on to B; the
  // power comes from A's distance, the ball faces B.
  EXPECT_EQ(Logs(), (std::vector<std::string>{"目标下标：0"}));
  EXPECT_EQ(ai->targetIndex, 1);
  // A at (-2, 1, 6) is about 6.32 units from the hand, which gives a power near 569. Measuring to
  // B, 9 units away, would give 810, so the check tells the two apart.
  const float toA = Vector3::Distance(hand->transform()->position(), a->transform()->position());
  EXPECT_NEAR(ai->dropPower, toA * 90.0f, 1e-3f);
  GameObject* first = LastBall();
  ASSERT_NE(first, nullptr);
  const Vector3 facing = first->transform()->rotation() * Vector3::forward();
  const Vector3 toB = (b->transform()->position() - hand->transform()->position()).normalized();
  EXPECT_LT(Vector3::Angle(facing, toB), 0.01f);

  // Second throw: index 1, B is shown.
  lines.clear();
  // The first throw was at 0.5 s and the second is due at 1.5 s; this wait ends at 1.6 s, before a
  // third could come.
  Seconds(1.0);
  EXPECT_EQ(Logs(), (std::vector<std::string>{"目标下标：1", "当前目标为开启状态。"}));
  // A shown target does not move the index on; only the hidden A did that in the first throw.
  EXPECT_EQ(ai->targetIndex, 1);
  const float toBDist = Vector3::Distance(hand->transform()->position(), b->transform()->position());
  EXPECT_NEAR(ai->dropPower, toBDist * 90.0f, 1e-3f);
}

TEST_F(AiFixture, UpwardPowerAndBouncePushFromTheDistance) {
  Build(1);
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());  // 10 units from the hand
  Start();
  ai->speed = 0.1f;
  ai->SetTarget(true);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(ai->dropPower, 900.0f);
  BallScripts* ball = LastBall()->GetComponentInChildren<BallScripts>();
  // The ball gets half of the upward power as its bounce push: 10 units x 90 = 900, and half of
  // that is 450.
  EXPECT_FLOAT_EQ(ball->thrust, 450.0f);
  // Continuous-force mode: the upward push is divided by the mass over one step.
  const Vector3 v = LocalVelocity(LastBall());
  EXPECT_NEAR(v.y, 900.0f * 0.02f, 1e-3f);
}

// The forward push is fowardPower plus a whole number r from -300 to 299, so 600 gives 300 to 899.
// A mass of 2 makes sure that the division by mass is part of what is measured.
TEST_F(AiFixture, ForwardPushSpreadsOverThreeHundredToEightNinetyNine) {
  const float mass = 2.0f;
  Build(200, mass);
  ballTemplate->GetComponentInChildren<BallScripts>(true)->defaultDestroy = 1000;  // keep every ball in view
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  Start();
  ai->speed = 0.05f;
  ai->SetTarget(true);
  std::vector<float> pushes;
  std::vector<bool> measured;
  // Throws 0.1 s apart need about 20 s, or some 1200 frames, for 200 balls. The limit of 4000
  // leaves slack and keeps a stalled loop from hanging the test.
  for (int f = 0; f < 4000 && pushes.size() < 200; ++f) {
    Frames(1);
    const auto& kids = ballsNode->children();
    // Growing the list keeps the flags already set and adds false for new balls, so each ball is
    // measured once, in the first frame it is seen moving.
    measured.resize(kids.size(), false);
    for (size_t i = 0; i < kids.size(); ++i) {
      if (measured[i]) continue;
      Rigidbody* rb = kids[i]->GetComponentInChildren<Rigidbody>();
      if (rb->velocity == Vector3::zero()) continue;
      measured[i] = true;
      // For example, a forward speed of 6 with mass 2 means a push of 6 x 2 / 0.02 = 600.
      pushes.push_back(LocalVelocity(kids[i].get()).z * mass / 0.02f);  // F = dv x m / dt
    }
  }
  ASSERT_EQ(pushes.size(), 200u);
  const auto [lo, hi] = std::minmax_element(pushes.begin(), pushes.end());
  EXPECT_GE(*lo, 300.0f - 0.05f);
  EXPECT_LE(*hi, 899.0f + 0.05f);
  // The spread really is drawn: both ends are reached closely in 200 throws.
  EXPECT_LT(*lo, 340.0f);
  // If the whole numbers are equally likely, 200 throws miss either end with a chance of roughly
  // one in a million.
  EXPECT_GT(*hi, 860.0f);
  for (float p : pushes) EXPECT_NEAR(p - 600.0f, std::round(p - 600.0f), 0.05f) << "r is a whole number";
}

TEST_F(AiFixture, ReturnStateCases) {
  Build(0);
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  Start();
  EXPECT_TRUE(ai->ReturnState()) << "no ball and none thrown: nothing to wait for";

  // The count is raised after Start, which also shows that an unthrown ball keeps the turn open
  // before any throwing begins.
  ai->ballCount = 1;
  ai->speed = 0.1f;
  EXPECT_FALSE(ai->ReturnState()) << "a ball left";
  ai->SetTarget(true);
  Seconds(0.3);
  ASSERT_EQ(ai->ballCount, 0);
  BallScripts* ball = ai->ballScripts.get();
  ASSERT_NE(ball, nullptr);
  EXPECT_FALSE(ai->ReturnState()) << "the last ball is flying";
  ball->ballState = BallState::Roll;
  EXPECT_FALSE(ai->ReturnState()) << "the last ball is rolling";
  ball->ballState = BallState::Stop;
  EXPECT_TRUE(ai->ReturnState());
  // Back to Jump first, so that the Stop set above cannot be what makes the next check true.
  ball->ballState = BallState::Jump;
  Destroy(LastBall());
  Frames(1);
  EXPECT_TRUE(ai->ReturnState()) << "a removed ball counts as stopped";
}

TEST_F(AiFixture, ResetShowsEveryTargetAndTakesTheBalls) {
  Build(3);
  Target* a = MakeTarget("A", {-1, 1, 10}, targetsNode->transform());
  Target* b = MakeTarget("B", {1, 1, 10}, targetsNode->transform());
  Start();
  a->transform()->parent()->gameObject()->SetActive(false);
  b->transform()->parent()->gameObject()->SetActive(false);
  // An index beyond the two targets is used as a marker: a reset that rewound or clamped it would
  // show.
  ai->targetIndex = 5;
  ai->ResetAi();
  EXPECT_EQ(ai->ballCount, 0);
  EXPECT_TRUE(a->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(b->transform()->parent()->gameObject()->activeSelf());
  EXPECT_EQ(ai->targetIndex, 5) << "the rival goes on with the target it had reached";
}

// With no targets the reset leaves early enough that even the ball count keeps its value.
TEST_F(AiFixture, ResetWithoutTargetsChangesNothing) {
  Build(3);
  Start();
  ai->ResetAi();
  EXPECT_EQ(ai->ballCount, 3);
}

TEST_F(AiFixture, ResetEndsARunningLoopAtItsNextCheck) {
  Build(5);
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  Start();
  ai->speed = 0.5f;
  ai->SetTarget(true);
  Seconds(0.6);
  ASSERT_EQ(ballsNode->children().size(), 1u);
  ai->ResetAi();
  // Three more throws would fall into this wait, at 1.5 s, 2.5 s and 3.5 s, had the loop gone on.
  Seconds(3);
  EXPECT_EQ(ballsNode->children().size(), 1u);
}

TEST_F(AiFixture, DisabledRivalStopsThrowing) {
  Build(5);
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  Start();
  ai->speed = 0.5f;
  ai->SetTarget(true);
  Seconds(0.6);
  ai->SetEnabled(false);
  Seconds(3);
  EXPECT_EQ(ballsNode->children().size(), 1u);
  // Unlike a reset, disabling keeps the balls that are left: 5 minus the one thrown.
  EXPECT_EQ(ai->ballCount, 4);
}

TEST_F(AiFixture, FlinchesOnlyAtThePlayersBalls) {
  Build(1);
  Start();
  struct Row {
    BallMaster owner;
    const char* tag;
    bool flinch;
  } rows[] = {{BallMaster::Player, "Ball", true}, {BallMaster::Ai, "Ball", false}, {BallMaster::Player, "Untagged", false}};
  for (const Row& r : rows) {
    GameObject* copy = Instantiate(ballTemplate.get());
    GameObject* body = copy->transform()->GetChild(0)->gameObject();
    body->tag = r.tag;
    body->GetComponent<BallScripts>()->ballMaster = r.owner;
    // The trigger is called directly, so the result depends on tag and owner alone and not on a
    // physics contact.
    ai->OnTriggerEnter(body->GetComponent<Collider>());
    EXPECT_EQ(Anim()->GetBool("isBruise"), r.flinch) << r.tag << " " << static_cast<int>(r.owner);
    Seconds(0.3);  // the pulse ends
    EXPECT_FALSE(Anim()->GetBool("isBruise"));
  }
}

TEST_F(AiFixture, WithoutAnimatorEveryCycleReportsAndNothingIsThrown) {
  Build(2);
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  ai->characterObj = nullptr;
  Start();
  EXPECT_EQ(Logged("请拖入自身动画。"), 1);
  ai->speed = 0.5f;
  ai->SetTarget(true);
  // A failed check starts the next pulse at once, without the second wait that follows a throw.
  // Pulses fall at 0, 0.5, 1.0 and 1.5 s, and checks at the last three of these.
  Seconds(1.6);  // three checks, four pulses
  EXPECT_EQ(Logged("播放动画不正确"), 3);
  EXPECT_EQ(Logged("动画未赋值"), 4);
  EXPECT_EQ(ballsNode->children().size(), 0u);
  // A cycle that fails its check uses up no ball.
  EXPECT_EQ(ai->ballCount, 2);
}

TEST_F(AiFixture, CastThatDoesNotShowIsRetried) {
  Build(1);
  MakeTarget("A", {0, 1, 10}, targetsNode->transform());
  Start();
  ai->speed = 0.5f;
  ai->SetTarget(true);
  // The animator leaves the cast after the pulse, before the check: the
  // throw is retried with a new pulse.
  Seconds(0.25);
  Anim()->Play("Idle");
  Seconds(0.3);
  EXPECT_EQ(Logged("播放动画不正确"), 1);
  EXPECT_EQ(ai->ballCount, 1);
  // The retry began at 0.5 s and is checked at 1.0 s; this wait ends at 1.15 s.
  Seconds(0.6);
  EXPECT_EQ(ai->ballCount, 0);
}

TEST_F(AiFixture, MissingReferences) {
  Build(1);
  ai->aiPos = nullptr;
  Start();
  EXPECT_EQ(Logged("请拖入Ai发射子弹的位置。"), 1);
  ai->speed = 0.2f;
  ai->SetTarget(true);
  Seconds(1);
  EXPECT_EQ(ballsNode->children().size(), 0u) << "without a throwing position nothing is thrown";

  ai->targetObj = nullptr;
  ai->SetTarget(true);
  EXPECT_EQ(Logged("请拖入需要显示的目标组。"), 1);
}

TEST_F(AiFixture, WithoutTargetsTheBallLeavesAlongTheHand) {
  Build(1);
  hand->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  Start();
  ai->speed = 0.1f;
  ai->SetTarget(true);
  Seconds(0.4);
  ASSERT_NE(LastBall(), nullptr);
  EXPECT_EQ(ai->ballCount, 0);
  const Vector3 v = LastBall()->GetComponentInChildren<Rigidbody>()->velocity;
  // The weakest push of 300 on mass 1 gives 300 x 0.02 = 6, so 5 is passed whatever number is
  // drawn.
  EXPECT_GT(v.x, 5.0f);
  // Without a target there is no distance to derive an upward power from, so the ball leaves
  // level.
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_EQ(Logs(), std::vector<std::string>{}) << "no target to log";
}

}  // namespace
}  // namespace Arena::Testing
