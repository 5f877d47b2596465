// Press and hover animations of buttons, and the tutorial pointer's passes.
#include <gtest/gtest.h>

#include "screens/ButtonAnimation.h"
#include "screens/CourseUIContorl.h"
#include "screens/MetaFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Arena::Testing {
namespace {

// Drives the button and hand components through simulated time and compares scale or position at
// chosen moments. The button fixture builds its scene in code, feeds one pointer state per frame
// and then lets seconds pass before reading the scale back by path. The hand fixture places two
// end points 100 apart and follows the hand between them until it hides itself. Both set the
// component's fields right after adding it and before the next frame, so a test must build first
// and feed input or advance time afterwards.
class ButtonAnimationTest : public MetaFixture {
 protected:
  // A 200x100 button in the middle of a 540x960 canvas, with a child that may serve as the scaled target.
  ButtonAnimation* MakeButton(bool down, bool entry, bool withTarget = false) {
    GameObject* canvas = RectTransform::CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = RectTransform::CreateObject("Button", canvas->transform());
    RectTransform::Of(b)->SetSizeDelta({200, 100});
    b->AddComponent<Image>();
    b->AddComponent<EventTrigger>();
    GameObject* inner = RectTransform::CreateObject("Face", b->transform());
    auto* anim = b->AddComponent<ButtonAnimation>();
    anim->isDownAnim = down;
    anim->isEntryAnim = entry;
    if (withTarget) anim->targetObj = inner;
    Frames(1);
    return anim;
  }
  // The running frame is what delivers the state, so two calls in a row are seen as two separate
  // pointer events.
  void Pointer(Vector2 p, bool pressed, bool released, bool held) {
    EventSystem::Get().FeedPointer({p, pressed, released, held});
    Frames(1);
  }
  // Reads the local scale, so a child keeps reporting 1 while only its parent shrinks.
  float ScaleOf(const std::string& path) { return GameObject::Find(path)->transform()->localScale().x; }
  const Vector2 kOn{270, 480};
  const Vector2 kOff{20, 20};
};

TEST_F(ButtonAnimationTest, PressShrinksAndReleaseRestores) {
  MakeButton(true, false);
  Pointer(kOn, true, false, true);
  Seconds(0.4);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 0.8f, 1e-4);
  Pointer(kOn, false, true, false);
  Seconds(0.4);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 1.0f, 1e-4);
}

TEST_F(ButtonAnimationTest, EachFlagAnimatesOnlyItsOwnEvent) {
  struct Case {
    bool down, entry;
    float afterPress;  // scale 0.4 s into a held press (entered at the same time)
  };
  // Pressing also enters the button, so with only the entry flag the pulse runs.
  for (Case c : {Case{true, false, 0.8f}, Case{false, false, 1.0f}}) {
    // Both cases share one test body, so the engine is emptied by hand; otherwise the path lookup
    // could meet the previous case's button.
    Engine::Get().Reset();
    SetUp();
    MakeButton(c.down, c.entry);
    // Starting outside makes the next call an enter and a press in the same frame.
    Pointer(kOff, false, false, false);
    Pointer(kOn, true, false, true);
    Seconds(0.4);
    EXPECT_NEAR(ScaleOf("Canvas/Button"), c.afterPress, 1e-4) << c.down << c.entry;
  }
}

TEST_F(ButtonAnimationTest, EntryPulsesThreePassesThenReturnsToOne) {
  MakeButton(false, true);
  Pointer(kOff, false, false, false);
  Pointer(kOn, false, false, false);  // enter, no press
  Seconds(0.3);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 0.8f, 1e-3) << "first pass down";
  Seconds(0.3);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 1.0f, 1e-3) << "second pass up";
  Seconds(0.3);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 0.8f, 1e-3) << "third pass down";
  // The samples fall at 0.3, 0.6 and 0.9 s, the turning points; the last 0.35 s covers the return
  // with a little to spare, 1.25 s in all.
  Seconds(0.35);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 1.0f, 1e-4) << "back to full size";
  EXPECT_FALSE(Tweens::IsTweening(GameObject::Find("Canvas/Button")->transform()));
}

TEST_F(ButtonAnimationTest, PressingAnEntryOnlyButtonDoesNotShrinkIt) {
  MakeButton(false, true);
  // Entering earlier than the press keeps the pulse out of the reading: on the later press the
  // pointer is already inside, so nothing new should start.
  Pointer(kOn, false, false, false);
  Seconds(1.3);  // the entry pulse is over
  Pointer(kOn, true, false, true);
  Seconds(0.4);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 1.0f, 1e-4);
}

TEST_F(ButtonAnimationTest, TargetObjScaledInsteadOfItsOwnObject) {
  MakeButton(true, false, true);
  Pointer(kOn, true, false, true);
  Seconds(0.4);
  EXPECT_NEAR(ScaleOf("Canvas/Button/Face"), 0.8f, 1e-4);
  EXPECT_NEAR(ScaleOf("Canvas/Button"), 1.0f, 1e-6);
}

class TutorialTest : public MetaFixture {
 protected:
  CourseUIContorl* MakeHand(bool startHidden) {
    GameObject* a = GameObject::Create("From");
    GameObject* b = GameObject::Create("To");
    b->transform()->SetPosition({100, 0, 0});
    GameObject* hand = GameObject::Create("Hand");
    // Hidden before the component is added, so the component begins its life on an inactive
    // object.
    if (startHidden) hand->SetActive(false);
    auto* c = hand->AddComponent<CourseUIContorl>();
    c->pos = {a->transform(), b->transform()};
    return c;
  }
  GameObject* Hand() {
    // Walks the roots because a lookup by path does not find an inactive object, and these tests
    // inspect the hand after it hides.
    for (GameObject* r : Engine::Get().LoadedRoots())
      if (r->name == "Hand") return r;
    return nullptr;
  }
};

TEST_F(TutorialTest, ThreePassesTowardTheEndPointThenHidden) {
  MakeHand(false);
  Frames(1);
  Seconds(1.5);
  float x = Hand()->transform()->position().x;
  EXPECT_GT(x, 10.0f);
  EXPECT_LT(x, 100.0f);
  // Now 3.1 s in: with three passes in about 9 s, the second has just begun and the hand is back
  // near the start.
  Seconds(1.6);  // a new pass has begun from the start
  EXPECT_LT(Hand()->transform()->position().x, x);
  Seconds(5.8);  // 8.9 s in
  EXPECT_TRUE(Hand()->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(Hand()->activeSelf());
  EXPECT_NEAR(Hand()->transform()->position().x, 100.0f, 1e-3);
}

TEST_F(TutorialTest, ShownAgainStartsAtTheEndPointAndHidesAfterItsPasses) {
  MakeHand(false);
  Frames(1);
  Seconds(9.1);
  ASSERT_FALSE(Hand()->activeSelf());
  Hand()->SetActive(true);
  // Halfway through the 9 s, in the middle of a pass, where any movement would show.
  Seconds(4.5);
  EXPECT_NEAR(Hand()->transform()->position().x, 100.0f, 1e-3) << "its passes do not move it";
  EXPECT_TRUE(Hand()->activeSelf());
  Seconds(4.6);
  EXPECT_FALSE(Hand()->activeSelf());
}

TEST_F(TutorialTest, StartingHiddenMovesOnceFromItsFirstFrame) {
  MakeHand(true);
  Frames(1);
  Hand()->SetActive(true);  // OnEnable before the points are read: no move from it
  Frames(1);
  // A count of two would mean that enabling had started a move besides the one from the first
  // frame.
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
  Seconds(9.1);
  EXPECT_FALSE(Hand()->activeSelf());
}

}  // namespace
}  // namespace Arena::Testing
