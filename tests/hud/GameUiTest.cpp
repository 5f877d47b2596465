// The match HUD over the HUD template: markers, the win and fail sequences,
// the ad offers, leaving the match.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hud/GameUiFixture.h"
#include "hud/HitTextObj.h"
#include "hud/ScoreUI.h"
#include "platform/settings/Settings.h"
#include "platform/ui/RectTransform.h"
#include "screens/RankNameFit.h"
#include "screens/VectoryScrollRect.h"
#include "screens/VectoryText.h"

namespace Arena::Testing {
namespace {

class GameUiTest : public GameUiFixture {
 protected:
  /// Which look of each marker of a row is showing: 1 filled, 0 empty.
  std::vector<int> Row(const std::vector<Ref<GameObject>>& row) const {
    std::vector<int> out;
    for (auto& m : row) {
      auto* ui = m->GetComponent<ScoreUI>();
      out.push_back(ui->child[1]->activeSelf() ? 1 : 0);
      EXPECT_NE(ui->child[0]->activeSelf(), ui->child[1]->activeSelf());
    }
    return out;
  }
  /// The ranking's name labels: every row's, then the flying copy's.
  std::vector<Text*> RankingLabels() const {
    auto* list = ui->vectoryScroll.get();
    std::vector<Text*> labels;
    for (const auto& row : list->childList) labels.push_back(row->playerName.get());
    labels.push_back(list->playerAnimationObj->GetComponent<VectoryText>()->playerName.get());
    return labels;
  }
};

using V = std::vector<int>;

TEST_F(GameUiTest, TheHudTemplateLoadsWithEveryPart) {
  LoadMatch();
  ASSERT_NE(ui, nullptr);
  for (const char* missing : {"请拖入胜利显示的页面", "请拖入失败显示的页面", "请拖入最后页面", "请拖入排位胜利页面",
                              "请拖入排位失败页面", "请拖入得分显示文字", "请拖入提示分数的总控制",
                              "请拖入显示玩家分数的text。", "请拖入显示AI分数的text。", "请拖入教程组件。"})
    EXPECT_FALSE(Logged(missing)) << missing;
  for (const char* panel : {"WinPanel", "FailPanel", "FinalPanel", "WinQualifierPanel", "FailQualifierPanel",
                            "WinDeco", "ScoreHit/Flash"})
    EXPECT_FALSE(Shown(panel)) << panel;
  EXPECT_EQ(ui->roomControl.get(), room) << "the HUD finds the room of its scene";
  EXPECT_EQ(ui->vectoryScroll->childList.size(), 100u);
}

TEST_F(GameUiTest, MarkersFillOnePerPoint) {
  LoadMatch();
  ASSERT_EQ(ui->playerMarkers().size(), 3u);
  ASSERT_EQ(ui->aiMarkers().size(), 3u);
  EXPECT_EQ(Row(ui->playerMarkers()), (V{0, 0, 0}));
  ui->SetPlayerScore(1);
  EXPECT_EQ(Row(ui->playerMarkers()), (V{1, 0, 0}));
  ui->SetPlayerScore(3);
  EXPECT_EQ(Row(ui->playerMarkers()), (V{1, 0, 1})) << "only marker 3 changes";
  ui->SetPlayerScore(2);
  ui->SetPlayerScore(4);
  EXPECT_EQ(Row(ui->playerMarkers()), (V{1, 1, 1})) << "a score past the row changes nothing";
  ui->SetPlayerScore(0);
  EXPECT_EQ(Row(ui->playerMarkers()), (V{0, 0, 0}));
  ui->SetAiScore(2);
  EXPECT_EQ(Row(ui->aiMarkers()), (V{0, 1, 0}));
  EXPECT_EQ(Row(ui->playerMarkers()), (V{0, 0, 0}));
}

TEST_F(GameUiTest, ScoringShowsTheScoreHintAndSumsPlusOnes) {
  LoadMatch();
  Score(BallMaster::Player, 1);
  Frames(1);
  Score(BallMaster::Player, 1);
  GameObject* live = ui->hitTextControl->liveScoreHint();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->GetComponent<HitTextObj>()->text->text(), "+2");
  int scoreHints = 0;
  for (auto* h : Obj("Hints")->GetComponentsInChildren<HitTextObj>())
    if (h->gameObject()->name == "HitScore(Clone)") ++scoreHints;
  EXPECT_EQ(scoreHints, 1);
  EXPECT_TRUE(Shown("ScoreHit/Flash"));
}

TEST_F(GameUiTest, AWonMatchShowsTheWinPanelAndPaysTheReward) {
  LoadMatch();
  lines.clear();
  Score(BallMaster::Player, 3);
  Frames(1);
  EXPECT_EQ(room->wins, 1);
  EXPECT_FLOAT_EQ(ui->score, 15.0f) << "x1.5 skin, x2 ball, base 5";
  EXPECT_TRUE(Shown("WinDeco"));
  EXPECT_FALSE(Shown("WinPanel"));
  EXPECT_EQ(GameData::GoldCount, 100) << "gold before the panel opens";
  EXPECT_EQ(Played().front(), "Cheer");
  Seconds(1.0);
  EXPECT_TRUE(Shown("WinPanel"));
  EXPECT_FALSE(Shown("WinPanel/Card/Next"));
  EXPECT_EQ(GameData::GoldCount, 115) << "gold after";
  Seconds(1.05);
  EXPECT_TRUE(Shown("WinPanel/Card/Next"));
  EXPECT_EQ(Label("WinPanel/Card/Counters/Basic/Value"), "5");
  EXPECT_EQ(Label("WinPanel/Card/Counters/Skin/Value"), "1.5");
  EXPECT_EQ(Label("WinPanel/Card/Counters/Ball/Value"), "2");
  EXPECT_EQ(Label("WinPanel/Card/Counters/Total/Value"), "15");
  // The room placed the player in the ranking list with gold plus reward.
  auto* list = ui->vectoryScroll.get();
  ASSERT_GT(list->rank(), 0.0f);
  VectoryText* me = list->childList[static_cast<int>(list->rank()) - 1].get();
  EXPECT_EQ(me->playerName->text(), "You");
  EXPECT_EQ(me->scoreText->text(), "115");
  // "Next" loads the next level's scene; level 1 asks for no interstitial.
  EXPECT_EQ(GameData::Level, 1);
  Press("WinPanel/Card/Next");
  Frames(1);
  EXPECT_EQ(loads, (std::vector<std::string>{"Game2"}));
  EXPECT_EQ(InterstitialRequests(), 0);
  EXPECT_EQ(Played().back(), "Click");
}

TEST_F(GameUiTest, RewardTruncatesToWholeGold) {
  GameData::UsedIndex = 3;
  GameData::UsedIndex2 = 4;
  LoadMatch();
  Score(BallMaster::Player, 3);
  Frames(1);
  EXPECT_NEAR(ui->score, 7.15f, 1e-4f);
  Seconds(1.0);
  EXPECT_EQ(GameData::GoldCount, 107);
  Seconds(1.05);
  EXPECT_EQ(Label("WinPanel/Card/Counters/Total/Value"), "7.15") << "the product as a general number";
}

TEST_F(GameUiTest, DoubleRewardAddsTwiceTheRewardAndSkipsTheInterstitial) {
  GameData::Level = 4;
  LoadMatch();
  Score(BallMaster::Player, 3);
  Frames(1);
  Seconds(2.1);
  EXPECT_EQ(GameData::GoldCount, 115);
  lines.clear();
  Press("WinPanel/Card/Double");
  EXPECT_EQ(Events().front(), "RewardedDouble");
  Frames(3);  // the ad shows; its impression is paid
  EXPECT_EQ(GameData::GoldCount, 145);
  EXPECT_TRUE(ui->isLookRv2);
  EXPECT_FALSE(Shown("WinPanel/Card/Double"));
  Press("WinPanel/Card/Next");
  EXPECT_EQ(InterstitialRequests(), 0);
  Frames(1);
  EXPECT_EQ(loads, (std::vector<std::string>{"Game3"})) << "level 5 is row 5 mod 3";
}

TEST_F(GameUiTest, ALostMatchOffersReviveAndLapsesToTheFinalPanel) {
  LoadMatch();
  lines.clear();
  Score(BallMaster::Ai, 3);
  Frames(1);
  EXPECT_EQ(room->losses, 1);
  EXPECT_EQ(Played().front(), "Lose");
  EXPECT_FALSE(Shown("FailPanel"));
  Seconds(1.0);
  EXPECT_TRUE(Shown("FailPanel"));
  EXPECT_TRUE(Shown("FailPanel/Card/Restart"));
  EXPECT_TRUE(Logged("隐藏底部Banner显示中部Banner"));
  std::vector<std::string> count;
  for (int i = 0; i < 6; ++i) {
    count.push_back(Label("FailPanel/Card/Clock/Count"));
    Seconds(1.0);
  }
  EXPECT_EQ(count, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  Frames(1);
  EXPECT_FALSE(Shown("FailPanel"));
  EXPECT_TRUE(Shown("FinalPanel"));
  EXPECT_EQ(Events().back(), "LevelFail");
}

TEST_F(GameUiTest, ARevivingAdRestartsTheRivalsSide) {
  LoadMatch(1.0f);
  Score(BallMaster::Player, 1);
  Score(BallMaster::Ai, 3);
  Frames(1);
  Seconds(2.0);
  ASSERT_TRUE(Shown("FailPanel"));
  lines.clear();
  Press("FailPanel/Card/Revive");
  EXPECT_EQ(Events().front(), "RewardedRelive");
  bool sawFlag = false;
  for (int i = 0; i < 4 && !sawFlag; ++i) {
    Frames(1);
    sawFlag = room->revivesSeen > 0;
  }
  EXPECT_TRUE(sawFlag) << "the reward set isLookRv and the room took it";
  EXPECT_FALSE(ui->isLookRv) << "the room clears the flag";
  EXPECT_EQ(room->aiScore, 0) << "ResetAi";
  EXPECT_EQ(room->playerScore, 1) << "the player keeps the score";
  EXPECT_EQ(Row(ui->aiMarkers()), (V{0, 0, 0}));
  EXPECT_TRUE(room->isDetectionWin);
  EXPECT_FALSE(Shown("FailPanel"));
  EXPECT_TRUE(AdSdk::IsAdViewVisible(Settings::GetString("ads.banner_unit")));
  // The countdown runs out with the panel closed: nothing more happens.
  Seconds(6.0);
  EXPECT_FALSE(Shown("FinalPanel"));
  for (auto& e : Events()) EXPECT_NE(e, "LevelFail");
  // The match goes on and the rival can win again.
  Score(BallMaster::Ai, 3);
  Frames(1);
  EXPECT_EQ(room->losses, 2);
}

TEST_F(GameUiTest, WithoutFillTheReviveOfferChangesNothing) {
  LoadMatch(0.0f);
  Score(BallMaster::Ai, 3);
  Frames(1);
  Seconds(2.0);
  lines.clear();
  Press("FailPanel/Card/Revive");
  Frames(3);
  EXPECT_EQ(room->revivesSeen, 0);
  EXPECT_FALSE(ui->isLookRv);
  EXPECT_EQ(room->aiScore, 3);
  EXPECT_TRUE(Shown("FailPanel"));
  EXPECT_EQ(Events(), (std::vector<std::string>{"RewardedRelive"}));
  Seconds(5.0);
  EXPECT_TRUE(Shown("FinalPanel"));
}

TEST_F(GameUiTest, QualifierLossOpensTheQualifierFailPanelAndEndsTheRun) {
  GameData::IsQualifier = 1;
  GameData::Qualifier = 2;
  LoadMatch();
  Score(BallMaster::Ai, 3);
  Frames(1);
  Seconds(1.0 + 6.0 + 0.05);
  EXPECT_FALSE(Shown("FailPanel"));
  EXPECT_FALSE(Shown("FinalPanel"));
  EXPECT_TRUE(Shown("FailQualifierPanel"));
  EXPECT_FALSE(Shown("FailQualifierPanel/Card/Back"));
  EXPECT_EQ(GameData::Qualifier, 2);
  Seconds(5.0);
  EXPECT_TRUE(Shown("FailQualifierPanel/Card/Back"));
  EXPECT_EQ(GameData::Qualifier, 0);
  EXPECT_EQ(GameData::IsQualifier, 0);
}

TEST_F(GameUiTest, QualifierWinsCountAndTheFourthPaysTheBonus) {
  struct Case {
    int before;
    int gold;
    const char* scene;
    int interstitials;
  } cases[] = {{0, 100, "QualifierMain", 1}, {2, 100, "QualifierMain", 1}, {3, 250, "Main", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Engine::Get().Reset();
    SetUp();
    GameData::IsQualifier = 1;
    GameData::Qualifier = c.before;
    LoadMatch();
    lines.clear();
    Score(BallMaster::Player, 3);
    Frames(1);
    EXPECT_FALSE(Shown("WinPanel"));
    Seconds(1.0);
    EXPECT_TRUE(Shown("WinQualifierPanel"));
    EXPECT_EQ(GameData::Qualifier, c.before + 1);
    EXPECT_EQ(GameData::GoldCount, c.gold);
    EXPECT_EQ(GameData::Level, 0) << "a qualifier win leaves the levels alone";
    EXPECT_GE(GameData::QualifierLevel, 0);
    EXPECT_LT(GameData::QualifierLevel, 3);
    if (c.before == 3) {
      EXPECT_EQ(Played().back(), "Ding");
      bool bonusHint = false;
      for (auto* h : Obj("Hints")->GetComponentsInChildren<HitTextObj>())
        bonusHint = bonusHint || (h->gameObject()->name == "HitGold(Clone)" && h->text->text() == "+150");
      EXPECT_TRUE(bonusHint);
    }
    // The card's line fits the run: only the bonus win ends it.
    EXPECT_EQ(Label("WinQualifierPanel/Card/Line"),
              c.before == 3 ? "Qualifier complete!\nBonus gold paid." : "Match won!\nOn to the next round.");
    Press("WinQualifierPanel/Card/Continue");
    Frames(1);
    EXPECT_EQ(loads, (std::vector<std::string>{c.scene}));
    EXPECT_EQ(InterstitialRequests(), c.interstitials);
  }
}

// Leaving a level: which exits ask for an interstitial, and where they lead.
TEST_F(GameUiTest, LeavingALevelAsksForInterstitialsAndCountsThem) {
  struct Case {
    int level;
    bool doubled;
    int zhouLock;
    const char* button;
    int requests;
    int shown;
    const char* scene;
  } cases[] = {
      {4, false, 0, "WinPanel/Card/Next", 1, 1, "Game2"},
      {3, false, 0, "WinPanel/Card/Next", 0, 0, "Game1"},
      {4, true, 0, "WinPanel/Card/Next", 0, 0, "Game2"},
      {4, false, 1, "WinPanel/Card/Next", 2, 1, "Main"},
      {1, false, 0, "WinPanel/Card/Home", 1, 1, "Main"},
      {4, true, 0, "WinPanel/Card/Home", 0, 0, "Main"},
      {1, false, 0, "FinalPanel/Card/Home", 1, 1, "Main"},
      {1, true, 0, "FinalPanel/Card/Home", 0, 0, "Main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " level " + std::to_string(c.level));
    Engine::Get().Reset();
    SetUp();
    LoadMatch();
    GameData::Level = c.level;  // as the room left it after the win
    GameData::IsZhouLock = c.zhouLock;
    ui->isLookRv2 = c.doubled;
    lines.clear();
    const int before = GameData::InterstitialShow;
    Obj(c.button)->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(InterstitialRequests(), c.requests);
    EXPECT_EQ(GameData::InterstitialShow, before + c.shown);
    Frames(1);
    EXPECT_EQ(loads, (std::vector<std::string>{c.scene}));
  }
}

TEST_F(GameUiTest, RestartSwapsTheAdsBackAndReloadsTheMatch) {
  LoadMatch();
  Score(BallMaster::Ai, 3);
  Frames(1);
  Seconds(1.1);
  ASSERT_TRUE(AdSdk::IsAdViewVisible(Settings::GetString("ads.mrec_unit")));
  Press("FailPanel/Card/Restart");
  EXPECT_FALSE(AdSdk::IsAdViewVisible(Settings::GetString("ads.mrec_unit")));
  Frames(2);
  EXPECT_EQ(loads, (std::vector<std::string>{"Game1"}));
}

TEST_F(GameUiTest, TutorialObjectsShowOnTheirLevels) {
  struct Case {
    int level, qualifier;
    bool first, second;
  } cases[] = {{0, 0, true, false}, {1, 0, true, false}, {2, 0, false, false}, {3, 0, true, false},
               {4, 0, false, false}, {6, 0, false, true}, {7, 0, false, false}, {0, 1, false, false},
               {6, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " qualifier " + std::to_string(c.qualifier));
    Engine::Get().Reset();
    SetUp();
    GameData::Level = c.level;
    GameData::IsQualifier = c.qualifier;
    LoadMatch();
    EXPECT_EQ(Shown("Course"), c.first);
    EXPECT_EQ(Shown("Course2"), c.second);
  }
}

// What is drawn over what: later siblings draw on top. The tutorial cards go
// under the score flash and the win burst, the panels over the match, and
// the floating hints over everything, so a gold hint flying over a panel
// (the qualifier's "+150") is seen; that hint ends above the qualifier card.
TEST_F(GameUiTest, FeedbackDrawsOverTheTutorialAndHintsOverThePanels) {
  LoadMatch();
  auto at = [&](const char* path) { return Obj(path)->transform()->GetSiblingIndex(); };
  for (const char* card : {"Course", "Course2"}) {
    EXPECT_LT(at(card), at("ScoreHit")) << card;
    EXPECT_LT(at(card), at("WinDeco")) << card;
  }
  EXPECT_LT(at("ScoreHit"), at("WinDeco"));
  for (const char* panel : {"WinPanel", "FailPanel", "FinalPanel", "WinQualifierPanel", "FailQualifierPanel"}) {
    EXPECT_LT(at("WinDeco"), at(panel)) << panel;
    EXPECT_LT(at(panel), at("Hints")) << panel;
  }
  const auto* card = Obj("WinQualifierPanel/Card")->GetComponent<RectTransform>();
  ASSERT_NE(card, nullptr);
  const float cardTop = card->WorldCorners()[1].y;
  EXPECT_GT(Obj("Hints/P1")->transform()->position().y, cardTop + 40.0f) << "the gold hint lands clear of the card";
}

// The tutorial card hides its face while a result shows (the score flash,
// the win), and shows it again for the next throw; its object, and with it
// its own move, stays on.
TEST_F(GameUiTest, TheTutorialCardGivesWayToTheScoreFlashAndTheWin) {
  GameData::Level = 0;
  LoadMatch();
  ASSERT_TRUE(Shown("Course"));
  EXPECT_TRUE(Shown("Course/Face"));
  Score(BallMaster::Player, 1);
  Frames(1);
  EXPECT_TRUE(Shown("ScoreHit/Flash"));
  EXPECT_TRUE(Shown("Course"));
  EXPECT_FALSE(Shown("Course/Face"));
  Seconds(1.5);
  EXPECT_FALSE(Shown("ScoreHit/Flash"));
  EXPECT_TRUE(Shown("Course/Face")) << "back once the flash is gone";
  Score(BallMaster::Player, 3);
  Frames(1);
  EXPECT_TRUE(Shown("WinDeco"));
  EXPECT_FALSE(Shown("Course/Face"));
  EXPECT_FALSE(Shown("ScoreHit/Flash/Text")) << "the winning point's flash gives way to YOU WIN!";
  Seconds(1.2);
  EXPECT_TRUE(Shown("WinPanel"));
  EXPECT_FALSE(Shown("Course/Face"));
}

// The ranking list of the shipped HUD: faces drawn for it, picked at random
// per row (several different ones in a list of 100), and one name size for
// the whole column: the largest at which every name fits, so one long name
// shrinks all of them alike and short names alone keep the full size.
TEST_F(GameUiTest, RankingRowsShowDrawnFacesAndNamesOfOneSize) {
  LoadMatch();
  Frames(1);
  auto* list = ui->vectoryScroll.get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->spriteArray.size(), 8u);
  std::set<const Sprite*> faces;
  for (const auto& sprite : list->spriteArray) {
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_GE(sprite->texture->width, 64) << "a drawn picture, not a built-in shape";
    faces.insert(sprite.get());
  }
  EXPECT_EQ(faces.size(), 8u) << "eight different faces";
  std::set<const Sprite*> shown;
  for (const auto& row : list->childList) shown.insert(row->headImage->sprite.get());
  EXPECT_GE(shown.size(), 5u) << "rows pick their faces at random";

  auto* fit = hud->GetComponent<RankNameFit>();
  ASSERT_NE(fit, nullptr);
  auto sizes = [&] {
    std::set<int> out;
    for (const auto& row : list->childList) out.insert(row->playerName->fontSize);
    return out;
  };
  auto fitsItsBox = [](Text* t) {
    const float w = t->rectTransform()->rect().width;
    return t->preferredWidth() <= w + 0.5f;
  };
  EXPECT_EQ(sizes().size(), 1u) << "one size for every name";
  for (const auto& row : list->childList) EXPECT_TRUE(fitsItsBox(row->playerName.get())) << row->playerName->text();

  for (const auto& row : list->childList) row->playerName->SetText("Kim");
  Frames(1);
  EXPECT_EQ(sizes(), (std::set<int>{28})) << "short names keep the full size";
  list->childList[40]->playerName->SetText("Bartholomew Wright");
  Frames(1);
  ASSERT_EQ(sizes().size(), 1u);
  EXPECT_LT(*sizes().begin(), 28) << "the long name shrinks, and every row with it";
  EXPECT_TRUE(fitsItsBox(list->childList[40]->playerName.get()));
}

// The size the names get is the one their widths give, measured afresh, for
// any names and styles, also names measured before at other sizes and names
// that come back after others (each name's width is measured once).
TEST_F(GameUiTest, RankingNamesGetTheSizeTheirWidthsGiveWhateverWasMeasuredBefore) {
  LoadMatch();
  Frames(1);
  auto* list = ui->vectoryScroll.get();
  ASSERT_NE(list, nullptr);
  auto* fit = hud->GetComponent<RankNameFit>();
  ASSERT_NE(fit, nullptr);
  ASSERT_NE(list->playerAnimationObj, nullptr);
  const std::vector<Text*> labels = RankingLabels();
  // Fit's walk down the sizes, with widths measured afresh.
  auto expected = [&] {
    int size = std::max(fit->minSize, fit->maxSize);
    for (Text* t : labels) {
      const float room = t->rectTransform()->rect().width;
      if (room <= 0.0f) continue;
      const int keep = t->fontSize;
      while (size > fit->minSize) {
        t->fontSize = size;
        if (t->preferredWidth() <= room) break;
        --size;
      }
      t->fontSize = keep;
    }
    return size;
  };
  struct Case {
    std::vector<std::pair<int, std::string>> names;  // row (-1: every row, 100: the flying copy), name
    Text::FontStyle style;
  };
  const std::vector<Case> cases = {
      {{{-1, "Kim"}}, Text::FontStyle::Normal},
      {{{40, "Bartholomew Wright"}}, Text::FontStyle::Normal},
      {{{40, "Kim"}}, Text::FontStyle::Normal},
      {{{7, "Bartholomew Wright"}}, Text::FontStyle::Bold},
      {{{7, "Kim"}, {63, "Bartholomew Wright"}}, Text::FontStyle::Normal},
      {{{63, "Kim"}, {100, "Bartholomew Wrightson"}}, Text::FontStyle::Normal},
      {{{100, "Kim"}, {12, "李明轩·欧阳"}, {13, "Bartholomew"}}, Text::FontStyle::Bold},
      {{{-1, "Bartholomew Wright"}}, Text::FontStyle::Bold},
      {{{-1, "Bartholomew Wright"}, {0, "Al"}}, Text::FontStyle::Normal},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    for (Text* t : labels) t->fontStyle = cases[n].style;
    for (const auto& [row, name] : cases[n].names) {
      if (row < 0)
        for (size_t i = 0; i + 1 < labels.size(); ++i) labels[i]->SetText(name);
      else
        labels[row < 100 ? static_cast<size_t>(row) : labels.size() - 1]->SetText(name);
    }
    const int want = expected();
    Frames(1);
    EXPECT_EQ(fit->size(), want) << "case " << n;
    for (Text* t : labels) EXPECT_EQ(t->fontSize, want) << "case " << n << ": " << t->text();
  }
}

// The names are fitted again exactly when one of them reads differently
// from the last fit: a write of a label's own name, or of another name and
// back before the fit, leaves the sizes as they are (a size set in between
// stays); a new name on any label, a row or the flying copy, fits them all.
TEST_F(GameUiTest, RankingNamesAreFittedAgainExactlyWhenANameReadsDifferently) {
  LoadMatch();
  Frames(2);
  auto* list = ui->vectoryScroll.get();
  ASSERT_NE(list, nullptr);
  auto* fit = hud->GetComponent<RankNameFit>();
  ASSERT_NE(fit, nullptr);
  ASSERT_EQ(list->childList.size(), 100u);
  ASSERT_NE(list->playerAnimationObj, nullptr);
  const std::vector<Text*> labels = RankingLabels();
  auto texts = [&] {
    std::vector<std::string> out;
    for (Text* t : labels) out.push_back(t->text());
    return out;
  };
  std::vector<std::string> lastFit = texts();
  // Writes in order: label (-1: every row, 100: the flying copy), name ("":
  // the label's own name).
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> writes;
  };
  const std::vector<Case> cases = {
      {"nothing written", {}},
      {"a row given its own name", {{5, ""}}},
      {"a row renamed", {{5, "Bartholomew Wright"}}},
      {"renamed and back before the fit", {{5, "Kim"}, {5, "Bartholomew Wright"}}},
      {"every row given its own name", {{-1, ""}}},
      {"the flying copy renamed", {{100, "Al"}}},
      {"the flying copy given its own name", {{100, ""}}},
      {"the last row renamed", {{99, "Zed"}}},
      {"one row its own name, another renamed", {{0, ""}, {1, "Bartholomew Wrightson"}}},
      {"every row renamed", {{-1, "Kim"}}},
      {"every row given the name it has", {{-1, "Kim"}}},
  };
  auto write = [&](size_t i, const std::string& name) { labels[i]->SetText(name.empty() ? labels[i]->text() : name); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [row, name] : c.writes) {
      if (row < 0)
        for (size_t i = 0; i + 1 < labels.size(); ++i) write(i, name);
      else
        write(static_cast<size_t>(row), name);
    }
    // A size no fit gives: it stays unless the names are fitted again.
    for (Text* t : labels) t->fontSize = fit->minSize - 1;
    const bool again = texts() != lastFit;
    Frames(1);
    for (Text* t : labels) {
      if (again)
        EXPECT_EQ(t->fontSize, fit->size()) << t->text();
      else
        EXPECT_EQ(t->fontSize, fit->minSize - 1) << t->text();
    }
    EXPECT_GE(fit->size(), fit->minSize);
    if (again) lastFit = texts();
  }
}

class BareGameUiTest : public HudFixture {};

TEST_F(BareGameUiTest, MissingReferencesAreLoggedAndSkipped) {
  GameData::IsQualifier = 0;
  GameObject* g = GameObject::Create("Hud");
  auto* ui = g->AddComponent<GameUi>();
  Frames(1);
  for (const char* m : {"请拖入胜利显示的页面", "请拖入失败显示的页面", "请拖入最后页面", "请拖入排位胜利页面",
                        "请拖入排位失败页面", "请拖入得分显示文字", "请拖入提示分数的总控制",
                        "请拖入显示玩家分数的text。", "请拖入显示AI分数的text。", "请拖入教程组件。"})
    EXPECT_TRUE(Logged(m)) << m;
  lines.clear();
  ui->ShowHitText("+1", HitType::Score);
  ui->HitShow();
  ui->ShowWin();
  ui->ShowFail();
  Seconds(8);
  EXPECT_TRUE(Logged("hitTextControl为空"));
  EXPECT_TRUE(Logged("请拖入提示得分文字。"));
}

}  // namespace
}  // namespace Arena::Testing
