// Raycast order, pointer dispatch to buttons and triggers, and the
// pointer-over-UI query the throw code asks.

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Mask.h"
#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace Arena::Testing {
namespace {

class EventSystemTest : public UiFixture {};

TEST_F(EventSystemTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  Canvas* low = MakeCanvas("Low", 0);
  // Centred on (270, 480), A spans x from 170 to 370, B from 220 to 420 and the child from 180 to
  // 200. The probe at 175 therefore meets A alone, and the one at 190 meets the child before B
  // begins.
  RectTransform* a = MakeRect(Rt(low), "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  RectTransform* b = MakeRect(Rt(low), "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {200, 200});
  RectTransform* child = MakeRect(a, "AChild", {0.5f, 0.5f}, {0.5f, 0.5f}, {-80, 0}, {20, 20});
  Canvas* high = MakeCanvas("High", 5);
  RectTransform* top = MakeRect(Rt(high), "Top", {0, 0}, {0, 0}, {50, 50}, {100, 100});
  // Made after High but sorted under it.
  Canvas* mid = MakeCanvas("Mid", 2);
  // Covers the same square as Top, so only the sort order can decide between them.
  MakeRect(Rt(mid), "Under", {0, 0}, {0, 0}, {50, 50}, {100, 100});
  Layout();
  auto& ui = UiSystem::Get();
  struct Probe {
    Vector2 p;
    GameObject* want;
  };
  const Probe probes[] = {
      {{270, 480}, b->gameObject()},        // A and B overlap: B is the later sibling
      {{175, 480}, a->gameObject()},        // only A
      {{190, 480}, child->gameObject()},    // A's child draws over A
      {{50, 50}, top->gameObject()},        // sort order 5 over 2
      {{10, 900}, nullptr},                 // nothing there
  };
  for (auto& pr : probes) EXPECT_EQ(ui.Raycast(pr.p), pr.want) << pr.p.x << "," << pr.p.y;
  // Every graphic under the point is listed, topmost first. The child is missing because it ends
  // at x 200.
  auto all = ui.RaycastAll({270, 480});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], b->gameObject());
  EXPECT_EQ(all[1], a->gameObject());
}

TEST_F(EventSystemTest, PointerPassesThroughNonTargetsGroupsAndMaskedParts) {
  Canvas* c = MakeCanvas();
  // Stretched over the whole canvas and first among its siblings, so it receives whatever the
  // others let through.
  RectTransform* back = MakeRect(Rt(c), "Back", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectTransform* label = MakeRect(Rt(c), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  // Turns off this one graphic, while the group below turns off pointer hits for its whole object.
  label->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
  RectTransform* ghost = MakeRect(Rt(c), "Ghost", {0, 0}, {0, 0}, {60, 60}, {100, 100});
  ghost->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  // Hangs from the top left corner and spans y from 810 to 910. The row inside it spans 730 to
  // 830, so only 810 to 830 is visible: a probe at 820 hits the row, and one at 790 lies in the
  // row but outside the mask.
  RectTransform* view = MakeRect(Rt(c), "View", {0, 1}, {0, 1}, {100, -100}, {100, 100});
  view->gameObject()->AddComponent<RectMask2D>();
  RectTransform* inside = MakeRect(view, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {100, 100});
  Layout();
  auto& ui = UiSystem::Get();
  EXPECT_EQ(ui.Raycast({270, 480}), back->gameObject());  // label lets it through
  EXPECT_EQ(ui.Raycast({60, 60}), back->gameObject());    // group lets it through
  EXPECT_EQ(ui.Raycast({100, 820}), inside->gameObject());  // visible part of the row
  EXPECT_EQ(ui.Raycast({100, 790}), back->gameObject());    // clipped part of the row
  (void)inside;
}

TEST_F(EventSystemTest, ButtonClickReachesHandlerOnlyWhenInteractable) {
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  auto* button = rt->gameObject()->AddComponent<Button>();
  // Fills the button and lies above it, so the raycast finds the label first and the click has to
  // be passed up to the parent.
  RectTransform* label = MakeRect(rt, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);

  Click({270, 480});
  EXPECT_EQ(clicks, 1);
  // A press on the label goes up to the button.
  Click({200, 470});
  EXPECT_EQ(clicks, 2);
  // Released outside: no click.
  Press({270, 480});
  Release({10, 10});
  EXPECT_EQ(clicks, 2);
  // Pressed and released in one frame (a scripted tap) still clicks.
  EventSystem::Get().FeedPointer({{270, 480}, true, false, true});
  EventSystem::Get().FeedPointer({{270, 480}, false, true, false});
  Frames(1);
  EXPECT_EQ(clicks, 3);

  button->interactable = false;
  Click({270, 480});
  EXPECT_EQ(clicks, 3);
  // The button's own flag is put back first, so the next click can only be stopped by the group.
  button->interactable = true;
  rt->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Click({270, 480});
  EXPECT_EQ(clicks, 3);
  (void)label;
}

TEST_F(EventSystemTest, ColourTintFollowsHoverPressAndDisabled) {
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Shop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  auto* button = rt->gameObject()->AddComponent<Button>();
  auto* image = rt->gameObject()->GetComponent<Image>();
  Frames(1);
  EXPECT_EQ(button->currentState(), Selectable::State::Normal);
  Move({270, 480});
  EXPECT_EQ(button->currentState(), Selectable::State::Highlighted);
  // Compared exactly, so the tint must have arrived at its colour by the time Move returns, not be
  // part way through a fade.
  EXPECT_EQ(image->tint(), button->colors.highlightedColor);
  Press({270, 480});
  EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  Release({270, 480});
  button->interactable = false;
  Frames(1);
  // The pointer still rests on the button, so the disabled colour has to win over the highlighted
  // one.
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
}

TEST_F(EventSystemTest, TriggerEntriesRunForEnterDownUpAndClick) {
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  // The button takes pointer events on the same object. It must not keep them from the trigger
  // beside it.
  rt->gameObject()->AddComponent<Button>();
  auto* trigger = rt->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { seen.push_back("down"); });
  trigger->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { seen.push_back("up"); });
  trigger->AddListener(EventTriggerType::PointerEnter, [&](PointerEventData&) { seen.push_back("enter"); });
  trigger->AddListener(EventTriggerType::PointerExit, [&](PointerEventData&) { seen.push_back("exit"); });
  Frames(1);
  Move({270, 480});
  // Pressing where the pointer already is must not add a second enter to the list.
  Press({270, 480});
  Release({270, 480});
  // Away from the button with nothing held, which gives the exit.
  Move({5, 5});
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "exit"}));
}

TEST_F(EventSystemTest, PointerOverUiIsTrueOnlyOverRaycastGraphics) {
  Canvas* c = MakeCanvas();
  // Set in from the top right corner, it is centred on (490, 910), the point pressed below.
  MakeRect(Rt(c), "Pause", {1, 1}, {1, 1}, {-50, -50}, {80, 80});
  Frames(1);
  Press({490, 910});
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  Release({490, 910});
  // Inside the canvas but on no graphic: a canvas by itself does not count as being under the
  // pointer.
  Press({270, 300});
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  Release({270, 300});
  // A hidden canvas takes no pointer.
  c->gameObject()->SetActive(false);
  // The same point that answered true before, so only hiding the canvas can change the result.
  Press({490, 910});
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, DestroyedButtonDuringPressIsSafe) {
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Close", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  auto* button = rt->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  Press({270, 480});
  // The object goes away between press and release, while it is still the one being pressed. The
  // frame after this lets the destruction take effect, and the release then lands where the button
  // used to be.
  Destroy(rt->gameObject());
  Frames(1);
  Release({270, 480});
  EXPECT_EQ(clicks, 0);
}

// The real input layer's pointer (the mouse as finger) reaches a button, and a
// scripted click by UI path lands on its centre.
TEST_F(EventSystemTest, InputLayerPointerAndScriptedPathClickReachTheButton) {
  Input::Install();
  Canvas* c = MakeCanvas();
  // Anchored to the bottom right corner, which puts its centre at 540 - 100 = 440 across and 100
  // up.
  RectTransform* rt = MakeRect(Rt(c), "Next", {1, 0}, {1, 0}, {-100, 100}, {120, 60});
  auto* button = rt->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  // The press is only queued here and takes effect in the next frame, so press and release each
  // get a frame of their own.
  Input::QueuePointerPress({440, 100});
  Frames(1);
  Input::QueuePointerRelease({440, 100});
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // The path is made of object names from the canvas down, so renaming either object breaks both
  // this lookup and the script line below.
  auto centre = UiSystem::Get().ScreenCentreOf("Canvas/Next");
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 440, 0.01f);
  EXPECT_NEAR(centre->y, 100, 0.01f);
  ASSERT_TRUE(InputScript::LoadFromString("at 0.1 click Canvas/Next\n"));
  // Runs well past the 0.1 s mark, leaving frames for both the press and the release of the
  // scripted click.
  Seconds(0.5);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace Arena::Testing
