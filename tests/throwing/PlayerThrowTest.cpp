// The player's throw: drag, hold time and game mode turned into power, angle
// and the launch push; the hold throw, the rival's turn, unset pixels, the
// turn-over test, the label and the missing-reference messages.

#include <cmath>

#include "PlayerFixture.h"
#include "throwing/ThrowMath.h"

namespace Arena::Testing {
namespace {

constexpr float kStep = 0.02f;  // a launch push in acceleration mode: dv = F x 0.02 s

struct ThrowCase {
  const char* name;
  GameMode mode;
  float maxPower;
  float angleClamped;
  Vector2 drag;  // release minus press, pixels
  int frames;    // press to release, 1/60 s each
  float power;   // dropPower after the mode's cap
  float up;      // launch push along the ball's up axis
  float forward; // launch push along the ball's forward axis
  float angle;   // roll of the ball, degrees
};

// Screen 540 x 960: half the height is 480 px; 30 frames are 0.5 s.
const float kSin30 = 0.5f, kCos30 = 0.8660254f;
const float kSin5 = 0.0871557f, kCos5 = 0.9961947f;
const ThrowCase kCases[] = {
    {"HalfHeightInHalfSecond", GameMode::Game01, 3, 10, {0, 480}, 30, 3, 3, 600, 0},
    {"QuarterHeightInHalfSecond", GameMode::Game01, 3, 10, {0, 240}, 30, 1.5f, 1.5f, 600, 0},
    {"HalfHeightInQuarterSecond", GameMode::Game01, 3, 10, {0, 480}, 15, 6, 6, 600, 0},
    {"Game01CapsAtMaxClamped", GameMode::Game01, 2500, 10, {0, 480}, 30, 2200, 2200, 600, 0},
    {"Game02CapsAt2000", GameMode::Game02, 2500, 10, {0, 480}, 30, 2000, 2000, 600, 0},
    {"Game03SwapsPowerAndForward", GameMode::Game03, 2500, 10, {0, 480}, 30, 2500, 600, 2500, 0},
    {"Game02BelowCapUntouched", GameMode::Game02, 1000, 10, {0, 480}, 30, 1000, 1000, 600, 0},
    {"ThirtyRightBeforeClamp", GameMode::Game01, 3, 90, {480 * kSin30, 480 * kCos30}, 30, 3, 3, 600, -30},
    {"ThirtyRightClamped", GameMode::Game01, 3, 10, {480 * kSin30, 480 * kCos30}, 30, 3, 3, 600, -10},
    {"FiveLeftUnchanged", GameMode::Game01, 3, 10, {-480 * kSin5, 480 * kCos5}, 30, 3, 3, 600, 5},
    {"DownRightIsPositive", GameMode::Game01, 3, 90, {-480 * kSin5, -480 * kCos5}, 30, 3, 3, 600, -5},
    {"Horizontal", GameMode::Game01, 3, 10, {300, 0}, 30, 1.875f, 1.875f, 600, 0},
    {"NearlyHorizontalRight", GameMode::Game01, 3, 10, {300, 1}, 30, 1.87501f, 1.87501f, 600, -10},
    {"NearlyHorizontalLeft", GameMode::Game01, 3, 10, {-300, 1}, 30, 1.87501f, 1.87501f, 600, 10},
    {"ZeroLength", GameMode::Game01, 3, 10, {0, 0}, 30, 0, 0, 600, 0},
    {"ZeroLengthGame03", GameMode::Game03, 3, 10, {0, 0}, 30, 0, 600, 0, 0},
};

class ThrowTable : public PlayerFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTable, PowerAngleAndLaunch) {
  const ThrowCase& c = GetParam();
  Build();
  player->gameMode = c.mode;
  player->maxPower = c.maxPower;
  player->angleClamped = c.angleClamped;
  player->offset = 0;  // no aim assist: the drag alone decides
  Start();

  GameObject* ball = Throw(kFrom, kFrom + c.drag, c.frames);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(player->ballCount, 2);
  EXPECT_NEAR(player->dropPower, c.power, 2e-4f * std::max(1.0f, c.power));

  // The roll: Euler (0, 0, angle); a positive angle turns the up axis to -x.
  const Vector3 up = ball->transform()->rotation() * Vector3::up();
  const Vector3 want = Quaternion::Euler(0, 0, c.angle) * Vector3::up();
  EXPECT_NEAR(up.x, want.x, 1e-4f);
  EXPECT_NEAR(up.y, want.y, 1e-4f);

  // One push in the ball's own axes, independent of its mass.
  const Vector3 v = LocalVelocity(ball);
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_NEAR(v.y, c.up * kStep, 2e-4f * std::max(1.0f, c.up));
  EXPECT_NEAR(v.z, c.forward * kStep, 2e-4f * std::max(1.0f, c.forward));
  EXPECT_EQ(ball->GetComponentInChildren<BallScripts>()->ballMaster, BallMaster::Player);
  // The ball was made at the hand.
  EXPECT_NEAR(ball->transform()->position().y, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Drags, ThrowTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThrowMath, FoldedSlopeAngleTable) {
  struct Row {
    float dx, dy, angle;
  } rows[] = {
      {0, 100, 0},       {0, -100, 0},     {100, 0, 0},       {-100, 0, 0},      {0, 0, 0},
      {100, 100, -45},   {-100, 100, 45},  {100, -100, 45},   {-100, -100, -45}, {1, 1000, -0.0573f},
  };
  for (const Row& r : rows) EXPECT_NEAR(ThrowMath::FoldedSlopeAngle(r.dx, r.dy), r.angle, 1e-3f) << r.dx << "," << r.dy;
}

TEST(ThrowMath, PowerOfATapInOneFrameIsFinite) {
  // Press and release seen in one frame: the drag counts as one frame long.
  EXPECT_FLOAT_EQ(ThrowMath::DragPower(3, 480, 960, 0, 1.0f / 60), 90.0f);
  EXPECT_FLOAT_EQ(ThrowMath::DragPower(3, 0, 960, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(ThrowMath::DragPower(3, 480, 960, 0.5f, 1.0f / 60), 3.0f);
}

TEST_F(PlayerFixture, TapInOneFrameThrowsWithAFinitePush) {
  Build();
  player->gameMode = GameMode::Game03;  // no cap: an infinite power would reach the ball
  Start();
  Input::QueuePointerPress(kFrom);
  Input::QueuePointerRelease(kFrom + Vector2{0, 100});
  Frames(5);
  ASSERT_EQ(ballsNode->children().size(), 1u);
  EXPECT_TRUE(std::isfinite(player->dropPower));
  EXPECT_TRUE(std::isfinite(LocalVelocity(ballsNode->children()[0].get()).z));
}

TEST_F(PlayerFixture, HeldPressIsThrownOneFrameAfterTheHoldEnds) {
  Build();
  player->maxPower = 3;
  player->offset = 0;
  Start();
  Press(kFrom);
  const float pressed = Time::time;
  // Hold; the pointer wanders while held.
  int throwFrame = -1;
  float throwTime = 0;
  for (int i = 1; i <= 90 && throwFrame < 0; ++i) {
    MoveTo(kFrom + Vector2{0, static_cast<float>(4 * i)});
    if (player->ballCount == 2) throwFrame = i, throwTime = Time::time;
  }
  // The hold ends in the first frame at or after press + 1 s (frame 60); the
  // throw is taken in the frame after it, at that frame's pointer.
  EXPECT_EQ(throwFrame, 61);
  EXPECT_NEAR(player->dropPower, 3.0f * (4.0f * 61 / 960.0f) / (throwTime - pressed), 1e-4f);
  Frames(3);
  ASSERT_EQ(ballsNode->children().size(), 1u);

  // Releasing afterwards throws nothing more.
  Release(kFrom + Vector2{0, 400});
  Frames(3);
  EXPECT_EQ(player->ballCount, 2);
  EXPECT_EQ(ballsNode->children().size(), 1u);
}

TEST_F(PlayerFixture, ReleaseBeforeTheHoldEndsThrowsAtOnce) {
  Build();
  Start();
  Press(kFrom);
  Frames(58);
  Release(kFrom + Vector2{0, 300});
  EXPECT_EQ(player->ballCount, 2);
}

TEST_F(PlayerFixture, PressDuringTheRivalsTurnShowsRivalTurnAndUsesNothing) {
  Build(0);
  Start();
  GameObject* ball = Throw(kFrom, kFrom + Vector2{0, 300}, 10);
  EXPECT_EQ(ball, nullptr);
  EXPECT_EQ(Hints("Rival Turn"), 1);
  for (auto& j : lines) {
    if (j.value("kind", "") == "hint") {
      EXPECT_EQ(j.value("hit", -1), static_cast<int>(HitType::NotTheBall));
    }
  }
  EXPECT_EQ(player->ballCount, 0);
  EXPECT_EQ(player->ballScripts, nullptr);
}

struct PixelZeroCase {
  const char* name;
  Vector2 from, to;
};
class PixelZero : public PlayerFixture, public ::testing::WithParamInterface<PixelZeroCase> {};

TEST_P(PixelZero, BallIsMadeAndCountedButNeverLeaves) {
  Build();
  Start();
  GameObject* ball = Throw(GetParam().from, GetParam().to, 20);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(player->ballCount, 2);
  Frames(10);
  EXPECT_EQ(ball->GetComponentInChildren<Rigidbody>()->velocity, Vector3::zero());
  EXPECT_EQ(ball->transform()->rotation(), Quaternion::identity());
}

const PixelZeroCase kPixelZero[] = {{"Press", {0, 0}, {100, 400}}, {"Release", {270, 200}, {0, 0}}};
INSTANTIATE_TEST_SUITE_P(Unset, PixelZero, ::testing::ValuesIn(kPixelZero),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerFixture, ReturnStateCases) {
  Build();
  Start();
  GameObject* ball = Throw(kFrom, kFrom + Vector2{0, 300}, 10);
  ASSERT_NE(ball, nullptr);
  BallScripts* bs = ball->GetComponentInChildren<BallScripts>();

  player->ballCount = 1;
  bs->ballState = BallState::Stop;
  EXPECT_FALSE(player->ReturnState()) << "balls left";

  player->ballCount = 0;
  bs->ballState = BallState::Jump;
  EXPECT_FALSE(player->ReturnState()) << "last ball still flying";
  bs->ballState = BallState::Roll;
  EXPECT_FALSE(player->ReturnState()) << "last ball rolling";
  bs->ballState = BallState::Stop;
  EXPECT_TRUE(player->ReturnState()) << "last ball stopped";
  EXPECT_EQ(Logged("目标为空"), 0);

  Destroy(ball);
  Frames(1);
  EXPECT_FALSE(player->ReturnState()) << "last ball gone";
  EXPECT_EQ(Logged("目标为空"), 1);
}

TEST_F(PlayerFixture, BallCounterLabel) {
  Build();
  player->isBallText = true;
  Start();
  EXPECT_EQ(text->text(), "x3");
  player->SetBulletCount(5);
  EXPECT_EQ(text->text(), "x5");
  Throw(kFrom, kFrom + Vector2{0, 300}, 10);
  EXPECT_EQ(text->text(), "x4");

  // Without isBallText only SetBulletCount refreshes it.
  player->isBallText = false;
  Throw(kFrom, kFrom + Vector2{0, 300}, 10);
  EXPECT_EQ(text->text(), "x4");
  player->ballCountText = nullptr;
  player->SetBulletCount(2);  // no label: nothing to write, no failure
  EXPECT_EQ(player->ballCount, 2);
}

TEST_F(PlayerFixture, SetTargetShowsAndHidesBallsAndTargets) {
  Build();
  Start();
  player->SetTarget(false);
  EXPECT_FALSE(ballsNode->activeSelf());
  EXPECT_FALSE(targetsNode->activeSelf());
  player->SetTarget(true);
  EXPECT_TRUE(ballsNode->activeSelf());
  EXPECT_TRUE(targetsNode->activeSelf());

  player->targetObj = nullptr;
  player->SetTarget(false);
  EXPECT_EQ(Logged("请拖入需要显示的目标组。"), 1);
  EXPECT_TRUE(ballsNode->activeSelf()) << "the balls' node keeps its state";
}

TEST_F(PlayerFixture, StartReportsMissingHandAndAnimation) {
  Build();
  player->playerPos = nullptr;
  player->characterObj = nullptr;
  Start();
  EXPECT_EQ(Logged("请拖入玩家的位置。"), 1);
  EXPECT_EQ(Logged("请拖入自身动画。"), 1);
}

TEST_F(PlayerFixture, StartFindsTheHudWhenNotSet) {
  Build(0);
  Start();
  EXPECT_EQ(player->gameUi.get(), gameUi);
}

// A reference missing during the guarded steps: "角度计算异常。", the ball
// stays used, nothing is created.
struct Missing {
  const char* name;
  void (*spoil)(PlayerFixture&);
};

class GuardedSteps : public PlayerFixture, public ::testing::WithParamInterface<Missing> {
 public:
  Target* target = nullptr;
};

const Missing kMissing[] = {
    {"Hand", [](PlayerFixture& f) { f.player->playerPos = nullptr; }},
    {"MainCamera", [](PlayerFixture& f) { Destroy(f.camera->gameObject()); }},
    {"BallComponentOfTheTemplate",
     [](PlayerFixture& f) {
       GameObject* body = f.ballTemplate->transform()->GetChild(0)->gameObject();
       Engine::Get().DestroyImmediate(body->GetComponent<BallScripts>());
     }},
    {"TargetDestroyedSinceStart",
     [](PlayerFixture& f) { Destroy(f.targetsNode->transform()->GetChild(0)->gameObject()); }},
};

TEST_P(GuardedSteps, LogAngleFailureAndKeepTheBallUsed) {
  Build();
  MakeTarget("A", {0, 1, 8}, targetsNode->transform());
  Start();
  GetParam().spoil(*this);
  Frames(1);
  EXPECT_EQ(Throw(kFrom, kFrom + Vector2{0, 300}, 10), nullptr);
  EXPECT_EQ(Logged("角度计算异常。"), 1);
  EXPECT_EQ(player->ballCount, 2);
}

INSTANTIATE_TEST_SUITE_P(References, GuardedSteps, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerFixture, MissingTemplateHasItsOwnMessage) {
  Build();
  player->ballObj = nullptr;
  Start();
  EXPECT_EQ(Throw(kFrom, kFrom + Vector2{0, 300}, 10), nullptr);
  EXPECT_EQ(Logged("请拖入需要生成的物体。"), 1);
  EXPECT_EQ(Logged("角度计算异常。"), 0);
  EXPECT_EQ(player->ballCount, 2);
}

TEST_F(PlayerFixture, DisabledPlayerReadsNoInput) {
  Build();
  Start();
  player->SetEnabled(false);
  EXPECT_EQ(Throw(kFrom, kFrom + Vector2{0, 300}, 10), nullptr);
  EXPECT_EQ(player->ballCount, 3);
}

}  // namespace
}  // namespace Arena::Testing
