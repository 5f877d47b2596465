// Anchors, pivots and sizes placed on screens of two sizes; anchoredPosition
// kept in step with localPosition(); UI objects from scene files and copies.

#include <gtest/gtest.h>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "UiFixture.h"

namespace Arena::Testing {
namespace {

// Slack in pixels or canvas units; the scale factors are held to a tighter 1e-5.
constexpr float kTol = 0.01f;

class RectTransformTest : public UiFixture {};

// Compares field by field within kTol, as the rects come out of float arithmetic; `what` tells one
// table case from another when a check fails.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kTol) << what;
  EXPECT_NEAR(got.y, want.y, kTol) << what;
  EXPECT_NEAR(got.width, want.width, kTol) << what;
  EXPECT_NEAR(got.height, want.height, kTol) << what;
}

// Position and size are in canvas units, the expected rects in screen pixels with y counted up
// from the bottom. Top-left case: the anchor is (0, 960), the offset (10, -20) puts the pivot at
// (10, 940), and 40 units of height below it reach down to y 900.
struct AnchorCase {
  const char* name;
  Vector2 aMin, aMax, pivot, pos, size;
  Rect at540;   // screen rect on 540x960 (scale 1)
  Rect at1080;  // screen rect on 1080x1920 (scale 2, matching width)
};

// Where the anchors lie apart, size is added to the span between them: full stretch gives 540 - 40
// = 500 wide and 960 - 100 = 860 high.
TEST_F(RectTransformTest, AnchorTableAtTwoScreenSizes) {
  const AnchorCase cases[] = {
      {"centre 100x50", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
       {220, 455, 100, 50}, {440, 910, 200, 100}},
      {"top-left corner pivot", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {80, 40},
       {10, 900, 80, 40}, {20, 1800, 160, 80}},
      {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {60, 30},
       {475, 5, 60, 30}, {950, 10, 120, 60}},
      {"full stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100},
       {20, 50, 500, 860}, {40, 100, 1000, 1720}},
      {"top bar stretched in x", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 120},
       {0, 830, 540, 120}, {0, 1660, 1080, 240}},
  };
  for (const auto& c : cases) {
    Engine::Get().Reset();
    auto scene = std::make_shared<Scene>();
    Engine::Get().ActivateScene(scene);
    // The previous case left the screen at 1080x1920, so the first size has to be set again.
    Screen::width = 540;
    Screen::height = 960;
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(Rt(canvas), c.name, c.aMin, c.aMax, c.pos, c.size, true, c.pivot);
    Layout();
    ExpectRect(rt->ScreenRect(), c.at540, std::string(c.name) + " @540x960");
    Screen::width = 1080;
    Screen::height = 1920;
    Layout();
    ExpectRect(rt->ScreenRect(), c.at1080, std::string(c.name) + " @1080x1920");
    // The screen changed, the layout values did not.
    EXPECT_NEAR(rt->anchoredPosition().x, c.pos.x, kTol) << c.name;
    EXPECT_NEAR(rt->anchoredPosition().y, c.pos.y, kTol) << c.name;
  }
}

// The last argument weighs the width ratio against the height ratio. At 1080x960 these are 2 and
// 1, so 0 gives 2, 1 gives 1, and 0.5 gives sqrt(2 * 1).
TEST_F(RectTransformTest, ScaleWithScreenSizeMatchesWidthHeightOrBetween) {
  Vector2 ref{540, 960};
  EXPECT_NEAR(Canvas::ScaleFor(540, 960, ref, 0), 1.0f, 1e-5f);
  EXPECT_NEAR(Canvas::ScaleFor(1080, 960, ref, 0), 2.0f, 1e-5f);
  EXPECT_NEAR(Canvas::ScaleFor(1080, 960, ref, 1), 1.0f, 1e-5f);
  // Halfway is the geometric mean.
  EXPECT_NEAR(Canvas::ScaleFor(1080, 960, ref, 0.5f), std::sqrt(2.0f), 1e-5f);
}

TEST_F(RectTransformTest, WiderScreenMatchedByHeightKeepsTopAnchoredBarAtTop) {
  Canvas* canvas = MakeCanvas();
  // Matching height gives a scale of 960 / 960 = 1, so the canvas becomes 720 units wide and the
  // bar stays 100 pixels high; matching width would scale it by 720 / 540.
  canvas->matchWidthOrHeight = 1.0f;
  RectTransform* bar = MakeRect(Rt(canvas), "Bar", {0, 1}, {1, 1}, {0, 0}, {0, 100}, true, {0.5f, 1});
  Screen::width = 720;
  Screen::height = 960;
  Layout();
  ExpectRect(bar->ScreenRect(), {0, 860, 720, 100}, "bar");
  EXPECT_NEAR(Rt(canvas)->rect().width, 720.0f, kTol);
}

// With the anchors at the parent's corners, sizeDelta is offsetMax - offsetMin: (-30 - 10, -40 -
// 20) = (-40, -60), which leaves 500x900 of the 540x960 canvas.
TEST_F(RectTransformTest, OffsetsAndSizeAgree) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(canvas), "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  Layout();
  ExpectRect(rt->ScreenRect(), {10, 20, 500, 900}, "offsets");
  EXPECT_NEAR(rt->offsetMin().x, 10, kTol);
  EXPECT_NEAR(rt->offsetMax().y, -40, kTol);
  EXPECT_NEAR(rt->sizeDelta().x, -40, kTol);
  EXPECT_NEAR(rt->sizeDelta().y, -60, kTol);
}

TEST_F(RectTransformTest, MovingTheTransformMovesAnchoredPositionAndTheRect) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(canvas), "Hint", {0.5f, 0}, {0.5f, 0}, {0, 100}, {50, 50});
  Layout();
  // A tween writes world positions (screen pixels for an overlay canvas).
  rt->SetPosition({300, 400, 0});
  // Read before another pass runs: the setter itself must bring anchoredPosition up to date. The
  // anchor is the bottom centre, (270, 0), so x is 300 - 270 = 30.
  EXPECT_NEAR(rt->anchoredPosition().x, 30, kTol);
  EXPECT_NEAR(rt->anchoredPosition().y, 400, kTol);
  Layout();
  ExpectRect(rt->ScreenRect(), {275, 375, 50, 50}, "moved");
  // And setting anchoredPosition moves the transform.
  rt->SetAnchoredPosition({0, 0});
  EXPECT_NEAR(rt->position().x, 270, kTol);
  EXPECT_NEAR(rt->position().y, 0, kTol);
}

TEST_F(RectTransformTest, ResizedParentKeepsChildAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(Rt(canvas), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  RectTransform* corner = MakeRect(panel, "Corner", {1, 1}, {1, 1}, {-10, -10}, {20, 20});
  Layout();
  ExpectRect(corner->ScreenRect(), {350, 560, 20, 20}, "before");
  // Only the parent is edited. Its top-right corner goes from (370, 580) to (470, 630), and the
  // child's centre stays 10 in from both edges, at (460, 620).
  panel->SetSizeDelta({400, 300});
  Layout();
  ExpectRect(corner->ScreenRect(), {450, 610, 20, 20}, "after");
  EXPECT_NEAR(corner->anchoredPosition().x, -10, kTol);
}

TEST_F(RectTransformTest, RotatedAndScaledRectCorners) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(canvas), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20});
  rt->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  rt->SetLocalScale({2, 1, 1});
  Layout();
  auto c = rt->WorldCorners();
  // 200 x 20 turned a quarter: 20 wide, 200 tall around the centre.
  ExpectRect(rt->ScreenRect(), {260, 380, 20, 200}, "rotated");
  // After scaling, the bottom-left corner is (-100, -10) from the centre; a quarter turn
  // counter-clockwise makes that (10, -100), which is (280, 380) on screen.
  EXPECT_NEAR(c[0].x, 280, kTol);  // bottom-left of the rect went to the right
  EXPECT_TRUE(rt->ContainsScreenPoint({270, 470}));
  // The unturned rect would span x 170..370 here; the turned one reaches only 10 either side of x
  // 270.
  EXPECT_FALSE(rt->ContainsScreenPoint({300, 480}));
}

// A behaviour reachable from scene files, counting calls.
class UiProbe : public Behaviour {
 public:
  // The button's onClick entry in the scene file finds this lambda by its string name, so the two
  // spellings must match.
  UiProbe() {
    ExposeMethod("NextScene", [this] { ++calls; });
  }
  int calls = 0;
};
ARENA_REGISTER_COMPONENT(UiProbe)

TEST_F(RectTransformTest, SceneFileBuildsUiAndBindsButtonToNamedOperation) {
  nlohmann::json doc = R"({
    "name": "UiScene",
    "objects": [
      {"name": "Hud", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas"}],
       "children": [
         {"name": "Next", "transform": {"type": "RectTransform", "fields": {
             "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [200, 80], "anchoredPosition": [0, 100]}},
          "components": [{"type": "Image", "fields": {"sprite": "builtin:rounded", "type": 1, "color": "#ffcc00"}},
                         {"type": "Button", "fields": {"onClick": [
                            {"target": {"ref": "Hud", "component": "UiProbe"}, "method": "NextScene"}]}}]}
       ]}
    ]})"_json;
  LoadJson(doc);
  Frames(1);
  GameObject* next = GameObject::Find("Canvas/Next");
  ASSERT_NE(next, nullptr);
  ASSERT_NE(Rt(next), nullptr);
  // The file sets no pivot, so this relies on a centred default: centre (270, 100) less half of
  // 200x80 is (170, 60).
  ExpectRect(Rt(next)->ScreenRect(), {170, 60, 200, 80}, "button from file");
  Click({270, 100});
  EXPECT_EQ(GameObject::Find("Hud")->GetComponent<UiProbe>()->calls, 1);
}

TEST_F(RectTransformTest, CopyUnderAListKeepsLayoutValues) {
  Canvas* canvas = MakeCanvas();
  // Despite its name this rect has no layout group, so nothing restacks its children and the copy
  // can land exactly on the row.
  RectTransform* list = MakeRect(Rt(canvas), "List", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectTransform* row = MakeRect(list, "Row", {0, 1}, {0, 1}, {100, -30}, {200, 60});
  Layout();
  GameObject* copy = Instantiate(row->gameObject(), list);
  RectTransform* crt = Rt(copy);
  ASSERT_NE(crt, nullptr);
  Layout();
  EXPECT_NEAR(crt->anchoredPosition().x, 100, kTol);
  EXPECT_NEAR(crt->anchoredPosition().y, -30, kTol);
  ExpectRect(crt->ScreenRect(), row->ScreenRect(), "copy sits on the original");
}

}  // namespace
}  // namespace Arena::Testing
