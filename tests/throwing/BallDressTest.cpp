// The ball's skin choice and its squash-and-stretch driver.

#include "platform/deform/SquashStretch.h"
#include "progress/GameData.h"
#include "support/EngineFixture.h"
#include "throwing/BallDeform.h"
#include "throwing/BallMesh.h"

namespace Arena::Testing {
namespace {

// Checks which skin a ball shows for given stored values, and how the deform driver moves the
// strength of a SquashStretch over time. Each SkinCase row is written into the static fields of
// GameData, then a BallMesh with that many skins is activated and must show just the expected one.
// The deform test calls BallDeform directly and samples the strength frame by frame.
struct SkinCase {
  const char* name;
  int usedIndex2, usedIndex2Random, level, skins;
  int shown;
};

class BallSkins : public EngineFixture, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(BallSkins, ShowsExactlyTheChosenSkin) {
  const SkinCase& c = GetParam();
  GameData::UsedIndex2 = c.usedIndex2;
  GameData::UsedIndex2Random = c.usedIndex2Random;
  GameData::Level = c.level;
  GameObject* ball = GameObject::Create("BallMesh");
  ball->SetActive(false);  // fields first, as the loader does, then creation
  auto* mesh = ball->AddComponent<BallMesh>();
  for (int i = 0; i < c.skins; ++i) mesh->balls.push_back(GameObject::Create("Skin" + std::to_string(i), ball->transform()));
  // Activation makes the mesh choose its skin, so the GameData values and the list must be
  // complete by now.
  ball->SetActive(true);
  for (int i = 0; i < c.skins; ++i)
    EXPECT_EQ(mesh->balls[static_cast<size_t>(i)]->activeSelf(), i == c.shown) << c.name << " skin " << i;
  // These fields are static and outlive the engine of one test, so they are put back for the tests
  // that follow.
  GameData::Level = 0;
  GameData::UsedIndex2 = 0;
  GameData::UsedIndex2Random = 0;
}

// Levels 4 and 8 show the trial index, levels 3 and 9 the stored one. With nine skins the valid
// indexes are 0 to 8, and a chosen index outside them falls back to skin 0.
INSTANTIATE_TEST_SUITE_P(Ball, BallSkins,
                         ::testing::Values(SkinCase{"level3", 2, 5, 3, 9, 2}, SkinCase{"level4Trial", 2, 5, 4, 9, 5},
                                           SkinCase{"level8Trial", 2, 7, 8, 9, 7}, SkinCase{"level9", 2, 5, 9, 9, 2},
                                           SkinCase{"outsideLevel5", 9, 5, 5, 9, 0},
                                           SkinCase{"outsideLevel3", 12, 5, 3, 9, 0},
                                           SkinCase{"negativeStored", -1, 5, 3, 9, 0},
                                           SkinCase{"trialBeyondList", 1, 20, 6, 9, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class BallDeformTest : public EngineFixture {};

TEST_F(BallDeformTest, StaysUprightAndPulsesDownUpAndBackToZero) {
  GameObject* parent = GameObject::Create("Body");
  GameObject* g = GameObject::Create("Mesh", parent->transform());
  auto* squash = g->AddComponent<SquashStretch>();
  auto* d = g->AddComponent<BallDeform>();
  d->squashObj = squash;
  d->speed = 2;  // 0 -> -0.5 in 0.25 s, -0.5 -> 0.5 in 0.5 s
  Frames(1);
  parent->transform()->SetRotation(Quaternion::Euler(30, 40, 50));
  Frames(1);
  EXPECT_LT(Quaternion::Angle(g->transform()->rotation(), Quaternion::identity()), 1e-3f);

  d->SetRollDeform();
  EXPECT_EQ(squash->strength, -0.5f);
  d->SetRollDeformMax();
  EXPECT_EQ(squash->strength, 0.5f);
  squash->strength = 0;
  d->StartDeform();
  d->StartDeform();  // one pulse at a time
  float lowest = 0, highest = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, squash->strength);
    highest = std::max(highest, squash->strength);
  }
  EXPECT_LE(lowest, -0.5f);
  // The strength moves by up to 2/60 per frame and may pass the limit by one such step, to about
  // -0.533.
  EXPECT_GE(lowest, -0.5f - 2.0f / 60 - 1e-4f);
  EXPECT_GE(highest, 0.5f);
  EXPECT_EQ(squash->strength, 0.0f);
  EXPECT_TRUE(d->CallMethod("StartDeform"));  // ready again
  Frames(3);
  // Three frames at speed 2 bring the strength to about -0.1, so a new pulse starts downward
  // again.
  EXPECT_LT(squash->strength, 0.0f);
}

}  // namespace
}  // namespace Arena::Testing
