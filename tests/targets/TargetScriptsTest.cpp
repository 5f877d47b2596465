// The catching target: pull, two pulses, the score in the games numbered 1
// and 4, the ball's removal, and the order the room's turn check relies on.

#include "TargetsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "targets/TargetScripts.h"

namespace Arena::Testing {
namespace {

/// Notes when a ball entered the target's trigger (the target sees the same call).
struct EntryClock : Behaviour {
  // Engine times of entry, so that the tests can measure the pulses from the catch itself and not
  // from the throw.
  std::vector<double> entries;
  void OnTriggerEnter(Collider* c) override {
    if (c->CompareTag("Ball")) entries.push_back(Engine::Get().time());
  }
};

// Sets up a target under a parent object, with a trigger capsule and a centre point. The catch
// acts on different objects: the ball is drawn to the centre, the parent is scaled and finally
// hidden, and the capsule is switched off and on again. The tests therefore check each of them
// separately, and take scores from the room in the base fixture.
class TargetScriptsTest : public TargetsFixture {
 protected:
  void SetUp() override {
    TargetsFixture::SetUp();
    parent = GameObject::Create("TargetRoot");
    parent->transform()->SetPosition({0, 0, 5});
    GameObject* t = GameObject::Create("Target", parent->transform());
    capsule = t->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.6f;
    clock = t->AddComponent<EntryClock>();
    target = t->AddComponent<TargetScripts>();
    centre = GameObject::Create("Centre", t->transform());
    // The centre lies 0.3 above the line the balls fly along, so a ball that merely passes
    // straight through never comes within the 0.05 that the pull test requires.
    centre->transform()->SetPosition({0, 0.3f, 5});
    target->centre = centre->transform();
  }
  /// A ball flying along z toward the target at speed.
  BallScripts* Throw(BallMaster master, float z, float speed) {
    // The ball flies along the z axis at height 0, straight at the target at z = 5.
    BallScripts* b = MakeBall({0, 0, z});
    b->ballMaster = master;
    b->GetComponent<Rigidbody>()->velocity = {0, 0, speed};
    return b;
  }
  GameObject* parent = nullptr;
  GameObject* centre = nullptr;
  CapsuleCollider* capsule = nullptr;
  EntryClock* clock = nullptr;
  TargetScripts* target = nullptr;
};

struct SceneCase {
  const char* scene;
  BallMaster master;
  bool scores;
};

class CatchInScene : public TargetScriptsTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(CatchInScene, ScoresOneExactlyTwoPulsesAfterEntryOnlyInGames1And4) {
  const SceneCase& c = GetParam();
  NameScene(c.scene);
  BallScripts* ball = Throw(c.master, 3, 6);
  // Both references are taken while the ball exists and read false once their object is destroyed,
  // which lets the test tell the ball's removal from that of its root.
  Ref<GameObject> ballObject = ball->gameObject();
  Ref<GameObject> ballRoot = ball->transform()->parent()->gameObject();
  Seconds(1.0);
  // This stops the test before entries[0] is read from an empty list, and rules out a second
  // entry.
  ASSERT_EQ(clock->entries.size(), 1u);
  EXPECT_EQ(Logged("加分"), 1);
  EXPECT_FALSE(ballObject);                // the ball went at the end of the completion frame
  EXPECT_TRUE(ballRoot);                   // only the entering object is removed
  EXPECT_FALSE(parent->activeSelf());      // the target is gone
  EXPECT_TRUE(capsule->enabled());         // ready again for when it is shown
  EXPECT_EQ(parent->transform()->localScale(), Vector3::one());
  // The catch, its log line and the ball's removal are the same in every scene; only the report
  // depends on the scene's number.
  if (!c.scores) {
    EXPECT_TRUE(room->reports.empty()) << c.scene;
    return;
  }
  ASSERT_EQ(room->reports.size(), 1u) << c.scene;
  EXPECT_EQ(room->reports[0].master, c.master);
  EXPECT_EQ(room->reports[0].num, 1);
  // 2 x destroyTime after the entry; tweens step per frame, so within one frame.
  double after = room->reports[0].time - clock->entries[0];
  // Two pulses of 0.15 s make 0.3 s. The completion falls on a frame boundary, so it may come up
  // to 1/60 s later, at about 0.317 s; the 1e-6 absorbs rounding.
  EXPECT_GE(after, 0.3 - 1e-6);
  EXPECT_LE(after, 0.3 + 1.0 / 60 + 1e-6);
}

// The digits of a scene name are read as one number: PvP4 gives 4 and scores, Game14 gives 14 and
// doesn't, and Main has no digits and gives 0.
INSTANTIATE_TEST_SUITE_P(Targets, CatchInScene,
                         ::testing::Values(SceneCase{"Game1", BallMaster::Player, true},
                                           SceneCase{"Game1", BallMaster::Ai, true},
                                           SceneCase{"PvP4", BallMaster::Ai, true},
                                           SceneCase{"Game2", BallMaster::Player, false},
                                           SceneCase{"Game3", BallMaster::Ai, false},
                                           SceneCase{"Game14", BallMaster::Player, false},
                                           SceneCase{"Main", BallMaster::Player, false}),
                         [](const auto& info) {
                           // Game1 appears twice, and parameterised test names must be unique, so
                           // the thrower is added to the scene name.
                           return std::string(info.param.scene) + (info.param.master == BallMaster::Ai ? "Ai" : "Player");
                         });

TEST_F(TargetScriptsTest, PullsTheBallIntoTheCentreAndPulsesTheParent) {
  NameScene("Game1");
  BallScripts* ball = Throw(BallMaster::Player, 3, 6);
  float largest = 1;
  bool reachedCentre = false;
  // The loop ends at the first report, or after 50 frames, about 0.83 s, so a catch that never
  // completes can't hang the test.
  for (int i = 0; i < 50 && room->reports.empty(); ++i) {
    Frames(1);
    largest = std::max(largest, parent->transform()->localScale().x);
    // Only positions less than 0.25 s after entry count, so the pull has to finish before the
    // pulses end at 0.3 s. The ball object is checked first, before its position is read.
    if (!clock->entries.empty() && Engine::Get().time() - clock->entries[0] < 0.25 && ball->gameObject() &&
        Vector3::Distance(ball->transform()->position(), centre->transform()->position()) < 0.05f)
      reachedCentre = true;
  }
  EXPECT_TRUE(reachedCentre);
  EXPECT_NEAR(largest, 1.2f, 1e-3f);
  // Once the score is reported, the target must be unable to catch again, through a disabled
  // capsule, a hidden parent or both.
  EXPECT_FALSE(capsule->enabled() && parent->activeSelf());
}

TEST_F(TargetScriptsTest, TheRoomsUpdateInTheCompletionFrameSeesTheBallAliveAndStopped) {
  NameScene("Game1");
  BallScripts* ball = Throw(BallMaster::Player, 3, 6);
  // From here on the room notes in each of its updates whether this ball is alive and which state
  // it is in.
  room->watched = ball;
  Seconds(1.0);
  ASSERT_EQ(room->reports.size(), 1u);
  const long long scored = room->reports[0].frame;
  bool checkedInThatFrame = false, goneNext = false;
  for (auto& s : room->seen) {
    // Before the scoring frame the ball must still count as moving, or a turn check could take the
    // throw as finished too early.
    if (s.frame < scored) {
      EXPECT_TRUE(s.alive && s.state != BallState::Stop) << "frame " << s.frame;
    }
    if (s.frame == scored) {
      checkedInThatFrame = true;
      EXPECT_TRUE(s.alive);  // removal waits for the end of the frame
      EXPECT_EQ(s.state, BallState::Stop);  // the completion ran in the tweens phase, before Update
    }
    if (s.frame == scored + 1) goneNext = !s.alive;
  }
  // Without these flags the loop would also pass if the room had recorded nothing for the two
  // frames that matter.
  EXPECT_TRUE(checkedInThatFrame);
  EXPECT_TRUE(goneNext);
}

TEST_F(TargetScriptsTest, ASecondBallDuringThePulseIsNotCaught) {
  NameScene("Game4");
  BallScripts* first = Throw(BallMaster::Player, 3, 6);
  // Leaving out the balls' radius, the first reaches the capsule's edge at z = 4.4 after 1.4 / 6,
  // about 0.23 s, and this one after 5.4 / 12, or 0.45 s. That is inside the first ball's 0.3 s of
  // pulses.
  BallScripts* second = Throw(BallMaster::Ai, -1, 12);  // arrives while the first pulses, flies on
  Ref<GameObject> secondObj = second->gameObject();
  (void)first;
  Seconds(1.5);
  ASSERT_EQ(room->reports.size(), 1u);
  EXPECT_EQ(room->reports[0].master, BallMaster::Player);
  EXPECT_EQ(Logged("加分"), 1);
  ASSERT_TRUE(secondObj);
  EXPECT_EQ(second->ballState, BallState::Jump);
  EXPECT_GT(second->transform()->position().z, 6.0f);  // passed through
}

TEST_F(TargetScriptsTest, WithoutCentreItLogsAndNeverCatches) {
  // The centre is cleared before the first frame, so the target finds it missing from the start.
  target->centre = nullptr;
  NameScene("Game1");
  Throw(BallMaster::Player, 3, 6);
  Seconds(1.0);
  EXPECT_EQ(Logged("请拖入目标的中心点，方便小球移动。"), 1);
  EXPECT_TRUE(room->reports.empty());
  EXPECT_TRUE(parent->activeSelf());
}

TEST_F(TargetScriptsTest, AnUntaggedObjectIsIgnored) {
  NameScene("Game1");
  BallScripts* b = Throw(BallMaster::Player, 3, 6);
  // The tag is changed before the first frame, so the ball is already untagged when it reaches the
  // capsule.
  b->gameObject()->tag = "Untagged";
  Seconds(1.0);
  EXPECT_TRUE(room->reports.empty());
  EXPECT_TRUE(parent->activeSelf());
}

TEST(TargetScriptsStrToInt, ReadsTheDigitsOfAName) {
  EXPECT_EQ(TargetScripts::StrToInt("Game1"), 1);
  EXPECT_EQ(TargetScripts::StrToInt("G4ame"), 4);
  EXPECT_EQ(TargetScripts::StrToInt("Main"), 0);
  // Digits are joined across other characters, so 1 and 4 become 14, not two numbers or the first
  // one alone.
  EXPECT_EQ(TargetScripts::StrToInt("1a4"), 14);
}

}  // namespace
}  // namespace Arena::Testing
