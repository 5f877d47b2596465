// Whole throws under gravity at a catching target: a scripted drag worked out
// for a known target is caught, a drag far too strong or too weak is not;
// the autoplayer plays the player's side through the same pointer, only in
// its turn, the same way for the same seed, and its skill shows in its hit rate.

#include <cmath>
#include <cstdio>

#include "PlayerFixture.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Prefabs.h"
#include "targets/TargetScripts.h"
#include "throwing/AutoThrow.h"

namespace Arena::Testing {
namespace {

// Asks the player every frame, in the update phase, whether its turn is over,
// the way the room does.
class TurnProbe : public Behaviour {
 public:
  Ref<Player> player;
  int overFrames = 0;
  void Update() override {
    if (player && player->ballCount == 0 && player->ballScripts && player->ReturnState()) ++overFrames;
  }
};

class ScoreFixture : public PlayerFixture {
 protected:
  /// A match-like room: gravity, a floor well below the targets, the player
  /// scaled so a comfortable drag throws as far as the targets.
  void BuildRoom(int balls) {
    Physics::gravity = {0, -20, 0};
    Build(balls);
    player->maxPower = 1000;
    player->fowardPower = 500;
    // Bounces push nothing, so a miss rolls away under the targets.
    ballTemplate->GetComponentInChildren<BallScripts>(true)->isJ = false;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -3.5f, 10});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 60};
  }
  /// A catching target: a visible parent, a child with the capsule trigger and the centre.
  TargetScripts* MakeCatcher(const std::string& name, Vector3 pos) {
    GameObject* parent = GameObject::Create(name, targetsNode->transform());
    parent->transform()->SetPosition(pos);
    GameObject* trigger = GameObject::Create(name + "Trigger", parent->transform());
    auto* capsule = trigger->AddComponent<CapsuleCollider>();
    capsule->radius = 0.6f;
    capsule->height = 1.2f;
    capsule->isTrigger = true;
    GameObject* centre = GameObject::Create("Centre", trigger->transform());
    auto* t = trigger->AddComponent<TargetScripts>();
    t->centre = centre->transform();
    return t;
  }
  bool Shown(Target* t) const { return t->transform()->parent()->gameObject()->activeSelf(); }
};

struct ScriptCase {
  const char* name;
  float powerFactor;  // of the ideal power
  bool caught;
};
const ScriptCase kScript[] = {{"Ideal", 1.0f, true}, {"FarTooStrong", 1.5f, false}, {"FarTooWeak", 0.6f, false}};

class ScriptedDrag : public ScoreFixture, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptedDrag, ReachesTheTargetItWasWorkedOutFor) {
  BuildRoom(1);
  TargetScripts* target = MakeCatcher("A", {1.0f, 0.5f, 8});
  Start();
  Frames(1);

  // The drag: from the bottom middle straight at the target's screen point,
  // 18 frames (0.3 s) long, as long as the wanted power needs.
  const Vector3 s = camera->WorldToScreenPoint(target->transform()->position());
  const Vector2 from{270, 150};
  const Vector2 dir = Vector2{s.x - from.x, s.y - from.y}.normalized();
  const float power = AutoThrow::IdealPower(*player, target->transform()->position()) * GetParam().powerFactor;
  ASSERT_GT(power, 0.0f);
  const float seconds = 0.3f;
  const Vector2 to = from + dir * (power * 960.0f * seconds / player->maxPower);

  // Half a frame past frame boundaries, so each command fires in a known frame.
  const double t0 = Engine::Get().time() + 0.5 / 60;
  char script[256];
  std::snprintf(script, sizeof script, "at %.6f press %.3f %.3f\nat %.6f drag %.3f %.3f over 0.2\nat %.6f release %.3f %.3f\n",
                t0, from.x, from.y, t0 + 2.0 / 60, to.x, to.y, t0 + 18.0 / 60, to.x, to.y);
  ASSERT_TRUE(InputScript::LoadFromString(script));
  TurnProbe* probe = GameObject::Create("Room")->AddComponent<TurnProbe>();
  probe->player = player;
  Seconds(3);

  EXPECT_EQ(player->ballCount, 0);
  EXPECT_NEAR(player->dropPower, power, 1e-3f * power);
  EXPECT_EQ(Logged("加分"), GetParam().caught ? 1 : 0);
  EXPECT_EQ(Shown(target), !GetParam().caught);
  if (GetParam().caught) {
    // The caught ball is in Stop for the update phase of the frame it is
    // taken in, and gone after it: a room sees the turn end exactly once.
    EXPECT_EQ(probe->overFrames, 1);
    EXPECT_EQ(player->ballScripts, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Catch, ScriptedDrag, ::testing::ValuesIn(kScript),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreFixture, AutoplayThrowsEveryBallOfItsTurnAndCatches) {
  Runtime::SetAutoplay(true);
  Runtime::SetAutoplaySkill(1.0f);
  Random::InitState(11);
  BuildRoom(3);
  TargetScripts* targets[] = {MakeCatcher("A", {-1.5f, 0.5f, 7}), MakeCatcher("B", {0.5f, 1.0f, 9}),
                              MakeCatcher("C", {2.0f, 0.0f, 11})};
  Start();
  AutoThrow* bot = root->GetComponent<AutoThrow>();
  ASSERT_NE(bot, nullptr);
  EXPECT_FLOAT_EQ(bot->skill, 1.0f);
  Seconds(12);
  EXPECT_EQ(player->ballCount, 0);
  EXPECT_EQ(bot->gestures(), 3);
  EXPECT_EQ(Logged("加分"), 3) << "a steady hand catches every target";
  for (TargetScripts* t : targets) EXPECT_FALSE(Shown(t));
  EXPECT_EQ(Hints("Rival Turn"), 0) << "no throw is tried without a ball";
}

TEST_F(ScoreFixture, ShippedBallAndCatchingTargetTemplates) {
  Runtime::SetAutoplay(true);
  Runtime::SetAutoplaySkill(1.0f);
  Random::InitState(2);
  BuildRoom(2);
  GameObject* ball = Prefabs::Get("Ball");
  GameObject* catcher = Prefabs::Get("TargetCatch");
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(catcher, nullptr);
  player->ballObj = ball;
  GameObject* a = Instantiate(catcher, targetsNode->transform());
  a->transform()->SetPosition({-1, 0, 7});
  GameObject* b = Instantiate(catcher, targetsNode->transform());
  b->transform()->SetPosition({1.5f, 0.5f, 10});
  Start();
  ASSERT_EQ(player->targets().size(), 2u);
  Seconds(10);
  EXPECT_EQ(player->ballCount, 0);
  EXPECT_EQ(Logged("加分"), 2);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

TEST_F(ScoreFixture, AutoplayWaitsForItsTurn) {
  Runtime::SetAutoplay(true);
  BuildRoom(3);
  MakeCatcher("A", {0, 0.5f, 8});
  Start();
  player->SetTarget(false);  // the rival's turn
  Seconds(5);
  EXPECT_EQ(player->ballCount, 3);
  player->SetTarget(true);
  Seconds(5);
  EXPECT_LT(player->ballCount, 3);
  player->ballCount = 0;
  const int gestures = root->GetComponent<AutoThrow>()->gestures();
  Seconds(5);
  EXPECT_EQ(root->GetComponent<AutoThrow>()->gestures(), gestures);
  EXPECT_EQ(Hints("Rival Turn"), 0);
}

// The match ends (the scene goes, or the player is put away) in the middle
// of a drag: the gesture is let go. A pointer left held would keep every
// later thrower from seeing a press, so the next match would get no throw.
TEST_F(ScoreFixture, AutoplayLetsGoOfADragWhenItsPlayerGoes) {
  Runtime::SetAutoplay(true);
  BuildRoom(5);
  MakeCatcher("A", {0, 0.5f, 8});
  Start();
  auto pressWithin5s = [&] {
    for (int i = 0; i < 300 && !Input::GetMouseButton(0); ++i) Frames(1);
    Frames(2);  // into the drag
    return Input::GetMouseButton(0);
  };
  ASSERT_TRUE(pressWithin5s());
  root->SetActive(false);
  Frames(2);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "put away mid-drag";
  // Back in play it throws again (it used to wait, forever, for the held
  // pointer to be let go).
  root->SetActive(true);
  const int left = player->ballCount;
  Seconds(4);
  EXPECT_LT(player->ballCount, left);
  ASSERT_TRUE(pressWithin5s());
  Destroy(root);
  Frames(2);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "destroyed mid-drag, as with its scene";
}

TEST_F(ScoreFixture, NoAutoplayerWithoutTheFlag) {
  BuildRoom(3);
  Start();
  EXPECT_EQ(root->GetComponent<AutoThrow>(), nullptr);
  Seconds(4);
  EXPECT_EQ(player->ballCount, 3);
}

class AutoplaySeed : public ScoreFixture {
 public:
  /// Powers of one autoplayed turn for a seed.
  std::vector<float> Turn(uint32_t seed) {
    Runtime::SetAutoplay(true);
    Random::InitState(seed);
    BuildRoom(4);
    MakeCatcher("A", {0, 0.5f, 8});
    Start();
    std::vector<float> powers;
    int left = player->ballCount;
    for (int i = 0; i < 600 && player->ballCount > 0; ++i) {
      Frames(1);
      if (player->ballCount != left) left = player->ballCount, powers.push_back(player->dropPower);
    }
    return powers;
  }
};

TEST_F(AutoplaySeed, SameSeedSameThrows) {
  const std::vector<float> a = Turn(5);
  TearDown();
  SetUp();
  const std::vector<float> b = Turn(5);
  TearDown();
  SetUp();
  const std::vector<float> c = Turn(6);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// The hit rate by skill on targets at three distances; the figures are
// printed for balance work.
class SkillSweep : public ScoreFixture {
 public:
  float HitRate(float skill, int throws) {
    lines.clear();
    Runtime::SetAutoplay(true);
    Runtime::SetAutoplaySkill(skill);
    Random::InitState(3);
    BuildRoom(0);
    Target* targets[] = {MakeCatcher("Near", {-1.0f, 0.5f, 6}), MakeCatcher("Mid", {1.0f, 1.0f, 9}),
                         MakeCatcher("Far", {0.0f, 0.0f, 12})};
    Start();
    // One ball per turn at one shown target, in turn; each ball is given
    // time to land, be caught or roll away, then cleared.
    for (int i = 0; i < throws; ++i) {
      for (int k = 0; k < 3; ++k) targets[k]->transform()->parent()->gameObject()->SetActive(k == i % 3);
      player->ballCount = 1;
      for (int f = 0; f < 300 && player->ballCount > 0; ++f) Frames(1);
      Seconds(2.5);
      for (auto& b : ballsNode->children()) Destroy(b.get());
      Frames(1);
    }
    return static_cast<float>(Logged("加分")) / throws;
  }
};

TEST_F(SkillSweep, SteadierHandsHitMore) {
  const int throws = 30;
  const float skills[] = {0.2f, 0.5f, AutoThrow::kDefaultSkill, 0.85f, 1.0f};
  float rate[5];
  for (int i = 0; i < 5; ++i) {
    if (i) TearDown(), SetUp();
    rate[i] = HitRate(skills[i], throws);
    std::printf("autoplay skill %.2f: %.0f%% of %d throws caught\n", skills[i], rate[i] * 100, throws);
  }
  EXPECT_GE(rate[4], 0.9f);
  EXPECT_LT(rate[0], rate[2]);
  EXPECT_LT(rate[2], rate[4]);
}

}  // namespace
}  // namespace Arena::Testing
