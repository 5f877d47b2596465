// Whole-game journeys through the real program and the shipped scenes, from a
// fresh preference file: two won levels and home, the shop, a qualifier run
// won and one lost, and the revive offer with and without an ad to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/JourneyFixture.h"

namespace Arena::Testing {
namespace {

using Strings = std::vector<std::string>;

const std::string kMain = "Menu/MainMenu/Pages/MainPage/";
const std::string kShop = "Menu/MainMenu/Pages/ShopPage/";
const std::string kHud = "Hud/Hud/";

std::vector<int> Ints(const std::vector<nlohmann::json>& values) {
  std::vector<int> out;
  for (auto& v : values) out.push_back(v.get<int>());
  return out;
}

class Journey : public JourneyFixture {};

// Play from the menu, win (autoplay), NEXT to the next level's scene, win it
// too and go HOME: the level, the continent progress, the gold and the rank
// moved, and the menu shows them.
TEST_F(Journey, TwoWonLevelsThenHomeMoveLevelProgressGoldAndRank) {
  EXPECT_EQ(Stored("goldCount"), -1) << "a fresh store";
  const std::string script = "at 0.5 click " + kMain + "PlayButton\n" +
                             ClickEvery(kHud + "WinPanel/Card/Next", 5.5, 8.0) +
                             ClickEvery(kHud + "WinPanel/Card/Home", 11.0, 30.0);
  ASSERT_EQ(Run(script, 40 * 60, "--autoplay-skill 1"), 0) << Output();
  ASSERT_EQ(Scenes(), (Strings{"Main", "Game1", "Game2", "Main"})) << Output();
  EXPECT_EQ(Logged("玩家胜利"), 2);
  EXPECT_EQ(HintsAt("Level 1").size(), 1u);
  EXPECT_EQ(HintsAt("Level 2").size(), 1u) << "NEXT opened the second level";

  // Level and the per-scene win counters.
  EXPECT_EQ(Ints(Writes("level")), (std::vector<int>{1, 2}));
  EXPECT_EQ(Stored("level"), 2);
  EXPECT_EQ(Stored("IndexGame1"), 1);
  EXPECT_EQ(Stored("IndexGame2"), 1);
  // Continent progress: 1 - 0/5 after the first win, 1 - 1/5 after the second.
  auto progress = Writes("IsZhouLockNumber");
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_FLOAT_EQ(progress[0].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ(progress[1].get<float>(), 0.8f);
  EXPECT_FLOAT_EQ(StoredFloat("IsZhouLockNumber"), 0.8f);
  // Gold: 5 a win with the starting items, paid when the panel opens.
  EXPECT_EQ(Ints(Writes("goldCount")), (std::vector<int>{5, 10}));
  EXPECT_EQ(Stored("goldCount"), 10);
  // Rank: the player's row was placed in the list, 80..99 then 60..79.
  auto ranks = Ints(Writes("ZhouNum"));
  ASSERT_EQ(ranks.size(), 2u);
  EXPECT_GE(ranks[0], 80);
  EXPECT_LE(ranks[0], 99);
  EXPECT_GE(ranks[1], 60);
  EXPECT_LE(ranks[1], 79);
  EXPECT_EQ(Stored("ZhouNum"), ranks[1]);
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "LevelWin"), 2);
  // Leaving by HOME asks for an interstitial; NEXT at level 1 does not.
  EXPECT_EQ(Ads("ShowInterstitial", false).size(), 1u);
  EXPECT_EQ(Stored("interstitialShow"), 1);

  // The menu after the journey.
  EXPECT_TRUE(Shown(kMain + "PlayButton"));
  const nlohmann::json* bar = Fields(kMain + "ContinentCard/Bar", "Slider");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR((*bar)["value"].get<double>(), 0.2, 1e-5) << "the bar shows the part of the way done";
  EXPECT_EQ(Label(kMain + "ContinentCard/Percent"), "%20");
  EXPECT_EQ(Label(kMain + "TopBar/Rank/Value"), std::to_string(ranks[1]));
  EXPECT_EQ(Label(kMain + "TopBar/Gold/Value"), "10");
  EXPECT_EQ(Label(kMain + "PlayLevel"), "LEVEL 3");
}

// The shop: with 100 gold the 80-gold outfit is bought and worn; the 40-gold
// ball is refused with 20 left; wearing another item and back; the next win
// pays the outfit's x1.2, and the shop shows what is worn.
TEST_F(Journey, ShopBuysWithEnoughGoldRefusesWithoutAndTheMultiplierPays) {
  Seed({{"goldCount", 100}});
  const std::string listA = kShop + "ListA/Content/";
  const std::string script = "at 0.3 click " + kMain + "ShopButton\n"
                             "at 0.8 click " + listA + "CommodityA 2/Price\n"
                             "at 1.3 click " + listA + "CommodityA 0/Owned\n"
                             "at 1.8 click " + listA + "CommodityA 2/Owned\n"
                             "at 2.3 click " + kShop + "Tabs/TabB\n"
                             "at 2.8 click " + kShop + "ListB/Content/CommodityB 1/Price\n"
                             "at 3.6 click " + kShop + "TopBar/Back\n"
                             "at 4.2 click " + kMain + "PlayButton\n";
  ASSERT_EQ(Run(script, 12 * 60, "--autoplay-skill 1"), 0) << Output();
  ASSERT_EQ(Scenes(), (Strings{"Main", "Game1"})) << Output();
  EXPECT_EQ(Ints(Writes("usedIndex")).back(), 2);
  EXPECT_EQ(Ints(Writes("usedIndex")), (std::vector<int>{0, 2, 0, 2})) << "first run, bought, worn 0, worn 2";
  EXPECT_EQ(Stored("CommodityA 2"), 1) << "owned";
  EXPECT_EQ(Stored("CommodityB 1"), -1) << "not bought without the gold";
  EXPECT_EQ(Logged("是否可以购买武器，购买并使用武器。"), 2) << "both price buttons were pressed";
  EXPECT_EQ(Logged("请拖入提示窗口hintObj。"), 0) << "the refusal shows its hint";
  ASSERT_EQ(Logged("玩家胜利"), 1) << Output();
  // 100 - 80 = 20, then 5 x 1.2 = 6 for the win.
  EXPECT_EQ(Ints(Writes("goldCount")), (std::vector<int>{20, 26}));
  EXPECT_EQ(Label(kHud + "WinPanel/Card/Counters/Skin/Value"), "1.2");
  EXPECT_EQ(Label(kHud + "WinPanel/Card/Counters/Total/Value"), "6");

  // Back in the shop on the next start: the outfit is worn and its multiplier shows.
  ASSERT_EQ(Run("at 0.3 click " + kMain + "ShopButton\n", 60), 0) << Output();
  EXPECT_TRUE(Shown(listA + "CommodityA 2/Equipped"));
  EXPECT_FALSE(Shown(listA + "CommodityA 2/Price"));
  EXPECT_TRUE(Shown(listA + "CommodityA 0/Owned"));
  EXPECT_EQ(Label(kShop + "Preview/OutfitBonus/Text"), "x1.2");
  EXPECT_EQ(Label(kShop + "Preview/BallBonus/Text"), "x1");
  EXPECT_EQ(Label(kShop + "TopBar/Gold/Value"), "26");
}

// A qualifier run entered with 50 gold and won through its three stages:
// the line-up advances, the last win pays 150 and leads back to the menu,
// which closes the run; the level is left alone. The seed picks three
// different kinds of match the steady autoplayer wins.
TEST_F(Journey, QualifierEnteredWithGoldWonThroughAllStagesPaysItsBonus) {
  Seed({{"goldCount", 50}, {"level", 2}});
  std::string script = "at 0.3 click " + kMain + "QualifierButton\nat 0.8 click Canvas/Entry/BuyButton\n";
  for (double t = 1.3; t < 60; t += 0.5)
    script += "at " + std::to_string(t) + " click Canvas/StartButton\nat " + std::to_string(t + 0.25) +
              " click " + kHud + "WinQualifierPanel/Card/Continue\n";
  ASSERT_EQ(Run(script, 60 * 60, "--autoplay-skill 1 --seed 38"), 0) << Output();
  const Strings scenes = Scenes();
  ASSERT_EQ(scenes.size(), 8u) << Output();
  EXPECT_EQ(scenes[1], "QualifierMain");
  for (int stage = 0; stage < 3; ++stage) {
    EXPECT_EQ(scenes[2 + 2 * stage].rfind("Game", 0), 0u) << "stage " << stage + 1 << ": " << scenes[2 + 2 * stage];
    EXPECT_EQ(scenes[3 + 2 * stage], stage < 2 ? "QualifierMain" : "Main");
  }
  EXPECT_EQ(Logged("排位游戏"), 3) << "three qualifier matches";
  EXPECT_EQ(Logged("玩家胜利"), 3);
  EXPECT_EQ(Ints(Writes("qualifier")), (std::vector<int>{1, 2, 3, 4, 0})) << "entry, three wins, the menu closes it";
  EXPECT_EQ(Ints(Writes("goldCount")), (std::vector<int>{0, 150})) << "the entry, then only the bonus";
  EXPECT_TRUE(SoundPlayed("Ding"));
  auto bonus = Trace("hint");
  EXPECT_TRUE(std::any_of(bonus.begin(), bonus.end(), [](const nlohmann::json& h) {
    return h.value("text", "") == "+150" && h.value("hit", -1) == 1;
  })) << "the gold hint";
  EXPECT_TRUE(Writes("level").empty()) << "a qualifier win leaves the level alone";
  EXPECT_TRUE(Writes("ZhouNum").empty());
  EXPECT_EQ(Stored("level"), 2);
  EXPECT_EQ(Stored("isQualifier"), 0);
  EXPECT_EQ(Stored("goldCount"), 150);
  // The two stages in between ask for an interstitial; the last goes home without.
  EXPECT_EQ(Ads("ShowInterstitial", false).size(), 2u);
  EXPECT_EQ(Label(kMain + "TopBar/Gold/Value"), "150");
}

// A qualifier match lost (throws that miss): the revive offer lapses, the
// run is over (qualifier 0), the entry is lost and the level unchanged; BACK
// returns to the qualifier screen, which offers entry by ad (no gold left).
TEST_F(Journey, QualifierLossEndsTheRunAndLeavesTheLevel) {
  Seed({{"goldCount", 50}, {"level", 2}});
  const std::string script = "at 0.3 click " + kMain + "QualifierButton\nat 0.8 click Canvas/Entry/BuyButton\n"
                             "at 1.3 click Canvas/StartButton\n" +
                             MissesEvery(2.5, 40) + ClickEvery(kHud + "FailQualifierPanel/Card/Back", 3.0, 40.0);
  ASSERT_EQ(Run(script, 45 * 60, "--seed 4"), 0) << Output();
  const Strings scenes = Scenes();
  ASSERT_EQ(scenes.size(), 4u) << Output();
  EXPECT_EQ(scenes[3], "QualifierMain") << "BACK";
  EXPECT_EQ(Logged("排位游戏"), 1);
  EXPECT_EQ(Logged("玩家胜利"), 0);
  EXPECT_EQ(Logged("Ai胜利") + Logged("游戏失败"), 1) << "the match was lost";
  EXPECT_EQ(Logged("隐藏底部Banner显示中部Banner"), 1) << "the revive offer ran";
  EXPECT_EQ(Ints(Writes("qualifier")), (std::vector<int>{1, 0}));
  EXPECT_EQ(Ints(Writes("isQualifier")), (std::vector<int>{1, 0}));
  EXPECT_EQ(Ints(Writes("goldCount")), (std::vector<int>{0})) << "the entry is lost, nothing paid";
  EXPECT_TRUE(Writes("level").empty());
  EXPECT_EQ(Stored("level"), 2);
  EXPECT_EQ(Stored("qualifier"), 0);
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "LevelFail"), 0) << "the level fail event is level mode only";
  // The qualifier screen again, with no run: entry by ad only.
  EXPECT_TRUE(Shown("Canvas/Entry/RvButton"));
  EXPECT_FALSE(Shown("Canvas/Entry/BuyButton"));
  EXPECT_FALSE(Shown("Canvas/StartButton"));
}

// A lost level with the ad stand-in filling: REVIVE shows a rewarded ad
// (closed by itself headless), the reward continues the match with the
// rival's score back at zero; the second loss lapses into the final panel,
// and HOME counts an interstitial.
TEST_F(Journey, ReviveByRewardedAdContinuesTheMatch) {
  const std::string script = "at 0.5 click " + kMain + "PlayButton\n" + MissesEvery(2.0, 60.0) +
                             ClickEvery(kHud + "FailPanel/Card/Revive", 11.0, 16.0) +
                             ClickEvery(kHud + "FinalPanel/Card/Home", 20.0, 60.0);
  ASSERT_EQ(Run(script, 62 * 60), 0) << Output();
  ASSERT_EQ(Scenes(), (Strings{"Main", "Game1", "Main"})) << Output();
  const double lost = LoggedAt("Ai胜利");
  ASSERT_GT(lost, 0) << Output();
  const auto revive = Ads("ShowRewardedAd", true);
  ASSERT_EQ(revive.size(), 1u) << "one rewarded ad for the revive";
  const double shown = revive[0].value("t", 0.0);
  EXPECT_GT(shown, lost);
  const auto sent = Events();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "RewardedRelive"), 1);
  EXPECT_EQ(Ads("UserClose", true).size(), 2u) << "the rewarded ad and the interstitial closed themselves";
  // The match goes on: play is handed back and the rival has to win again.
  auto turns = HintsAt("Your Turn");
  EXPECT_TRUE(std::any_of(turns.begin(), turns.end(), [&](double t) { return t >= shown; }))
      << "the turn came back after the revive";
  const double again = LoggedAt("Ai胜利", shown);
  EXPECT_GT(again, shown) << "the rival, back at zero, won a second time";
  // The first countdown runs out with the fail panel closed and changes nothing.
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "LevelFail"), 1) << "only the second offer lapsed";
  EXPECT_TRUE(Writes("level").empty());
  EXPECT_EQ(Ints(Writes("interstitialShow")), (std::vector<int>{1})) << "leaving the level counted one";
}

// The same loss with an ad stand-in that never fills: REVIVE finds no ad
// ready and changes nothing; the offer lapses into the final panel, and
// leaving shows no interstitial, so the counter stays.
TEST_F(Journey, ReviveWithoutAnAdChangesNothing) {
  const std::string settings = Settings({{"fill_rate", "0.0"}});
  const std::string script = "at 0.5 click " + kMain + "PlayButton\n" + MissesEvery(2.0, 40.0) +
                             ClickEvery(kHud + "FailPanel/Card/Revive", 11.0, 16.0) +
                             ClickEvery(kHud + "FinalPanel/Card/Home", 20.0, 40.0);
  ASSERT_EQ(Run(script, 42 * 60, "--settings " + settings), 0) << Output();
  ASSERT_EQ(Scenes(), (Strings{"Main", "Game1", "Main"})) << Output();
  const double lost = LoggedAt("Ai胜利");
  ASSERT_GT(lost, 0) << Output();
  EXPECT_EQ(Logged("Ai胜利"), 1);
  EXPECT_GE(Ads("ShowRv", false).size(), 1u) << "REVIVE was pressed";
  EXPECT_TRUE(Ads("ShowRewardedAd", true).empty()) << "no ad to show";
  auto ready = Ads("IsRewardedAdReady", true);
  ASSERT_FALSE(ready.empty());
  EXPECT_FALSE(ready.back().value("ready", true));
  auto turns = HintsAt("Your Turn");
  EXPECT_FALSE(std::any_of(turns.begin(), turns.end(), [&](double t) { return t > lost; })) << "no revive";
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "LevelFail"), 1);
  EXPECT_FALSE(Ads("ShowInterstitial", false).empty()) << "HOME asked for one";
  EXPECT_TRUE(Ads("ShowInterstitial", true).empty()) << "none was ready";
  EXPECT_TRUE(Writes("interstitialShow").empty());
  EXPECT_EQ(Stored("interstitialShow"), -1);
}

}  // namespace
}  // namespace Arena::Testing
