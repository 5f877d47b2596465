// The layout pass keeps what it laid out and only places again what changed:
// every kind of edit made between two passes must show in the next one.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "UiFixture.h"

namespace Arena::Testing {
namespace {

// A 200x300 panel in the middle of a 540x960 screen (x 170..370, y 330..630)
// stacking three 50-high rows from its top: row 0 at y 580..630, row 1 at
// 530..580, row 2 at 480..530.
class LayoutPassTest : public UiFixture {
 public:
  void SetUp() override {
    UiFixture::SetUp();
    Canvas* canvas = MakeCanvas();
    panel = MakeRect(canvas->transform(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300}, false);
    list = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < 3; ++i)
      rows[i] = MakeRect(panel, "Row" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 50});
    // Two passes: the first places everything, the second finds nothing new.
    Layout();
    Layout();
  }
  GameObject* At(float x, float y) { return UiSystem::Get().Raycast({x, y}); }
  GameObject* Row(int i) { return rows[i]->gameObject(); }

  RectTransform* panel = nullptr;
  VerticalLayoutGroup* list = nullptr;
  RectTransform* rows[3] = {};
};

TEST_F(LayoutPassTest, RowsAreStackedFromTheTop) {
  EXPECT_EQ(At(270, 605), Row(0));
  EXPECT_EQ(At(270, 555), Row(1));
  EXPECT_EQ(At(270, 505), Row(2));
  EXPECT_EQ(At(270, 455), nullptr);
}

struct EditCase {
  const char* name;
  std::function<void(LayoutPassTest&)> edit;
  Vector2 point;
  int row;  // the row expected there after the edit; -1: none
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LayoutPassEdit : public LayoutPassTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LayoutPassEdit, ShowsInTheNextPass) {
  const EditCase& c = GetParam();
  c.edit(*this);
  Layout();
  GameObject* want = c.row >= 0 ? Row(c.row) : nullptr;
  EXPECT_EQ(At(c.point.x, c.point.y), want) << c.name;
}

const EditCase kEdits[] = {
    // A field set, as tweens do, on a panel and on a row.
    {"panel moved right", [](LayoutPassTest& t) { t.panel->SetLocalPosition(t.panel->localPosition() + Vector3{300, 0, 0}); }, {570, 605}, 0},
    {"panel moved, old place empty", [](LayoutPassTest& t) { t.panel->SetLocalPosition(t.panel->localPosition() + Vector3{300, 0, 0}); }, {270, 605}, -1},
    {"panel scaled down", [](LayoutPassTest& t) { t.panel->SetLocalScale({0.5f, 0.5f, 1}); }, {270, 605}, -1},
    {"panel turned upside down",
     [](LayoutPassTest& t) { t.panel->SetLocalRotation(Quaternion::Euler({0, 0, 180})); }, {270, 355}, 0},
    // A row's size: the list stacks its siblings again below it.
    {"first row taller pushes the second down", [](LayoutPassTest& t) { t.rows[0]->SetSizeDelta({t.rows[0]->sizeDelta().x, 100}); }, {270, 505}, 1},
    {"list spacing", [](LayoutPassTest& t) { t.list->spacing = 60; }, {270, 555}, -1},
    {"list switched off keeps the rows where they are",
     [](LayoutPassTest& t) {
       t.list->SetEnabled(false);
       t.rows[0]->SetSizeDelta({t.rows[0]->sizeDelta().x, 100});
     },
     {270, 555}, 1},
    // What raycasts see.
    {"image switched off", [](LayoutPassTest& t) { t.Row(1)->GetComponent<Image>()->SetEnabled(false); }, {270, 555}, -1},
    {"image not a raycast target", [](LayoutPassTest& t) { t.Row(1)->GetComponent<Image>()->SetRaycastTarget(false); },
     {270, 555}, -1},
    {"group stops blocking",
     [](LayoutPassTest& t) { t.panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {270, 555},
     -1},
    {"row switched off closes the gap", [](LayoutPassTest& t) { t.Row(0)->SetActive(false); }, {270, 605}, 1},
    {"row made last", [](LayoutPassTest& t) { t.rows[0]->SetAsLastSibling(); }, {270, 505}, 0},
    // The screen: the canvas scales, so the panel's middle stays in the middle.
    {"screen twice as big",
     [](LayoutPassTest&) {
       Screen::width = 1080;
       Screen::height = 1920;
     },
     {540, 1210}, 0},
};

INSTANTIATE_TEST_SUITE_P(Edits, LayoutPassEdit, ::testing::ValuesIn(kEdits));

TEST_F(LayoutPassTest, GroupAddedAfterwardsStillBlocks) {
  // Once a group exists, changing only its field is an edit like any other.
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  Layout();
  ASSERT_EQ(At(270, 555), Row(1));
  group->blocksRaycasts = false;
  Layout();
  EXPECT_EQ(At(270, 555), nullptr);
  group->blocksRaycasts = true;
  Layout();
  EXPECT_EQ(At(270, 555), Row(1));
}

TEST_F(LayoutPassTest, PinnedChildFollowsARowTheListWidened) {
  // A mark pinned to row 0's top-right corner keeps its offset when the panel
  // grows: the list widens the row, the row moves the mark, though neither
  // the row nor the mark was touched.
  RectTransform* pin = MakeRect(rows[0], "Pin", {1, 1}, {1, 1}, {-10, -10}, {20, 20}, true, {1, 1});
  Layout();
  Layout();
  panel->SetSizeDelta({400, 300});
  Layout();
  EXPECT_NEAR(pin->anchoredPosition().x, -10, 0.01f);
  EXPECT_NEAR(pin->ScreenRect().xMax(), 470 - 10, 0.01f);
  EXPECT_EQ(At(455, 615), pin->gameObject());
}

TEST_F(LayoutPassTest, EditedNodeDestroyedBeforeThePassIsForgotten) {
  // A node edited (so in the edit log) and then destroyed before the next
  // pass: the pass must neither read it nor miss the edits of the others.
  Layout();
  GameObject* gone = Row(0);
  rows[0]->SetSizeDelta({0, 80});
  Engine::Get().DestroyImmediate(gone);
  rows[1]->SetSizeDelta({0, 100});
  Layout();
  // Row 1 is now first in the list, 100 high from the panel's top (630).
  EXPECT_EQ(At(270, 620), Row(1));
  EXPECT_EQ(At(270, 535), Row(1));
}

// Counts the times the pass asks it for its quads.
class CountingGraphic : public Graphic {
 public:
  int asked = 0;
  void Populate(const UiDrawContext&) override { ++asked; }
};

TEST_F(LayoutPassTest, RowsFarOutsideAMaskAreNotAskedToDrawButStayInTheHitList) {
  // A 100-high window onto a list of forty 200x50 rows: the two rows in it
  // and those within a row's width past its edges are drawn; the rest are
  // not asked (a text would render its lines first).
  list->SetEnabled(false);
  RectTransform* view = MakeRect(panel, "View", {0, 0}, {1, 1}, {0, 0}, {0, -200}, false);
  view->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = MakeRect(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 2000}, false, {0.5f, 1});
  content->gameObject()->AddComponent<VerticalLayoutGroup>();
  std::vector<CountingGraphic*> items;
  for (int i = 0; i < 40; ++i)
    items.push_back(MakeRect(content, "Item" + std::to_string(i), {0, 1}, {0, 1}, {0, 0}, {0, 50}, false)
                        ->gameObject()
                        ->AddComponent<CountingGraphic>());
  UiSystem::Get().Run(false);
  UiSystem::Get().Run(true);
  int drawn = 0;
  for (auto* g : items) drawn += g->asked;
  EXPECT_EQ(items[0]->asked, 1);
  EXPECT_EQ(items[1]->asked, 1);
  EXPECT_GE(drawn, 2);
  EXPECT_LE(drawn, 8);
  EXPECT_EQ(items[39]->asked, 0);
  // Every item is laid out and hit-testable, seen or not.
  EXPECT_EQ(UiSystem::Get().hits().size(), 3u + 40u);
}

}  // namespace
}  // namespace Arena::Testing
