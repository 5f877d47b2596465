// Floating hints, the score hint object and the hide timer.

#include <gtest/gtest.h>

#include "hud/HitObj.h"
#include "hud/HitShowObj.h"
#include "hud/HitTextControl.h"
#include "hud/HitTextObj.h"
#include "hud/HudFixture.h"
#include "platform/scene/Prefabs.h"

namespace Arena::Testing {
namespace {

// Plays on-screen hints forward in game time and checks how they add up, where they fly and when
// they vanish. The set-up hands a HitTextControl five templates and four path points, then
// switches it on. Tests call ShowHit, which puts a copy of a template under the control, and read
// the copies back through Hints(). They move time on with Seconds or Frames, so many checks sit
// just before and just after a deadline. The tests of HitObj and HitShowObj need none of this and
// build their own objects.
class HintsTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    canvas = MakeCanvas();
    Canvas::ForceUpdateCanvases();  // the canvas takes its place on the screen first
    // Five templates, one per kind, each a label with a flight of 1.5 s.
    for (int i = 0; i < 5; ++i) {
      auto tmpl = GameObject::CreateDetached("Hint" + std::to_string(i));
      auto* t = tmpl->AddComponent<Text>();
      auto* h = tmpl->AddComponent<HitTextObj>();
      h->text = t;
      templates.push_back(tmpl);
    }
    GameObject* g = GameObject::Create("Hints", canvas->transform());
    // Inactive until both lists are filled, so that the control never wakes up with points or
    // templates missing.
    g->SetActive(false);
    control = g->AddComponent<HitTextControl>();
    for (int i = 0; i < 4; ++i) {
      GameObject* p = GameObject::Create("P" + std::to_string(i), canvas->transform());
      p->transform()->SetPosition(points[i]);
      control->pos.push_back(p->transform());
    }
    // The control gets bare pointers, so the templates vector must keep the objects alive. The
    // order counts too: a kind finds its template by its place in this list.
    for (auto& t : templates) control->textArray.push_back(t.get());
    g->SetActive(true);
  }

  std::vector<HitTextObj*> Hints() const { return control->GetComponentsInChildren<HitTextObj>(); }

  GameObject* canvas = nullptr;
  HitTextControl* control = nullptr;
  std::vector<std::shared_ptr<GameObject>> templates;
  const Vector3 points[4] = {{100, 100, 0}, {100, 400, 0}, {300, 500, 0}, {300, 800, 0}};
};

TEST_F(HintsTest, ScoreHintsWithinOneFlightAddUp) {
  control->ShowHit("+1", HitType::Score);
  ASSERT_EQ(Hints().size(), 1u);
  HitTextObj* first = Hints()[0];
  EXPECT_EQ(first->text->text(), "+1");
  Seconds(1.0);
  control->ShowHit("+1", HitType::Score);
  ASSERT_EQ(Hints().size(), 1u) << "a second score hint in flight is summed, not stacked";
  EXPECT_EQ(first->text->text(), "+2");
  // The summed text lands 1.5 s after the first one and goes 0.02 s later.
  Seconds(0.45);
  EXPECT_EQ(Hints().size(), 1u);
  // Now 1.55 s after the first hint, past 1.52 s. Had the second call restarted the flight, the
  // hint would last until about 2.52 s, so this also shows that summing leaves the timer alone.
  Seconds(0.1);
  EXPECT_TRUE(Hints().empty());
  EXPECT_EQ(control->liveScoreHint(), nullptr);
  // Later, a new score hint starts from its own text.
  Seconds(0.45);
  control->ShowHit("+1", HitType::Score);
  ASSERT_EQ(Hints().size(), 1u);
  EXPECT_EQ(Hints()[0]->text->text(), "+1");
}

TEST_F(HintsTest, SummingReadsTheDigitsOfBothTexts) {
  control->ShowHit("+3", HitType::Score);
  control->ShowHit("+10", HitType::Score);
  ASSERT_EQ(Hints().size(), 1u);
  EXPECT_EQ(Hints()[0]->text->text(), "+13");
}

TEST_F(HintsTest, GoldHintsAreNeverSummed) {
  control->ShowHit("-50", HitType::Gold);
  control->ShowHit("-50", HitType::Gold);
  auto hints = Hints();
  ASSERT_EQ(hints.size(), 2u);
  for (auto* h : hints) EXPECT_EQ(h->text->text(), "-50");
}

// Each kind: its template, its start point and its end point.
TEST_F(HintsTest, EveryKindUsesItsTemplateAndPath) {
  struct Case {
    HitType type;
    // Indexes: templ into templates, from and to into points.
    int templ, from, to;
  } cases[] = {
      {HitType::Score, 0, 0, 1},      {HitType::Gold, 1, 0, 1},  {HitType::ChangeCharacter, 2, 2, 3},
      {HitType::NotTheBall, 3, 0, 1}, {HitType::Level, 4, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    control->ShowHit("Level 3", c.type);
    auto hints = Hints();
    ASSERT_EQ(hints.size(), 1u);
    HitTextObj* h = hints[0];
    EXPECT_EQ(h->gameObject()->name, templates[c.templ]->name + "(Clone)");
    EXPECT_EQ(h->gameObject()->parentObject(), control->gameObject());
    EXPECT_EQ(h->text->text(), "Level 3");
    EXPECT_LT((h->transform()->position() - points[c.from]).magnitude(), 0.01f);
    // Falls between landing at 1.5 s and removal at about 1.52 s, the short while in which the
    // hint rests on its end point. The further 0.1 s clears it, so the next case starts with no
    // hint in flight.
    Seconds(1.51);
    ASSERT_EQ(Hints().size(), 1u);
    EXPECT_LT((h->transform()->position() - points[c.to]).magnitude(), 0.01f);
    Seconds(0.1);
    EXPECT_TRUE(Hints().empty());
  }
}

TEST_F(HintsTest, AKindOutsideTheFiveShowsNothing) {
  // One past the last template index, then one before the first, to try both ends of the range.
  control->ShowHit("+1", static_cast<HitType>(5));
  control->ShowHit("+1", static_cast<HitType>(-1));
  EXPECT_TRUE(Hints().empty());
}

TEST_F(HintsTest, StrToIntKeepsOnlyDigits) {
  EXPECT_EQ(control->StrToInt("+1"), 1);
  EXPECT_EQ(control->StrToInt("Level 12"), 12);
  // Digits parted by letters join into one number; reading does not stop after the first run.
  EXPECT_EQ(control->StrToInt("a1b2c3"), 123);
}

class HitObjTest : public HudFixture {};

TEST_F(HitObjTest, FirstShowingStaysLaterShowingsFlyAndHide) {
  GameObject* a = GameObject::Create("A");
  a->transform()->SetPosition({0, 0, 0});
  GameObject* b = GameObject::Create("B");
  b->transform()->SetPosition({0, 10, 0});
  GameObject* g = GameObject::Create("Hit");
  g->SetActive(false);
  auto* hit = g->AddComponent<HitObj>();
  hit->pos = {a->transform(), b->transform()};
  g->transform()->SetPosition({5, 5, 5});
  // Frames that pass while the object is inactive do not count as its first frame.
  Frames(2);
  // Shown before its first frame: no points yet, so it neither flies nor hides.
  g->SetActive(true);
  Frames(1);
  Seconds(2.0);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(g->transform()->position(), (Vector3{5, 5, 5}));
  // Every later showing flies from A to B and hides on landing.
  g->SetActive(false);
  g->SetActive(true);
  // No frame has run since the switch-on, so the jump to A happens during activation itself.
  EXPECT_EQ(g->transform()->position(), (Vector3{0, 0, 0}));
  Seconds(1.4);
  EXPECT_TRUE(g->activeSelf());
  Seconds(0.15);
  EXPECT_FALSE(g->activeSelf());
  EXPECT_LT((g->transform()->position() - Vector3{0, 10, 0}).magnitude(), 0.01f);
}

TEST_F(HitObjTest, HitShowObjHidesAfterItsTime) {
  GameObject* g = GameObject::Create("Flash");
  auto* s = g->AddComponent<HitShowObj>();
  s->time = 3.0f;
  // Off and on again, so that the showing under test begins after time is set to 3 s.
  g->SetActive(false);
  g->SetActive(true);
  Seconds(2.9);
  EXPECT_TRUE(g->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(g->activeSelf());
  // Shown again: a new timer.
  g->SetActive(true);
  Seconds(2.9);
  EXPECT_TRUE(g->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(g->activeSelf());
}

}  // namespace
}  // namespace Arena::Testing
