// The ranking list: made-up rows, the player's row at its rank, the scroll.

#include <gtest/gtest.h>

#include "hud/HudFixture.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Scrollbar.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "screens/VectoryScrollRect.h"

namespace Arena::Testing {
namespace {

// Fixture that builds a ranking list by hand, without a scene file, on top of the HUD fixture's
// canvas, audio and log helpers.
class RankingTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    // The singletons outlive a single test, so they are reset before the four names are filled in.
    // The fixed seed makes the made-up rows repeatable.
    ReadCSV::singleton.ResetForTests();
    AudioManager::singleton.ResetForTests();
    ReadCSV::singleton->nameList = {{"Mia"}, {"Noah"}, {"Lena"}, {"Omar"}};
    Random::InitState(7);
    GameData::ZhouNum = 100;
  }
  void TearDown() override {
    ReadCSV::singleton.ResetForTests();
    HudFixture::TearDown();
  }

  /// A row template: rank, name and score labels, head picture, highlight.
  std::shared_ptr<GameObject> RowTemplate() {
    // The template lives outside any scene and belongs to the returned shared_ptr, so the caller
    // must hold on to it.
    auto row = GameObject::CreateDetached("Row");
    auto* v = row->AddComponent<VectoryText>();
    auto label = [&](const char* n) {
      GameObject* g = GameObject::Create(n, row->transform());
      return g->AddComponent<Text>();
    };
    v->numText = label("Num");
    v->playerName = label("Name");
    v->scoreText = label("Score");
    v->headImage = GameObject::Create("Head", row->transform())->AddComponent<Image>();
    v->activeImage = GameObject::Create("Active", row->transform())->AddComponent<Image>();
    return row;
  }

  VectoryScrollRect* MakeList(int rows) {
    // Kept in a member because the list gets just a raw pointer to the template; a local would
    // free it when this method returns.
    rowTemplate = RowTemplate();
    canvas = MakeCanvas();
    GameObject* bar = RectTransform::CreateObject("Bar", canvas->transform());
    scrollbar = bar->AddComponent<Scrollbar>();
    // The flying row is a copy of the same template, so it carries the VectoryText that SetPlayer
    // fills in.
    GameObject* flying = Instantiate(rowTemplate.get(), canvas->transform());
    flying->name = "Flying";
    GameObject* g = GameObject::Create("List", canvas->transform());
    // The list stays inactive while its fields are set, because waking builds the rows from child,
    // parent and childCount. Activating it before these are set would wake it with nothing to
    // build from.
    g->SetActive(false);
    auto* list = g->AddComponent<VectoryScrollRect>();
    list->child = rowTemplate.get();
    list->parent = GameObject::Create("Content", canvas->transform())->transform();
    list->spriteArray = {Sprite::Circle(), Sprite::White(), Sprite::RoundedRect(8)};
    list->childCount = rows;
    list->playerAnimationObj = flying;
    list->scrollbar = scrollbar;
    g->SetActive(true);
    return list;
  }
  // std::stoi throws on a label that is not a number, which fails the test.
  static int Score(VectoryText* row) { return std::stoi(row->scoreText->text()); }

  std::shared_ptr<GameObject> rowTemplate;
  GameObject* canvas = nullptr;
  Scrollbar* scrollbar = nullptr;
};


// Covers the rows before any player is set: ranks count from 1 while childList counts from 0, and
// no row is highlighted yet.
TEST_F(RankingTest, RowsAreMadeWithRanksNamesAndPicturesWhenTheListWakes) {
  VectoryScrollRect* list = MakeList(100);
  ASSERT_EQ(list->childList.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    VectoryText* row = list->childList[i].get();
    EXPECT_EQ(row->numText->text(), std::to_string(i + 1));
    EXPECT_NE(row->playerName->text(), "");
    EXPECT_NE(row->headImage->sprite, nullptr);
    EXPECT_FALSE(row->activeImage->gameObject()->activeSelf());
  }
}

// The player at several ranks: the row above is 2 to 4 higher, every further
// row up 1 or 2 higher than the one below; rows below fall by 1 or 2, not below 0.
TEST_F(RankingTest, PlayerRowSitsAtItsRankAndScoresRunAroundIt) {
  // The ranks cover both ends, their neighbours and the middle. The target is 1 - rank / 100, so
  // rank 1 gives 0.99 and rank 100 gives 0. A score of 3 at rank 50 makes the rows below reach 0
  // within three steps.
  struct Case {
    int rank, score;
    float target;
  } cases[] = {{1, 40, 0.99f}, {2, 40, 0.98f}, {50, 3, 0.5f}, {99, 10, 0.01f}, {100, 25, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    Engine::Get().Reset();
    SetUp();
    VectoryScrollRect* list = MakeList(100);
    // The second argument, 5, lies past the three sprites of the list, and the row is expected to
    // show the first one.
    list->SetPlayer(c.rank, 5, "You", c.score);
    EXPECT_EQ(GameData::ZhouNum, c.rank);
    EXPECT_EQ(list->rank(), static_cast<float>(c.rank));
    const int p = c.rank - 1;
    VectoryText* me = list->childList[p].get();
    EXPECT_EQ(me->playerName->text(), "You");
    EXPECT_EQ(Score(me), c.score);
    EXPECT_EQ(me->headImage->sprite, list->spriteArray[0]);
    EXPECT_TRUE(me->activeImage->gameObject()->activeSelf());
    for (int j = 0; j < 100; ++j) {
      if (j == p) continue;
      EXPECT_FALSE(list->childList[j]->activeImage->gameObject()->activeSelf());
    }
    // Rank 1 has no row above it, so there is no gap to check.
    if (p > 0) {
      int above = Score(list->childList[p - 1].get()) - c.score;
      EXPECT_GE(above, 2);
      EXPECT_LE(above, 4);
    }
    // Starts two rows above the player because the row directly above follows its own rule of 2 to
    // 4. For rank 2 this begins at -1 and the loop does not run.
    for (int j = p - 2; j >= 0; --j) {
      int rise = Score(list->childList[j].get()) - Score(list->childList[j + 1].get());
      EXPECT_TRUE(rise == 1 || rise == 2) << "row " << j;
    }
    int prev = c.score;
    for (int j = p + 1; j < 100; ++j) {
      int s = Score(list->childList[j].get());
      EXPECT_GE(s, 0);
      // While the row above is positive the score must fall by 1 or 2, so 1 can be followed only
      // by 0. Once 0 is reached, the rest of the list stays there.
      if (prev > 0) {
        EXPECT_TRUE(prev - s == 1 || prev - s == 2 || (s == 0 && prev - s <= 2)) << "row " << j;
      } else {
        EXPECT_EQ(s, 0);
      }
      prev = s;
    }
    // The flying row carries the player and the player's rank, without the highlight.
    auto* flying = list->playerAnimationObj->GetComponent<VectoryText>();
    EXPECT_EQ(flying->playerName->text(), "You");
    EXPECT_EQ(flying->numText->text(), std::to_string(c.rank));
    EXPECT_EQ(Score(flying), c.score);
    EXPECT_FALSE(flying->activeImage->gameObject()->activeSelf());
    EXPECT_NEAR(list->ScrollTarget(static_cast<float>(c.rank)), c.target, 1e-6f);
  }
}

TEST_F(RankingTest, RankZeroChangesNothing) {
  VectoryScrollRect* list = MakeList(10);
  // 42 is a marker: it would be overwritten if either call got as far as storing its rank.
  GameData::ZhouNum = 42;
  std::string before = list->childList[0]->playerName->text();
  list->SetPlayer(0, 0, "You", 10);
  list->SetPlayer(-3, 0, "You", 10);
  EXPECT_EQ(GameData::ZhouNum, 42);
  EXPECT_EQ(list->rank(), 0.0f);
  EXPECT_EQ(list->childList[0]->playerName->text(), before);
}

TEST_F(RankingTest, ShowingScrollsFromTheBottomToThePlayersRow) {
  MakeAudio({"AddScore"});
  VectoryScrollRect* list = MakeList(100);
  list->SetPlayer(50, 0, "You", 10);
  Frames(1);  // the first frame's own replay, finished at once
  // The first scroll needs about two seconds, so it is over well before the list is hidden.
  Seconds(4.5);
  list->gameObject()->SetActive(false);
  // Drops the sounds of the first scroll, so the single AddScore expected below belongs to the
  // second showing.
  lines.clear();
  list->gameObject()->SetActive(true);
  // One frame moves the bar by 0.25 / 60, about 0.004, so anything under 0.01 means it restarted
  // from 0.
  EXPECT_LT(scrollbar->value(), 0.01f) << "back at the bottom, first step taken";
  // target 0.5 at 0.5 x 0.5 per second: about two seconds.
  Seconds(1.9);
  // After 1.9 s the bar is near 0.48, and 0.2 s more takes it past 0.5.
  EXPECT_LT(scrollbar->value(), 0.5f);
  Seconds(0.2);
  EXPECT_GE(scrollbar->value(), 0.5f);
  // Gives the list one more frame after the target is reached before the stop sound is looked for.
  Frames(1);
  EXPECT_EQ(Played(), (std::vector<std::string>{"AddScore"}));
  ASSERT_FALSE(Of("sound").empty());
  EXPECT_EQ(Of("sound").back().value("action", ""), "stop");
}

TEST_F(RankingTest, LastRankPlaysAndStopsAtOnce) {
  MakeAudio({"AddScore"});
  VectoryScrollRect* list = MakeList(100);
  list->SetPlayer(100, 0, "You", 10);
  lines.clear();
  // No frame runs after this call: the target is 0, the bar is already there, and both the play
  // and the stop must be logged by the call itself.
  list->StartSetScrollbar();
  auto sounds = Of("sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[1].value("action", ""), "stop");
  EXPECT_FLOAT_EQ(scrollbar->value(), 0.0f);
}

TEST_F(RankingTest, SpaceReplaysTheFlightAndTheScroll) {
  VectoryScrollRect* list = MakeList(20);
  // Rank 10 of 20 gives the target 1 - 10 / 20 = 0.5, which five seconds are ample to reach.
  list->SetPlayer(10, 0, "You", 10);
  Seconds(5);
  EXPECT_GE(scrollbar->value(), 0.5f);
  // The press and the release go into separate frames, so the list gets a frame in which the key
  // is down.
  Input::QueueKey(KeyCode::Space, true);
  Frames(1);
  Input::QueueKey(KeyCode::Space, false);
  Frames(1);
  EXPECT_LT(scrollbar->value(), 0.1f) << "the scroll starts again from the bottom";
  Vector3 s = list->playerAnimationObj->transform()->localScale();
  EXPECT_GT(s.x, 0.1f);
}

}  // namespace
}  // namespace Arena::Testing
