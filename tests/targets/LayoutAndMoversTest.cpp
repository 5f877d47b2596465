// The layout selector's choice, the obstacle's endless back-and-forth path,
// the breathing targets and the spinner.

#include "match/GameManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "progress/GameData.h"
#include "support/EngineFixture.h"
#include "targets/BarrierObj.h"
#include "targets/Rotate.h"
#include "targets/TargetGroup.h"
#include "targets/TargetSelect.h"

namespace Arena::Testing {
namespace {

// Builds small scenes in code or JSON, advances the test engine and compares transforms with
// values worked out from elapsed time. The layout cases fill the global level table and progress
// values first and load the scene afterwards, because the selector reads them while the scene is
// being created. The mover tests set up their components, let a frame pass for start-up, and then
// measure from the engine clock, with tolerances of a few frames at most.
struct LayoutCase {
  const char* name;
  std::vector<int> childLevels;  // one per level row
  int arrangements;
  int level, isQualifier, qualifierLevel;
  int shown;
};

class LayoutChoice : public EngineFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // These values are global and outlive the test, so a row or level left behind would change the
  // layout chosen in later tests.
  void TearDown() override {
    GameData::Level = 0;
    GameData::IsQualifier = 0;
    GameData::QualifierLevel = 0;
    GameManager::instance.ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_P(LayoutChoice, ShowsTheRowsArrangementAndHidesTheOthersAtCreation) {
  const LayoutCase& c = GetParam();
  GameManager::instance.ResetForTests();
  // Only the second value, the child level, varies between rows.
  for (int cl : c.childLevels) GameManager::instance->levels.push_back(LevelConfig{"Game1", cl, 3, 3});
  GameData::Level = c.level;
  GameData::IsQualifier = c.isQualifier;
  GameData::QualifierLevel = c.qualifierLevel;
  nlohmann::json layouts = nlohmann::json::array(), refs = nlohmann::json::array();
  // Each reference names its layout by scene path, so the names in both arrays must stay in step.
  for (int i = 0; i < c.arrangements; ++i) {
    layouts.push_back({{"name", "L" + std::to_string(i)}});
    refs.push_back({{"ref", "Layouts/L" + std::to_string(i)}});
  }
  LoadJson({{"name", "Game1"},
            {"objects",
             {{{"name", "Layouts"}, {"children", layouts}},
              {{"name", "Group"}, {"components", {{{"type", "TargetGroup"}, {"fields", {{"levels", refs}}}}}}}}}});
  // Before any frame: the choice is made at creation.
  for (int i = 0; i < c.arrangements; ++i)
    EXPECT_EQ(GameObject::Find("Layouts/L" + std::to_string(i)) != nullptr, i == c.shown) << c.name << " L" << i;
  auto* group = FindObjectOfType<TargetGroup>();
  ASSERT_TRUE(group);
}

// A child level counts from 1, so the expected index is one less, wrapped to the number of
// arrangements: 3 of 2 gives index 0, and 0 of 3 wraps back to 2. Level 7 with 5 rows wraps to row
// 2, whose child level 2 shows index 1. With the qualifier flag set, row 3 is used directly and
// its child level 3 shows index 2.
INSTANTIATE_TEST_SUITE_P(
    Targets, LayoutChoice,
    ::testing::Values(LayoutCase{"childLevel1", {1, 2}, 3, 0, 0, 0, 0}, LayoutCase{"childLevel2", {1, 2}, 3, 1, 0, 0, 1},
                      LayoutCase{"childLevel3OfTwoWraps", {3}, 2, 0, 0, 0, 0},
                      LayoutCase{"level7Of5RowsUsesRow2", {1, 1, 2, 1, 1}, 2, 7, 0, 0, 1},
                      LayoutCase{"qualifierRowNoModulo", {1, 1, 1, 3}, 3, 0, 1, 3, 2},
                      LayoutCase{"qualifierOffIgnoresItsRow", {1, 1, 1, 3}, 3, 0, 0, 3, 0},
                      LayoutCase{"childLevel0Wraps", {0}, 3, 0, 0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class MoversTest : public EngineFixture {};

TEST_F(MoversTest, BarrierGoesThroughItsPointsInTimeThenBackForEver) {
  GameObject* barrier = GameObject::Create("Barrier");
  // The object stays inactive until its points and curve are set, so start-up doesn't run with
  // empty fields.
  barrier->SetActive(false);
  auto* b = barrier->AddComponent<BarrierObj>();
  GameObject* p1 = GameObject::Create("P1");
  p1->transform()->SetPosition({3, 0, 0});
  GameObject* p2 = GameObject::Create("P2");
  p2->transform()->SetPosition({3, 0, 3});
  b->pos = {p1->transform(), p2->transform()};
  // A straight curve makes progress proportional to time, which the constant-speed positions below
  // depend on.
  b->curve = AnimationCurve::Linear(0, 0, 1, 1);
  barrier->SetActive(true);
  Frames(1);  // Start: the path tween is made here; it steps from the next frame on
  const double t0 = Engine::Get().time();
  struct Expect {
    double at;
    // The barrier starts at the origin, so P1 lies 3 units along the path and P2 6. At 4.5 s it
    // has covered 9 units, 3 of them on the way back, and is at P1 again.
    Vector3 pos;
  };
  // Path length 6 in 3 s: 2 units per second, forward then backward.
  const Expect expected[] = {{1.5, {3, 0, 0}}, {3.0, {3, 0, 3}}, {4.5, {3, 0, 0}}, {6.0, {0, 0, 0}},
                             {7.5, {3, 0, 0}}, {9.0, {3, 0, 3}}, {12.0, {0, 0, 0}}};
  for (const Expect& e : expected) {
    // Each wait is computed from the fixed start time, so frame rounding in one step doesn't add
    // up over the later ones.
    Seconds(t0 + e.at - Engine::Get().time());
    // One frame at 2 units per second moves it 2/60, about 0.033, so the check allows one frame of
    // lag and a little rounding.
    EXPECT_LT(Vector3::Distance(barrier->transform()->position(), e.pos), 2.0f / 60 + 1e-3f) << "at " << e.at;
  }
}

TEST_F(MoversTest, BreathingTargetSqueezesItsHeightBackAndForthAndAStillOneNeverMoves) {
  GameObject* still = GameObject::Create("Still");
  still->SetActive(false);
  still->AddComponent<TargetSelect>()->isChange = false;
  still->SetActive(true);
  GameObject* breath = GameObject::Create("Breath");
  breath->SetActive(false);
  auto* s = breath->AddComponent<TargetSelect>();
  s->randomTime = 0;  // starts at once
  s->curve = AnimationCurve::Linear(0, 0, 1, 1);
  breath->SetActive(true);
  Frames(2);
  const double t0 = Engine::Get().time();
  Seconds(t0 + 2.0 - Engine::Get().time());
  // The height falls from 1.0 to 0.2 in 2 s, or 0.4 per second, and rises again in the next 2 s.
  // At 5 s the second squeeze is half done, giving 0.6. The tolerance of 0.02 is about three
  // frames of movement.
  EXPECT_NEAR(breath->transform()->localScale().y, 0.2f, 0.02f);
  Seconds(t0 + 4.0 - Engine::Get().time());
  EXPECT_NEAR(breath->transform()->localScale().y, 1.0f, 0.02f);
  Seconds(t0 + 5.0 - Engine::Get().time());
  EXPECT_NEAR(breath->transform()->localScale().y, 0.6f, 0.02f);
  EXPECT_EQ(breath->transform()->localScale().x, 1.0f);
  EXPECT_EQ(breath->transform()->localScale().z, 1.0f);
  EXPECT_EQ(still->transform()->localScale(), Vector3::one());
  EXPECT_TRUE(s->IsChange());
}

TEST_F(MoversTest, BreathingTargetsStartAfterTheirOwnDelayWithinRandomTime) {
  // A fixed seed makes the random delays the same in every run.
  Random::InitState(7);
  std::vector<GameObject*> targets;
  for (int i = 0; i < 6; ++i) {
    GameObject* g = GameObject::Create("T" + std::to_string(i));
    g->AddComponent<TargetSelect>();
    targets.push_back(g);
  }
  // -1 marks a target that hasn't moved yet; one that never starts keeps it and fails the check
  // for a positive time below.
  std::vector<double> started(targets.size(), -1);
  // Four seconds of frames outlast the longest accepted delay, 3 s plus three frames.
  for (int f = 0; f < 60 * 4; ++f) {
    Frames(1);
    for (size_t i = 0; i < targets.size(); ++i)
      if (started[i] < 0 && targets[i]->transform()->localScale().y < 1.0f) started[i] = Engine::Get().time();
  }
  double first = 1e9, last = -1;
  for (double t : started) {
    ASSERT_GT(t, 0);
    EXPECT_LE(t, 3.0 + 3.0 / 60);
    first = std::min(first, t);
    last = std::max(last, t);
  }
  EXPECT_GT(last - first, 0.1);  // out of step
}

TEST_F(MoversTest, RotateTurns100DegreesPerSecondAboutYWhateverElseTurnsIt) {
  GameObject* g = GameObject::Create("Spinner");
  g->transform()->SetEulerAngles({0, 30, 0});
  g->AddComponent<Rotate>();
  Frames(1);  // start, then the first turn
  const float y0 = g->transform()->eulerAngles().y;
  EXPECT_NEAR(y0, 30 + 100.0f / 60, 1e-3f);
  Frames(60);
  EXPECT_NEAR(g->transform()->eulerAngles().y, y0 + 100.0f, 1e-2f);
  // The spinner is expected to keep its own angle and overwrite this one. It stood at about 131.67
  // degrees, so the next frame must give about 133.33; adding to the transform's current angle
  // would give 301.67.
  g->transform()->SetEulerAngles({0, 300, 0});  // someone else turns it
  Frames(1);
  EXPECT_NEAR(g->transform()->eulerAngles().y, y0 + 100.0f + 100.0f / 60, 1e-2f);
}

}  // namespace
}  // namespace Arena::Testing
