// The qualifier screen of the shipped "QualifierMain": entry with gold or a
// rewarded ad, the start button, the line-up of the run's stages.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "screens/ImageObjControl.h"
#include "screens/MetaFixture.h"
#include "screens/QualifierUi.h"

namespace Arena::Testing {
namespace {

// Fixture for the qualifier screen: a test sets the GameData globals first, then calls Open, then
// reads the screen through GameObject paths under "Canvas".
class QualifierTest : public MetaFixture {
 protected:
  // ASSERT_TRUE returns from this helper alone, so after a failed load the calling test still runs
  // on. The frame that follows lets the new scene update once before anything is read.
  void Open() {
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow("QualifierMain", &error)) << error;
    Frames(1);
  }
  QualifierUi* Screen() { return GameObject::Find("Canvas")->GetComponent<QualifierUi>(); }
  // Relies on Find skipping inactive objects, so a hidden button gives false just like a missing
  // one.
  bool Shown(const std::string& path) { return GameObject::Find("Canvas/" + path) != nullptr; }
  // The state shown by every card of line n (1..3): 0 ahead, 1 current, 2 beaten; -1 when the cards differ.
  int LineState(int n) {
    // -2 means no card has been read yet. It differs from -3, a card showing none of the three
    // pictures, so a line whose three cards are all blank returns -3 and matches no expected
    // state.
    int state = -2;
    for (int k = 0; k < 3; ++k) {
      std::string card = "Canvas/Lineup/Line" + std::to_string(n) + "/Card" + std::to_string(k) + "/";
      int s = GameObject::Find(card + "Beaten") ? 2 : GameObject::Find(card + "Current") ? 1 : GameObject::Find(card + "Ahead") ? 0 : -3;
      // The first card sets the state and the others must agree: cards reading 2, 2, 1 return -1.
      if (state == -2) state = s;
      else if (state != s) return -1;
    }
    return state;
  }
  // Replaces the ad manager's static hook. The flag is captured by value because the lambda
  // outlives this call. With false the reward callback is not run, like an ad that ended without a
  // reward, and the second callback is ignored in both cases.
  static void RewardedAdsWork(bool rewarded) {
    Monetize::AdManager::IsInitialized = true;
    Monetize::AdManager::ShowRvAction = [rewarded](Monetize::Callback reward, Monetize::Callback) {
      if (rewarded && reward) reward();
    };
  }
};

// Entry costs 50: with 49 gold just the ad is offered, with 50 just the purchase. With Qualifier
// at 2 a run is under way, so 500 gold brings up no entry button, only start.
TEST_F(QualifierTest, EntryButtonsFollowTheGoldAndTheRun) {
  struct Case {
    int gold, qualifier;
    bool buy, rv, start;
  } cases[] = {{49, 0, false, true, false}, {50, 0, true, false, false}, {500, 2, false, false, true}};
  for (auto c : cases) {
    // Each case gets a fresh engine and fixture before its globals are set, as the final check
    // expects exactly one log line per case.
    Engine::Get().Reset();
    SetUp();
    GameData::GoldCount = c.gold;
    GameData::Qualifier = c.qualifier;
    Open();
    EXPECT_EQ(Shown("Entry/BuyButton"), c.buy) << c.gold;
    EXPECT_EQ(Shown("Entry/RvButton"), c.rv) << c.gold;
    EXPECT_EQ(Shown("StartButton"), c.start) << c.gold;
    EXPECT_EQ(LogCount("设置竖屏显示"), 1);
  }
}

TEST_F(QualifierTest, PayingFiftyEntersTheRunAndMarksTheFirstLine) {
  GameData::GoldCount = 50;
  Open();
  EXPECT_EQ(LineState(1), 0);
  ASSERT_TRUE(Tap("Canvas/Entry/BuyButton"));
  EXPECT_EQ(GameData::GoldCount, 0);
  EXPECT_EQ(GameData::Qualifier, 1);
  // The default of -1 tells a missing key from a stored value.
  EXPECT_EQ(PlayerPrefs::GetInt("qualifier", -1), 1);
  EXPECT_FALSE(Shown("Entry/BuyButton"));
  EXPECT_EQ(PlayedCount("Click"), 1);
  // The "-50" gold hint flies.
  bool hint = false;
  for (auto* t : FindObjectsOfType<Text>())
    if (t->text() == "-50") hint = true;
  EXPECT_TRUE(hint);
  // The line-up is read one frame later, while gold, the saved value and the button are checked
  // straight after the tap.
  Frames(1);
  EXPECT_EQ(LineState(1), 1);
  EXPECT_EQ(LineState(2), 0);
  EXPECT_EQ(LineState(3), 0);
  EXPECT_TRUE(Shown("StartButton"));
}

TEST_F(QualifierTest, RewardedAdEntryCostsNoGoldAndHidesBothButtons) {
  GameData::GoldCount = 49;
  RewardedAdsWork(true);
  Open();
  // Argument 1 takes the ad route. The hook runs the reward callback at once, so the run has begun
  // when this call returns.
  Screen()->BuyButton(1);
  EXPECT_EQ(GameData::GoldCount, 49);
  EXPECT_EQ(GameData::Qualifier, 1);
  EXPECT_FALSE(Shown("Entry/BuyButton"));
  EXPECT_FALSE(Shown("Entry/RvButton"));
}

TEST_F(QualifierTest, NoRewardedAdLeavesEverythingAsItWas) {
  GameData::GoldCount = 49;
  // Two ways to get no reward: the ad manager is not initialised, or it is but the reward callback
  // never runs. Gold is set once, outside the loop, because neither pass may change it.
  for (bool initialised : {false, true}) {
    Monetize::AdManager::ResetForTests();
    if (initialised) RewardedAdsWork(false);
    Open();
    Screen()->BuyButton(1);
    Frames(1);
    EXPECT_EQ(GameData::Qualifier, 0);
    EXPECT_EQ(GameData::GoldCount, 49);
    EXPECT_TRUE(Shown("Entry/RvButton"));
    EXPECT_FALSE(Shown("StartButton"));
  }
}

// Line n is beaten when n is below Qualifier, current when equal and ahead when above. Qualifier 2
// gives 2, 1, 0, and 4 lies past the last line, so all three are beaten.
TEST_F(QualifierTest, LineUpTable) {
  struct Case {
    int qualifier;
    int l1, l2, l3;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 1, 0}, {3, 2, 2, 1}, {4, 2, 2, 2}};
  for (auto c : cases) {
    Engine::Get().Reset();
    SetUp();
    GameData::Qualifier = c.qualifier;
    Open();
    EXPECT_EQ(LineState(1), c.l1) << c.qualifier;
    EXPECT_EQ(LineState(2), c.l2) << c.qualifier;
    EXPECT_EQ(LineState(3), c.l3) << c.qualifier;
  }
}

TEST_F(QualifierTest, CardsPulseOnAStateChangeAndRefuseANegativeState) {
  Open();
  auto* card = GameObject::Find("Canvas/Lineup/Line1/Card0")->GetComponent<ImageObj>();
  // Lets the card settle after opening, so the scales measured below belong to the state change
  // that follows.
  Seconds(1.0);
  card->SetState(2);
  Seconds(0.25);
  // A quarter of a second into the change the card has shrunk to nothing; by 0.55 s it is back at
  // full size.
  EXPECT_NEAR(card->transform()->localScale().x, 0.0f, 1e-3);
  Seconds(0.3);
  EXPECT_NEAR(card->transform()->localScale().x, 1.0f, 1e-3);
  // The refused value is logged and the card keeps its earlier picture, Beaten.
  card->SetState(-1);
  EXPECT_EQ(LogCount("数值发生错误。"), 1);
  EXPECT_TRUE(GameObject::Find("Canvas/Lineup/Line1/Card0/Beaten"));
}

TEST_F(QualifierTest, PlayerCardSaysPlayerInGreenAndRivalsGetListedNames) {
  Open();
  auto* player = GameObject::Find("Canvas/Lineup/Line2/Card1/Name")->GetComponent<Text>();
  EXPECT_EQ(player->text(), "Player");
  EXPECT_EQ(player->color, (Color{0, 1, 0, 1}));
  auto* rivalCard = GameObject::Find("Canvas/Lineup/Line2/Card0")->GetComponent<ImageObj>();
  auto* rival = GameObject::Find("Canvas/Lineup/Line2/Card0/Name")->GetComponent<Text>();
  EXPECT_NE(std::find(rivalCard->randomName.begin(), rivalCard->randomName.end(), rival->text()), rivalCard->randomName.end());
}

TEST_F(QualifierTest, StartDrawsARowAndLoadsItsSceneAsAQualifierMatch) {
  Engine::Get().SetSceneFactory([](const std::string& name, std::string& error) -> std::shared_ptr<Scene> {
    // The qualifier scene alone comes from its file. Other names get an empty scene of that name,
    // so the drawn row needs no scene file.
    if (name == "QualifierMain") {
      try {
        return SceneLoader::LoadFile(name);
      } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
      }
    }
    return SceneLoader::FromJson({{"name", name}, {"objects", nlohmann::json::array()}}, name + ".json");
  });
  for (int i = 0; i < 5; ++i) GameManager::instance->levels.push_back({"Row" + std::to_string(i), 1, 3, 3});
  GameData::Qualifier = 1;
  Open();
  ASSERT_TRUE(Tap("Canvas/StartButton"));
  Frames(1);
  EXPECT_EQ(GameData::IsQualifier, 1);
  // The row is drawn at random, so the test checks its range and then that the active scene is the
  // one named by that row.
  int row = GameData::QualifierLevel;
  EXPECT_GE(row, 0);
  EXPECT_LT(row, 5);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Row" + std::to_string(row));
}

}  // namespace
}  // namespace Arena::Testing
