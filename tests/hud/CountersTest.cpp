// Reward counters, the gold label and the score markers.

#include <gtest/gtest.h>

#include <string>

#include "hud/CoinsEvent.h"
#include "hud/HudFixture.h"
#include "hud/ScoreAddAnimator.h"
#include "hud/ScoreUI.h"
#include "platform/core/Strings.h"
#include "progress/GameData.h"

namespace Arena::Testing {
namespace {

class CountersTest : public HudFixture {
 protected:
  ScoreAddAnimator* MakeAnimator() {
    GameObject* canvas = MakeCanvas();
    GameObject* g = GameObject::Create("Counters", canvas->transform());
    g->SetActive(false);
    auto* a = g->AddComponent<ScoreAddAnimator>();
    for (const char* n : {"Basic", "Skin", "Ball", "Total"}) {
      labels.push_back(MakeLabel(canvas->transform(), n, "7"));
      a->counterLabels.push_back(labels.back());
    }
    g->SetActive(true);
    return a;
  }
  /// The label's text at every step: now, then once per 0.1 s.
  std::vector<std::vector<std::string>> Record(int steps) {
    std::vector<std::vector<std::string>> out(labels.size());
    for (int s = 0; s < steps; ++s) {
      for (size_t i = 0; i < labels.size(); ++i) out[i].push_back(labels[i]->text());
      Seconds(0.1);
    }
    return out;
  }
  std::vector<Text*> labels;
};

TEST_F(CountersTest, WinCountersCountToTheirValues) {
  MakeAudio({"Ding"});
  ScoreAddAnimator* a = MakeAnimator();
  Frames(1);
  for (Text* l : labels) EXPECT_EQ(l->text(), "0") << "labels start at 0 when shown";
  lines.clear();
  a->SetScoreAnimator(5, 1.5f, 2, 15);
  auto seen = Record(11);
  using V = std::vector<std::string>;
  EXPECT_EQ(seen[0], (V{"0", "1", "1", "2", "2", "3", "3", "4", "4", "5", "5"}));
  EXPECT_EQ(seen[1], (V{"0", "0", "0", "0", "0", "0", "1", "1", "1", "1", "1.5"}));
  EXPECT_EQ(seen[2], (V{"0", "0", "0", "0", "1", "1", "1", "1", "1", "2", "2"}));
  EXPECT_EQ(seen[3], (V{"1", "3", "4", "6", "7", "9", "10", "12", "13", "15", "15"}));
  // Four counters, ten steps each: forty "Ding".
  EXPECT_EQ(Played().size(), 40u);
}

// The total is the float product the win computes (skin x 5 x ball), which
// is seldom the decimal it stands for: 1.2 x 5 x 1.2 is 7.2000003 as a
// float. The label shows it as a general number, like the menus do.
TEST_F(CountersTest, ZeroStepsShowTheValuesAtOnceAsGeneralNumbers) {
  struct Case {
    float skin, ball;
    const char* total;
  };
  const Case cases[] = {{1.3f, 1.1f, "7.15"}, {1.2f, 1.2f, "7.2"}, {1.1f, 1.2f, "6.6"},
                        {1.1f, 1.3f, "7.15"}, {1.5f, 2.0f, "15"},  {2.2f, 1.7f, "18.7"}};
  ScoreAddAnimator* a = MakeAnimator();
  Frames(1);
  a->changeCount = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    const float score = c.skin * 5.0f * c.ball;  // as GameUi::SetScoreAddAnimator
    a->SetScoreAnimator(5, c.skin, c.ball, score);
    EXPECT_EQ(labels[0]->text(), "5");
    EXPECT_EQ(labels[1]->text(), Strings::FormatGeneral(c.skin));
    EXPECT_EQ(labels[2]->text(), Strings::FormatGeneral(c.ball));
    EXPECT_EQ(labels[3]->text(), c.total);
  }
}

// Every pair of the shipped multipliers (both shop categories use the same
// item table): the total never prints more digits than the decimal product
// has, so it stays inside its counter box.
TEST_F(CountersTest, EveryPairOfShopMultipliersPrintsItsDecimalProduct) {
  const int tenths[] = {10, 11, 12, 13, 15, 17, 19, 22, 25, 30};  // assets/resources/GunConfig.csv
  ScoreAddAnimator* a = MakeAnimator();
  Frames(1);
  a->changeCount = 0;
  for (int s : tenths)
    for (int b : tenths) {
      const float skin = static_cast<float>(s) / 10.0f, ball = static_cast<float>(b) / 10.0f;
      a->SetScoreAnimator(5, skin, ball, skin * 5.0f * ball);
      // The exact decimal product, s x b x 5 / 100, without float error.
      const int hundredths = s * b * 5;
      std::string want = std::to_string(hundredths / 100);
      if (hundredths % 100) {
        std::string frac = std::to_string(100 + hundredths % 100).substr(1);
        if (frac.back() == '0') frac.pop_back();
        want += "." + frac;
      }
      EXPECT_EQ(labels[3]->text(), want) << s << " x " << b;
    }
}

TEST_F(CountersTest, ALabelThatIsNotAnIntegerCountsFromZero) {
  ScoreAddAnimator* a = MakeAnimator();
  Frames(1);
  labels[1]->SetText("1.5");
  lines.clear();
  a->AddCoinText(labels[1], 10, 10, 0.1f);
  EXPECT_EQ(labels[1]->text(), "1") << "first step from 0";
  EXPECT_EQ(Logs().size(), 1u);
}

TEST_F(CountersTest, GoldLabelCountsToEveryNewGoldCount) {
  GameData::GoldCount = 100;
  GameObject* canvas = MakeCanvas();
  Text* label = MakeLabel(canvas->transform(), "Gold");
  label->gameObject()->AddComponent<CoinsEvent>();
  Frames(1);
  EXPECT_EQ(label->text(), "100");
  EXPECT_TRUE(Logged("金币发生改变。")) << "coins starts at 0, so the first check counts once";
  Seconds(1.2);
  EXPECT_EQ(label->text(), "100");
  lines.clear();
  GameData::GoldCount = 250;
  std::vector<std::string> seen;
  Frames(1);
  for (int i = 0; i < 11; ++i) {
    seen.push_back(label->text());
    Seconds(0.1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"115", "130", "145", "160", "175", "190", "205", "220", "235", "250",
                                            "250"}));
  EXPECT_EQ(Logs(), (std::vector<std::string>{"金币发生改变。"}));
}

TEST_F(CountersTest, GoldCheckReportsOnlyChanges) {
  GameObject* canvas = MakeCanvas();
  Text* label = MakeLabel(canvas->transform(), "Gold");
  auto* c = label->gameObject()->AddComponent<CoinsEvent>();
  c->coins = 40;
  EXPECT_FALSE(c->isChange(40));
  EXPECT_TRUE(c->isChange(41));
  EXPECT_EQ(c->coins, 41);
}

TEST_F(CountersTest, MarkerShowsOneLookAtATime) {
  GameObject* g = GameObject::Create("Marker");
  auto* m = g->AddComponent<ScoreUI>();
  GameObject* empty = GameObject::Create("Empty", g->transform());
  GameObject* full = GameObject::Create("Full", g->transform());
  m->child = {empty, full};
  m->SetShow(ScoreBall::Show);
  EXPECT_FALSE(empty->activeSelf());
  EXPECT_TRUE(full->activeSelf());
  m->SetShow(ScoreBall::Hide);
  EXPECT_TRUE(empty->activeSelf());
  EXPECT_FALSE(full->activeSelf());
}

}  // namespace
}  // namespace Arena::Testing
