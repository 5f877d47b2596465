// The aim assist: a drag whose angle lies within `offset` of the line from the
// press to the nearest target's screen point flies facing that target; the
// nearest-point search keeps its quirks (hidden targets at (0, 0, 0), depth
// counted as a third component); an engaged assist waits for a flight to use
// it. Also: presses on UI elements never start a throw.

#include <cmath>

#include "PlayerFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "throwing/ThrowMath.h"

namespace Arena::Testing {
namespace {

Vector2 Rotated(Vector2 v, float degrees) {
  const float r = degrees / ThrowMath::kRadToDeg;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

Vector3 Forward(GameObject* ball) { return ball->transform()->rotation() * Vector3::forward(); }

struct AimCase {
  const char* name;
  float turn;    // degrees between the drag and the line to the target
  bool engaged;  // the flight faces the target
};
const AimCase kAim[] = {
    {"OnTheLine", 0, true},       {"JustInsideLeft", 9.9f, true},  {"JustInsideRight", -9.9f, true},
    {"JustOutsideLeft", 10.1f, false}, {"FarOff", -25, false},
};

class AimTable : public PlayerFixture, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTable, FacesTheTargetWithinOffset) {
  Build();
  player->maxPower = 3;
  Target* a = MakeTarget("A", {1.5f, 1, 8}, targetsNode->transform());
  Start();
  const Vector3 s = camera->WorldToScreenPoint(a->transform()->position());
  const Vector2 line = Vector2{s.x - kFrom.x, s.y - kFrom.y}.normalized();
  const Vector2 drag = Rotated(line, GetParam().turn) * 300.0f;

  GameObject* ball = Throw(kFrom, kFrom + drag, 20);
  ASSERT_NE(ball, nullptr);
  const Vector3 toTarget = (a->transform()->position() - hand->transform()->position()).normalized();
  if (GetParam().engaged) {
    EXPECT_LT(Vector3::Angle(Forward(ball), toTarget), 0.01f);
  } else {
    // The plain roll: forward stays +z, the up axis leans by the clamped angle.
    EXPECT_LT(Vector3::Angle(Forward(ball), Vector3::forward()), 0.01f);
    const float angle = ThrowMath::ClampAngle(ThrowMath::FoldedSlopeAngle(drag.x, drag.y), 10);
    EXPECT_LT(Quaternion::Angle(ball->transform()->rotation(), Quaternion::Euler(0, 0, angle)), 0.01f);
  }
  EXPECT_FALSE(player->cheatEngaged()) << "a flight always ends with the assist off";
}

INSTANTIATE_TEST_SUITE_P(Assist, AimTable, ::testing::ValuesIn(kAim),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerFixture, HiddenTargetCompetesWithThePointZeroAndItsWorldPosition) {
  Build();
  Target* a = MakeTarget("A", {-3, 1, 8}, targetsNode->transform());
  MakeTarget("B", {0, 1, 8}, targetsNode->transform());
  Start();
  // A is caught after the start: it keeps its place in the list.
  a->transform()->parent()->gameObject()->SetActive(false);
  ASSERT_EQ(player->targets().size(), 2u);

  // Released near the bottom-left corner, A's (0, 0, 0) is the nearest point;
  // the drag runs along the line from the press to that corner.
  GameObject* ball = Throw({300, 300}, {100, 100}, 20);
  ASSERT_NE(ball, nullptr);
  const Vector3 toA = (a->transform()->position() - hand->transform()->position()).normalized();
  EXPECT_LT(Vector3::Angle(Forward(ball), toA), 0.01f);
}

TEST_F(PlayerFixture, DepthOfAScreenPointCountsAgainstIt) {
  Build();
  // Two targets: A far away but 20 px from the release, B near the camera and 60 px away.
  Start();
  const Vector3 deepWorld = {0.5f, 3, 94};  // 100 in front of the camera
  const Vector3 sA = camera->WorldToScreenPoint(deepWorld);
  const Vector3 release = {sA.x, sA.y + 20, 0};
  const Vector3 bWorld = camera->ScreenToWorldPoint({release.x, release.y + 60, 5});
  Target* a = MakeTarget("A", deepWorld, targetsNode->transform());
  Target* b = MakeTarget("B", bWorld, targetsNode->transform());
  player->GetGargetGroup();
  ASSERT_EQ(player->targets().size(), 2u);

  player->startPos = {kFrom.x, kFrom.y, 0};
  player->endPos = release;
  player->SetClamped2(0);
  EXPECT_EQ(player->cheatPoint(), b->transform()->position());
  EXPECT_NE(player->cheatPoint(), a->transform()->position());
}

TEST_F(PlayerFixture, EngagedAssistWaitsForTheNextFlight) {
  Build();
  Target* a = MakeTarget("A", {1.5f, 1, 8}, targetsNode->transform());
  Start();
  const Vector3 s = camera->WorldToScreenPoint(a->transform()->position());
  player->startPos = {kFrom.x, kFrom.y, 0};
  player->endPos = s;
  player->SetClamped2(ThrowMath::FoldedSlopeAngle(s.x - kFrom.x, s.y - kFrom.y));
  ASSERT_TRUE(player->cheatEngaged());
  // A failing test never disengages it.
  player->SetClamped2(80);
  EXPECT_TRUE(player->cheatEngaged());

  // The next throw goes far off the line, yet flies facing A, and uses it up.
  GameObject* ball = Throw(kFrom, kFrom + Rotated({0, 300}, 40), 20);
  ASSERT_NE(ball, nullptr);
  const Vector3 toA = (a->transform()->position() - hand->transform()->position()).normalized();
  EXPECT_LT(Vector3::Angle(Forward(ball), toA), 0.01f);
  EXPECT_FALSE(player->cheatEngaged());
  ball = Throw(kFrom, kFrom + Rotated({0, 300}, 40), 20);
  EXPECT_LT(Vector3::Angle(Forward(ball), Vector3::forward()), 0.01f);
}

TEST_F(PlayerFixture, TargetsCollectedAtStartAreTheActiveOnes) {
  Build();
  MakeTarget("A", {0, 1, 8}, targetsNode->transform());
  Target* hidden = MakeTarget("B", {1, 1, 8}, targetsNode->transform());
  hidden->gameObject()->SetActive(false);
  MakeTarget("C", {2, 1, 8}, targetsNode->transform());
  Start();
  ASSERT_EQ(player->targets().size(), 2u);
  EXPECT_EQ(player->targets()[0]->gameObject()->name, "ATrigger");
  EXPECT_EQ(player->targets()[1]->gameObject()->name, "CTrigger");
}

TEST_F(PlayerFixture, PressOnAButtonStartsNoThrow) {
  Build();
  Start();
  GameObject* canvas = RectTransform::CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* pause = RectTransform::CreateObject("Pause", canvas->transform());
  RectTransform* rt = RectTransform::Of(pause);
  rt->SetAnchorMin({0.5f, 0.5f});
  rt->SetAnchorMax({0.5f, 0.5f});
  rt->SetSizeDelta({200, 200});
  rt->SetAnchoredPosition({0, 0});
  pause->AddComponent<Image>();
  pause->AddComponent<Button>();
  Frames(1);

  // A press on the button (screen centre) and a drag off it: no throw.
  EXPECT_EQ(Throw({270, 480}, {270, 800}, 10), nullptr);
  EXPECT_EQ(player->ballCount, 3);
  // Beside the button the same gesture throws.
  EXPECT_NE(Throw({270, 200}, {270, 500}, 10), nullptr);
  EXPECT_EQ(player->ballCount, 2);
}

}  // namespace
}  // namespace Arena::Testing
