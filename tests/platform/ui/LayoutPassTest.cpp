// The layout pass keeps what it laid out and only places again what changed:
// every kind of edit made between two passes must show in the next one.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/scene/Instantiate.h"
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

// The pass collects the canvases' objects again only when the shape of a
// root canvas's tree changed; whatever it keeps, it lays out and hit-tests
// exactly as a pass that collected everything afresh.
struct CollectCase {
  const char* name;
  bool collects;  // the next pass must collect again
  std::function<void(class LayoutPassCollect&)> change;
  std::function<void(class LayoutPassCollect&)> before = nullptr;  // made before the passes that settle
};

void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.name; }

class LayoutPassCollect : public LayoutPassTest, public ::testing::WithParamInterface<CollectCase> {
 public:
  void SetUp() override {
    LayoutPassTest::SetUp();
    canvas = panel->parent()->gameObject()->GetComponent<Canvas>();
    hud = MakeCanvas("Hud", 1);
    badge = MakeRect(hud->transform(), "Badge", {0, 1}, {0, 1}, {40, -40}, {60, 60});
    loose = MakeRect(nullptr, "Loose", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 50});
    ball = GameObject::Create("Ball");
    trail = GameObject::Create("Trail", ball->transform());
  }
  struct Slot {
    GameObject* object;
    Graphic* graphic;
    Affine2D toLocal;
    Rect rect;
    bool clipped, raycast, live;
    bool operator==(const Slot&) const = default;
  };
  static std::vector<Slot> Slots() {
    std::vector<Slot> out;
    for (const UiHit& h : UiSystem::Get().hits())
      out.push_back({h.object, h.graphic, h.toLocal, h.rect, h.clipped, h.raycast, h.live});
    return out;
  }
  RectTransform* AddRow() { return MakeRect(panel, "Row3", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 50}); }
  Canvas* canvas = nullptr;
  Canvas* hud = nullptr;
  RectTransform* badge = nullptr;
  RectTransform* loose = nullptr;
  GameObject* ball = nullptr;
  GameObject* trail = nullptr;
};

TEST_P(LayoutPassCollect, OnlyWhenACanvasTreeChanged) {
  const CollectCase& c = GetParam();
  if (c.before) c.before(*this);
  Layout();
  Layout();
  const uint64_t settled = UiSystem::Get().collectCount();
  c.change(*this);
  Layout();
  EXPECT_EQ(UiSystem::Get().collectCount() - settled, c.collects ? 1u : 0u);
  Layout();
  EXPECT_EQ(UiSystem::Get().collectCount() - settled, c.collects ? 1u : 0u) << "a quiet pass collected";
  const std::vector<Slot> kept = Slots();
  ASSERT_FALSE(kept.empty());
  // Collected afresh: both canvases leave and come back in the same order.
  UiSystem::Get().RemoveCanvas(canvas);
  UiSystem::Get().RemoveCanvas(hud);
  UiSystem::Get().AddCanvas(canvas);
  UiSystem::Get().AddCanvas(hud);
  Layout();
  const std::vector<Slot> fresh = Slots();
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i] == fresh[i]) << "slot " << i;
}

const CollectCase kCollects[] = {
    {"RowHidden", true, [](LayoutPassCollect& t) { t.Row(1)->SetActive(false); }},
    {"HiddenRowShown", true, [](LayoutPassCollect& t) { t.Row(2)->SetActive(true); },
     [](LayoutPassCollect& t) { t.Row(2)->SetActive(false); }},
    {"RowCreated", true,
     [](LayoutPassCollect& t) { t.AddRow(); }},
    {"RowDestroyed", true, [](LayoutPassCollect& t) { Engine::Get().DestroyImmediate(t.Row(0)); }},
    {"RowMovedOutOfTheCanvas", true, [](LayoutPassCollect& t) { t.rows[0]->SetParent(t.ball->transform()); }},
    {"ObjectMovedIntoTheCanvas", true, [](LayoutPassCollect& t) { t.loose->SetParent(t.panel, false); }},
    {"RowsChangePlaces", true, [](LayoutPassCollect& t) { t.rows[2]->SetSiblingIndex(0); }},
    {"RowMovedToTheOtherCanvas", true, [](LayoutPassCollect& t) { t.rows[1]->SetParent(t.badge, false); }},
    {"ComponentAdded", true, [](LayoutPassCollect& t) { t.Row(0)->AddComponent<CanvasGroup>(); }},
    {"ComponentRemoved", true,
     [](LayoutPassCollect& t) { Engine::Get().DestroyImmediate(t.Row(0)->GetComponent<Image>()); }},
    {"CopyJoiningThePanel", true, [](LayoutPassCollect& t) { Instantiate(t.Row(0), t.panel); }},
    {"ChangeInTheOtherCanvas", true, [](LayoutPassCollect& t) { t.badge->gameObject()->SetActive(false); }},
    {"BallThrown", false, [](LayoutPassCollect& t) { Instantiate(t.ball); }},
    {"BallTrailHiddenAndShown", false, [](LayoutPassCollect& t) {
       t.trail->SetActive(false);
       t.trail->SetActive(true);
     }},
    {"BallGainsAComponent", false, [](LayoutPassCollect& t) { t.ball->AddComponent<CanvasGroup>(); }},
    {"BallDestroyed", false, [](LayoutPassCollect& t) { Engine::Get().DestroyImmediate(t.ball); }},
    {"LooseRectMovedUnderTheBallAndBack", false,
     [](LayoutPassCollect& t) {
       t.loose->SetParent(t.ball->transform(), false);
       t.loose->SetParent(nullptr, false);
     }},
    {"ObjectCreatedElsewhere", false, [](LayoutPassCollect& t) { GameObject::Create("Other", t.loose); }},
    {"RectOutsideTheCanvasesEdited", false, [](LayoutPassCollect& t) { t.loose->SetSizeDelta({0, 70}); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, LayoutPassCollect, ::testing::ValuesIn(kCollects));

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
