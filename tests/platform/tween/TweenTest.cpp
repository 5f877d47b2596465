/*
 * Runs tweens through the engine's own frame loop at a fixed step and checks values, callbacks and
 * handle state after a counted number of frames. A tween is made between frames, the frames are
 * run, and the target and the handle are then read. Every fixture test begins with an empty scene
 * and ends with an engine reset, so an endless tween cannot leak into the next test. Easing
 * functions and path geometry are checked directly, without running frames. Misuse is checked with
 * death tests, since it ends the process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

using namespace Arena;

namespace {

// Sixty frames make one second, so a count in a test is the time in seconds times 60: 0.3 s is 18
// frames.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kTol = 1e-3f;

// A fresh engine with an empty active scene; frames advance by 1/60 s.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { NewScene(); }
  void TearDown() override { Engine::Get().Reset(); }
  // Also called in the middle of tests: once per case in the table tests, so that each case starts
  // with an empty scene, and to unload a scene while tweens are running.
  static void NewScene() {
    auto s = std::make_shared<Scene>();
    s->name = "Test";
    Engine::Get().ActivateScene(s);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
  }
  static Transform* Make(const std::string& name, Vector3 pos = {}) {
    GameObject* g = GameObject::Create(name);
    // The new object is given no parent, so this local position is its world position as well.
    g->transform()->SetLocalPosition(pos);
    return g->transform();
  }
};

TEST(Easing, ReferenceValues) {
  struct Case {
    Ease ease;
    float t, want;
  };
  // Unset has to give the OutQuad value, 1 - 0.5^2 = 0.75. The Back and Elastic rows leave the
  // range 0 to 1 on purpose: an ease may overshoot, so its result must not be clamped.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::Unset, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.want, 1e-5f) << Easing::Name(c.ease) << " at " << c.t;
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so it relies on Unset being the first value and InOutBounce the
  // last, with no gaps. An ease added after InOutBounce is not covered until this bound moves.
  for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    Ease ease = static_cast<Ease>(e);
    // Compared exactly, not within a tolerance: a finished tween has to land on its end value.
    EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << Easing::Name(ease);
    EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << Easing::Name(ease);
    Ease back;
    // Names must parse back to the same ease. The assert stops the test before an unset value is
    // read.
    ASSERT_TRUE(Easing::Parse(Easing::Name(ease), back));
    EXPECT_EQ(back, ease);
  }
}

TEST_F(TweenTest, PositionAtChosenTimesForTwoEases) {
  struct Case {
    Ease ease;
    int frame;
    float x;
  };
  // 10 units in 1 s: linear is 10 t, the default OutQuad 10 (2t - t^2).
  const Case cases[] = {{Ease::Linear, 15, 2.5f},  {Ease::Linear, 30, 5.0f},  {Ease::Linear, 60, 10.0f},
                        {Ease::Unset, 15, 4.375f}, {Ease::Unset, 30, 7.5f},   {Ease::Unset, 45, 9.375f},
                        {Ease::Unset, 60, 10.0f},  {Ease::OutQuad, 30, 7.5f}};
  for (const Case& c : cases) {
    NewScene();
    Transform* t = Make("Mover");
    Tweener tw = DOMove(t, {10, 0, 0}, 1.0f);
    // The Unset rows skip the call, so they measure the ease a tween has when none is chosen.
    if (c.ease != Ease::Unset) tw.SetEase(c.ease);
    Frames(c.frame);
    EXPECT_NEAR(t->position().x, c.x, kTol) << Easing::Name(c.ease) << " frame " << c.frame;
  }
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstStepAfterTheDelay) {
  Transform* t = Make("Mover");
  Tweener tw = DOLocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(15);
  EXPECT_EQ(t->localPosition().x, 0.0f);
  t->SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  Frames(15 + 30);               // the delay ends at frame 30, then half the pass
  // The start is 4, not 0, so half of the pass gives 4 + 6 / 2 = 7. A start value read when the
  // tween was made would give 5.
  EXPECT_NEAR(t->localPosition().x, 7.0f, kTol);
  Frames(30);
  EXPECT_NEAR(t->localPosition().x, 10.0f, kTol);
  // A finished tween is no longer active, yet its handle can still tell that it completed.
  EXPECT_FALSE(tw.IsActive());
  EXPECT_TRUE(tw.IsComplete());
}

TEST_F(TweenTest, YoyoRunsEachPassAndCountsThem) {
  // The entry pulse of a button: down, up, down in 3 x 0.3 s.
  Transform* t = Make("Button");
  int steps = 0, completes = 0;
  Tweener tw = DOScale(t, 0.8f, 0.3f)
                   .SetEase(Ease::Linear)
                   .SetLoops(3, LoopType::Yoyo)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completes; });
  Frames(9);  // 0.15 s: half way down
  EXPECT_NEAR(t->localScale().x, 0.9f, kTol);
  Frames(9);  // 0.3 s
  EXPECT_NEAR(t->localScale().x, 0.8f, kTol);
  EXPECT_EQ(steps, 1);
  Frames(9);  // 0.45 s: half way back up
  EXPECT_NEAR(t->localScale().x, 0.9f, kTol);
  Frames(9);  // 0.6 s: up
  EXPECT_NEAR(t->localScale().x, 1.0f, kTol);
  EXPECT_EQ(steps, 2);
  // Frame 53 of 54, one short of the end, to show that completion does not come early.
  Frames(17);
  EXPECT_EQ(completes, 0);
  Frames(1);  // 0.9 s
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(tw.CompletedLoops(), 3);
  // An odd number of yoyo passes ends at the far value; an even number would end back at 1.
  EXPECT_NEAR(t->localScale().x, 0.8f, kTol);
  // Half a second more must not run the completion handler again.
  Frames(30);
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(t->localScale().y, 0.8f, kTol);
}

TEST_F(TweenTest, LoopKindsEndWhereTheyShould) {
  struct Case {
    int loops;
    LoopType type;
    float end;  // x after all passes, from 0 toward 1
  };
  // Yoyo ends at the start after two passes and at the target after three. Incremental moves each
  // pass on by the whole distance, so three passes reach 3. A loop count of 0 still plays one
  // pass.
  const Case cases[] = {{2, LoopType::Yoyo, 0.0f},        {3, LoopType::Yoyo, 1.0f},
                        {3, LoopType::Restart, 1.0f},     {3, LoopType::Incremental, 3.0f},
                        {0, LoopType::Restart, 1.0f}};
  for (const Case& c : cases) {
    NewScene();
    Transform* t = Make("T");
    Tweener tw = DOLocalMove(t, {1, 0, 0}, 0.5f).SetLoops(c.loops, c.type);
    const int passes = c.loops < 1 ? 1 : c.loops;
    // One pass of 0.5 s is 30 frames, so this stops on the very frame where the last pass ends.
    Frames(30 * passes);
    EXPECT_FALSE(tw.IsActive()) << c.loops;
    EXPECT_NEAR(t->localPosition().x, c.end, kTol) << c.loops << " loops of kind " << static_cast<int>(c.type);
  }
}

TEST_F(TweenTest, RestartPassesBeginAgainFromTheStart) {
  Transform* t = Make("Tutorial", {0, 0, 0});
  DOMove(t, {3, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  // 1.5 s is 0.5 s into the second pass, and half of 3 is 1.5. Without the jump back to the start
  // the value would be 3 or more.
  Frames(90);  // half of the second pass
  EXPECT_NEAR(t->position().x, 1.5f, kTol);
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
  Transform* t = Make("Target");
  bool completed = false;
  Tweener tw = DOScaleY(t, 0.2f, 2.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  Frames(60 * 9);  // 9 s: in the fifth pass (backward), half way
  EXPECT_TRUE(tw.IsActive());
  EXPECT_FALSE(completed);
  // Half way between 1 and 0.2 is 0.6 whichever way the pass runs, so the pass count below is what
  // shows how many turns were made.
  EXPECT_NEAR(t->localScale().y, 0.6f, kTol);
  EXPECT_EQ(t->localScale().x, 1.0f);  // one axis only
  // 9 s hold four whole passes of 2 s; the fifth is not counted until it ends.
  EXPECT_EQ(tw.CompletedLoops(), 4);
}

TEST_F(TweenTest, CompletionHandlersRunInOrder) {
  // A catching target: up to 1.2, then back to 1, then the score.
  Transform* parent = Make("Parent");
  std::vector<std::string> events;
  DOScale(parent, Vector3(1.2f, 1.2f, 1.2f), 0.5f)
      .OnUpdate([&] {
        // Repeated updates are folded into one entry, so the list shows the order of the events
        // and not the number of frames.
        if (events.empty() || events.back() != "up:update") events.push_back("up:update");
      })
      .OnComplete([&] {
        events.push_back("up:complete");
        // Made inside the handler of a tween that is just ending, so the set of tweens must accept
        // additions while it is being stepped.
        DOScale(parent, Vector3(1, 1, 1), 0.5f).OnComplete([&] { events.push_back("down:complete"); });
      })
      .OnKill([&] { events.push_back("up:kill"); });
  Frames(29);
  EXPECT_EQ(events, (std::vector<std::string>{"up:update"}));
  Frames(1);
  // The kill handler runs after a natural end too, and always behind the completion handler here.
  EXPECT_EQ(events, (std::vector<std::string>{"up:update", "up:complete", "up:kill"}));
  EXPECT_NEAR(parent->localScale().x, 1.2f, kTol);
  Frames(29);
  // The second tween has no update handler, so nothing is added until it completes.
  EXPECT_EQ(events.size(), 3u);
  Frames(1);  // the second tween started the frame after the first ended
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3], "down:complete");
  EXPECT_NEAR(parent->localScale().x, 1.0f, kTol);
}

TEST_F(TweenTest, TweensEndingInOneFrameCompleteInCreationOrder) {
  std::vector<int> order;
  Transform* a = Make("A");
  Transform* b = Make("B");
  // The tween on B is made first although A is the older object, so the expected order can only
  // come from the tweens and not from their targets.
  DOScale(b, 2.0f, 0.5f).OnComplete([&] { order.push_back(1); });
  DOScale(a, 2.0f, 0.5f).OnComplete([&] { order.push_back(2); });
  // A null setter is accepted: the tween writes nothing and serves as a timer.
  Tweens::Float(0, 1, 0.5f, nullptr).OnComplete([&] { order.push_back(3); });
  Frames(30);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
  Transform* t = Make("Hint");
  int updates = 0;
  bool completed = false, killed = false;
  Tweener tw = DOMove(t, {0, 5, 0}, 1.0f)
                   .OnUpdate([&] { ++updates; })
                   .OnComplete([&] { completed = true; })
                   .OnKill([&] { killed = true; });
  Frames(10);
  EXPECT_EQ(updates, 10);
  Destroy(t->gameObject());
  Frames(1);  // gone at the end of this frame
  Frames(60);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(killed);
  // Destroy takes effect at the end of the frame, so the tween is stepped once more: 10 + 1
  // updates.
  EXPECT_EQ(updates, 11);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, ValueTweenWithATargetStopsWritingWhenTheTargetGoes) {
  GameObject* slider = GameObject::Create("Slider");
  // Both lambdas hold a share of the value, so it stays valid for as long as either of them
  // exists.
  auto value = std::make_shared<float>(1.0f);
  Tweener tw = Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 0.0f, 5.0f)
                   .SetEase(Ease::Linear)
                   .SetTarget(slider);
  Frames(150);
  // 150 frames are 2.5 s of 5 s, half way from 1 to 0.
  EXPECT_NEAR(*value, 0.5f, kTol);
  Destroy(slider);
  Frames(200);
  // Wider than kTol because the frame that destroys the slider may still take one step, and a step
  // here is 1/300, about 0.0033.
  EXPECT_NEAR(*value, 0.5f, 0.01f);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, KillAndCompleteFromOutsideAndInsideHandlers) {
  Transform* t = Make("T");
  bool done = false;
  Tweener a = DOLocalMove(t, {4, 0, 0}, 1.0f).OnComplete([&] { done = true; });
  Frames(10);
  // The end value is written and the handler run within the call, since no frame passes before the
  // checks.
  a.Kill(true);  // jumps to the end and completes
  EXPECT_TRUE(done);
  EXPECT_NEAR(t->localPosition().x, 4.0f, kTol);
  EXPECT_FALSE(a.IsActive());
  a.Kill();  // safe on an ended tween
  Tweener().Kill();  // and on an empty handle

  // A tween that kills itself and makes another from its OnUpdate.
  Tweener self;
  Tweener made;
  int updates = 0;
  self = DOScale(t, 3.0f, 1.0f).OnUpdate([&] {
    if (++updates == 5) {
      self.Kill();
      // Replaces the killed tween on the same transform. Its 0.1 s last 6 frames, well inside the
      // 15 left after the fifth update.
      made = DOScaleX(t, 0.5f, 0.1f);
    }
  });
  Frames(20);
  EXPECT_EQ(updates, 5);
  EXPECT_FALSE(self.IsActive());
  EXPECT_TRUE(made.IsComplete());
  EXPECT_NEAR(t->localScale().x, 0.5f, kTol);
}

TEST_F(TweenTest, DOKillStopsEveryTweenOfItsTarget) {
  Transform* t = Make("T");
  Transform* other = Make("Other");
  DOMove(t, {1, 1, 1}, 1.0f);
  DOScale(t, 2.0f, 1.0f);
  Tweener keep = DOScale(other, 2.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(t));
  // The result is the number of tweens killed. The one on the other transform is neither counted
  // nor stopped.
  EXPECT_EQ(DOKill(t), 2);
  EXPECT_FALSE(Tweens::IsTweening(t));
  Frames(30);
  // Exact, because the move was killed before its first step and so never wrote a position.
  EXPECT_EQ(t->position(), Vector3::zero());
  EXPECT_TRUE(keep.IsActive());
}

TEST_F(TweenTest, ATweenStartsTheFrameAfterItWasMade) {
  Transform* t = Make("T");
  DOMove(t, {6, 0, 0}, 0.1f).SetEase(Ease::Linear);
  Frames(1);
  // The very first frame already moves it: 6 units times (1/60) / 0.1 is 1.
  EXPECT_NEAR(t->position().x, 1.0f, kTol);  // one 1/60 s step of 0.1 s
  Frames(5);
  EXPECT_NEAR(t->position().x, 6.0f, kTol);
}

TEST_F(TweenTest, SceneUnloadKillsTweensWithoutTarget) {
  float v = 0.0f;
  Tweener loose = Tweens::Float(0, 1, 10.0f, [&](float x) { v = x; });
  GameObject* keep = GameObject::Create("Keeper");
  // Takes the keeper out of the scene's lifetime, so its tween outlives the change of scene while
  // the tween without a target does not.
  DontDestroyOnLoad(keep);
  Tweener kept = DOScale(keep->transform(), 2.0f, 10.0f);
  Frames(5);
  NewScene();
  EXPECT_FALSE(loose.IsActive());
  EXPECT_TRUE(kept.IsActive());
}

TEST_F(TweenTest, ResetDropsEveryTweenAndNoneCompletes) {
  bool completed = false, killed = false;
  GameObject* keep = GameObject::Create("Keeper");
  DontDestroyOnLoad(keep);
  Tweener a = DOScale(keep->transform(), 2.0f, 1.0f).OnComplete([&] { completed = true; }).OnKill([&] {
    killed = true;
  });
  Tweener b = Tweens::Float(0, 1, 1.0f, nullptr).OnComplete([&] { completed = true; });
  // Being kept across scene loads does not protect the keeper here: a reset drops its tween as
  // well.
  Engine::Get().Reset();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_FALSE(killed);  // Reset runs no handler of a tween whose target it destroys
  // Leaves an active scene behind, so TearDown resets the engine from the same state as in the
  // other tests.
  NewScene();
}

TEST_F(TweenTest, LinearPathWalksAtEvenSpeedAndYoyosBack) {
  // An obstacle with two points and 3 s: start -> both points in 3 s, back in the next 3.
  Transform* t = Make("Barrier", {0, 0, 0});
  // The object's own position is the start of the path, so its length is 3 + 1 = 4 units, walked
  // in 3 s.
  DOPath(t, {{3, 0, 0}, {3, 0, 1}}, 3.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Frames(90);  // 1.5 s: half of the length 4 -> 2 units along the first segment
  EXPECT_NEAR(t->position().x, 2.0f, kTol);
  Frames(90 + 20);  // 3 s + 1/3 s backward: 4/9 of a unit back from the end
  EXPECT_NEAR(t->position().x, 3.0f, kTol);
  // Backward at 4/3 units per second, 20 frames cover 4/9 of a unit, all of it on the last
  // segment, so x stays at 3.
  EXPECT_NEAR(t->position().z, 1.0f - 4.0f / 9.0f, 2e-3f);
  Frames(160);  // 6 s: back at the start
  EXPECT_NEAR(t->position().x, 0.0f, kTol);
  EXPECT_NEAR(t->position().z, 0.0f, kTol);
}

TEST(TweenPathTest, SmoothPathRunsThroughItsPointsAndClosedPathReturns) {
  TweenPath open({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, PathType::CatmullRom, 10, false);
  EXPECT_NEAR(Vector3::Distance(open.PointAt(0), {0, 0, 0}), 0.0f, kTol);
  EXPECT_NEAR(Vector3::Distance(open.PointAt(0.5f), {1, 1, 0}), 0.0f, 0.02f);  // symmetric: the middle point
  EXPECT_NEAR(Vector3::Distance(open.PointAt(1), {2, 0, 0}), 0.0f, kTol);
  EXPECT_GT(open.length(), 2.0f * std::sqrt(2.0f) - 0.01f);  // no shorter than the straight segments

  // Closing adds a segment from the last point back to the first, the diagonal of length sqrt(2).
  TweenPath closed({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, PathType::Linear, 10, true);
  EXPECT_NEAR(closed.length(), 2.0f + std::sqrt(2.0f), kTol);
  EXPECT_NEAR(Vector3::Distance(closed.PointAt(1), {0, 0, 0}), 0.0f, kTol);
  // The argument is a fraction of the path's length, not of its points: one unit out of the whole
  // length is the second corner.
  EXPECT_NEAR(Vector3::Distance(closed.PointAt(1.0f / closed.length()), {1, 0, 0}), 0.0f, kTol);

  // A path of one point has no length to divide by and must still give that point.
  TweenPath single({{5, 5, 5}}, PathType::Linear, 10, false);
  EXPECT_EQ(single.PointAt(0.7f), Vector3(5, 5, 5));
}

TEST_F(TweenTest, CurveEaseIsReadOverTheCurvesTimeSpan) {
  // A curve from 0 to 1 over 2 s of curve time, straight: the same as Linear.
  AnimationCurve straight = AnimationCurve::Linear(0, 0, 2, 1);
  Transform* t = Make("T");
  // The pass is stretched over the curve's own span: a quarter of the pass reads the curve at 0.5
  // s, where it is 0.25, and 8 x 0.25 = 2.
  DOLocalMove(t, {8, 0, 0}, 1.0f).SetEase(straight);
  Frames(15);
  EXPECT_NEAR(t->localPosition().x, 2.0f, kTol);
  // A curve that goes up and comes back: the move returns to its start.
  AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  Transform* u = Make("U");
  DOLocalMove(u, {2, 0, 0}, 1.0f).SetEase(bump);
  Frames(30);
  EXPECT_NEAR(u->localPosition().x, 2.0f, kTol);
  Frames(30);
  // The end position comes from the curve's last value, here 0, and not from the target of the
  // move.
  EXPECT_NEAR(u->localPosition().x, 0.0f, kTol);
}

TEST_F(TweenTest, EmptyCurveKeepsTheDefaultEase) {
  Transform* t = Make("T");
  DOLocalMove(t, {10, 0, 0}, 1.0f).SetEase(AnimationCurve{});
  Frames(30);
  // 7.5 is OutQuad at one half. An empty curve evaluates to 0 everywhere, so using it would leave
  // the object at its start.
  EXPECT_NEAR(t->localPosition().x, 7.5f, kTol);
}

TEST_F(TweenTest, RotationAndRelativeAndSnapping) {
  Transform* t = Make("T");
  DOLocalRotate(t, {0, 90, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  // Compared by angle, since a quaternion and its negative stand for the same rotation.
  EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 45, 0)), 0.1f);
  Frames(30);
  EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 90, 0)), 0.1f);

  Transform* r = Make("R", {1, 1, 1});
  // Relative turns the target into an offset: (1,1,1) + (2,0,0) gives an x of 3 and leaves y at 1.
  DOLocalMove(r, {2, 0, 0}, 0.5f).SetRelative();
  Frames(30);
  EXPECT_NEAR(r->localPosition().x, 3.0f, kTol);
  EXPECT_NEAR(r->localPosition().y, 1.0f, kTol);

  Transform* s = Make("S");
  DOMove(s, {10, 0, 0}, 1.0f, true).SetEase(Ease::Linear);
  Frames(20);
  EXPECT_EQ(s->position().x, 3.0f);  // 3.33 rounded
}

}  // namespace

TEST(TweenMisuse, NullTransformAndEmptyHandleNameTheMistake) {
  // The threadsafe style starts the test program anew for the dying child instead of continuing
  // from a bare fork, which matters once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(DOMove(nullptr, {1, 0, 0}, 1.0f), "null transform");
  EXPECT_DEATH(Tweener().SetEase(Ease::Linear), "empty handle");
}
