// The shared room: set-up from the level table, the start sequence, turn and
// level hints, the win bookkeeping, the revive.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "hud/GameUi.h"
#include "throwing/Ai.h"
#include "throwing/BallScripts.h"

using namespace Arena;
using namespace Arena::Testing;
using Strings = std::vector<std::string>;

namespace {

using Room = MatchFixture;

TEST_F(Room, CreationTakesTheLevelRowModuloTheTable) {
  GameData::Level = 10;  // 7 rows: row 3
  TestRoom* room = LoadMatch();
  // No frame has run yet, so creation alone must have read the table: 10 mod 7 is 3, and row 3
  // holds 10 + 3 balls. Its one targetScore serves both sides.
  EXPECT_EQ(room->ballCount, 13);
  EXPECT_EQ(room->playerMaxScore, 2);
  EXPECT_EQ(room->aiMaxScore, 2);
  EXPECT_EQ(Texts("log", "text").front(), "正常游戏");
  EXPECT_EQ(EventNames(), (Strings{"LevelStart"}));
}

TEST_F(Room, QualifierMatchTakesItsRowWithoutModulo) {
  GameManager::instance->levels = Levels(12);
  GameData::IsQualifier = 1;
  GameData::QualifierLevel = 5;
  // Level would lead to row 30 mod 12 = 6 and 16 balls, so the 15 below proves that QualifierLevel
  // chose the row.
  GameData::Level = 30;
  TestRoom* room = LoadMatch();
  EXPECT_EQ(room->ballCount, 15);
  EXPECT_EQ(Texts("log", "text").front(), "排位游戏");
  // A qualifier match starts with the event too, but shows no level hint.
  Frames(1);
  EXPECT_EQ(EventNames(), (Strings{"LevelStart"}));
  EXPECT_TRUE(Texts("hint", "text").empty());
}

TEST_F(Room, EmptyLevelTableKeepsTheDefaults) {
  // With no rows there is nothing to take a modulo by; the room must notice this, keep ballCount
  // at 0 and still send its start event.
  GameManager::instance->levels.clear();
  TestRoom* room = LoadMatch();
  EXPECT_EQ(room->ballCount, 0);
  EXPECT_EQ(EventNames(), (Strings{"LevelStart"}));
}

TEST_F(Room, TrialBallSkinOnlyOnLevelsFourToEight) {
  struct Case {
    int level;
    bool draws;
  };
  for (Case c : {Case{3, false}, Case{4, true}, Case{8, true}, Case{9, false}}) {
    SCOPED_TRACE(c.level);
    Engine::Get().Reset();
    // Zero stands for no draw, as drawn skins run from 1 to 8. It is set once per case, so on the
    // levels without a draw it must survive all twenty loads.
    GameData::UsedIndex2Random = 0;
    GameData::Level = c.level;
    for (int i = 0; i < 20; ++i) {
      LoadMatch();
      int drawn = GameData::UsedIndex2Random;
      if (c.draws) {
        EXPECT_GE(drawn, 1);
        EXPECT_LE(drawn, 8);
      } else {
        EXPECT_EQ(drawn, 0);
      }
    }
  }
}

TEST_F(Room, CreationWritesTheLifetimeIntoTheBallTemplate) {
  auto tmpl = GameObject::CreateDetached("Ball");
  // The script sits on a child of the template, so SetBallDestory has to look below the root to
  // find it.
  auto sphere = GameObject::CreateDetached("Sphere");
  sphere->transform()->SetParent(tmpl->transform());
  auto* ball = sphere->AddComponent<BallScripts>();
  auto* room = GameObject::Create("Room")->AddComponent<TestRoom>();
  room->ballObj = tmpl.get();
  room->destoryTime = 3.5f;
  room->SetBallDestory();
  EXPECT_FLOAT_EQ(ball->defaultDestroy, 3.5f);
}

TEST_F(Room, StartSequenceHandsOutBallsAndStartsTheMatch) {
  GameData::Level = 2;
  TestRoom* room = LoadMatch();
  // Creation only reads the table; the match is opened by the first frame.
  EXPECT_FALSE(room->isDetectionWin);
  Frames(1);
  EXPECT_TRUE(room->isDetectionWin);
  // Level 2 selects row 2, hence 10 + 2 balls, handed to both throwers although only the player's
  // turn begins.
  EXPECT_EQ(playerThrower()->ballCount, 12);
  EXPECT_TRUE(playerThrower()->targetShown);
  EXPECT_EQ(rival()->ballCount, 12);
  EXPECT_FALSE(GameObject::Find("Rival/Targets") != nullptr) << "the rival's targets stay hidden";
  // The value is the room's aiSpeed from the scene, passed on to the rival. The cast holds because
  // LoadMatch makes the rival an Ai.
  EXPECT_FLOAT_EQ(static_cast<Ai*>(rival())->speed, 1.5f);
  EXPECT_EQ(room->strangerArray.size(), 2u);
  auto sounds = Texts("sound", "name");
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "BGM"), sounds.end());
  // Level counts from 0 and the hint from 1.
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Level 3"}));
}

TEST_F(Room, MissingHudIsLoggedAndTheMatchGoesOn) {
  TestRoom* room = LoadMatch("Game1", false);
  Frames(1);
  auto logs = Texts("log", "text");
  // The gap is expected to cost a log line only; the start sequence still has to reach the point
  // where it opens the match.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "gameUI为空!"), logs.end());
  EXPECT_TRUE(room->isDetectionWin);
}

TEST_F(Room, CrowdCheersOnceBetweenThreeAndFiveSeconds) {
  LoadMatch();
  Frames(1);
  // Member A's own animator name is isCheer, while isWave comes from the room's animName, so
  // seeing isWave raised shows that the room started the cheer.
  auto* figure = GameObject::Find("Crowd/A/Figure")->GetComponent<Animator>();
  double raisedAt = -1;
  // The time limit turns a cheer that never comes into a failure instead of an endless loop.
  while (Engine::Get().time() < 6.5 && raisedAt < 0) {
    Frames(1);
    if (figure->GetBool("isWave")) raisedAt = Engine::Get().time();
  }
  ASSERT_GT(raisedAt, 0) << "the first cheer never came";
  EXPECT_GE(raisedAt, 3.0);
  // Slightly above five seconds, because the flag is sampled only once per frame.
  EXPECT_LT(raisedAt, 5.2);
}

TEST_F(Room, TurnHintsAlternateStartingWithTheRival) {
  TestRoom* room = LoadMatch();
  Frames(1);
  // An empty hand with the last ball stopped makes ReturnState true. The next Update raises index
  // to 1, and 1 mod 2 picks the rival; after the rival's turn, 2 mod 2 leads back to the player.
  playerThrower()->ballCount = 0;  // the player's turn is over
  Frames(1);
  EXPECT_EQ(room->index, 1);
  EXPECT_EQ(rival()->ballCount, 10);
  rival()->ballCount = 0;
  Frames(1);
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Level 1", "Rival's Turn", "Your Turn"}));
}

// ----- win bookkeeping --------------------------------------------------

struct WinCase {
  const char* what;
  // State before the win. zhou counts from 1, so zhou 1 is measured against the first row of
  // zhouList.
  int level, zhou;
  float progress;        // IsZhouLockNumber after the win
  // Both ends must actually be drawn, not merely respected.
  int rankLo, rankHi;    // inclusive
  int zhouAfter, lockAfter;
};

TEST_F(Room, WinBookkeepingInThirtyTwoBitFloats) {
  // The expected ranks are the twenty numbers below the progress in whole percent, cut off at 1:
  // 0.75 gives 55 to 74, and 0.19999999 truncates to 19 and gives 1 to 18. With thresholds 5, 12
  // and 20, level 14 lies 2 into the 8 levels between 12 and 20, so its progress is 1 - 2/8.
  const WinCase cases[] = {
      {"new player", 0, 1, 1.0f, 80, 99, 1, 0},
      {"0.2 is 0.19999999 in floats", 4, 1, 1.0f - 4.0f / 5.0f, 1, 18, 1, 0},
      {"continent completed", 5, 1, 0.1f, 1, 9, 2, 1},
      {"second continent", 8, 2, 1.0f - 8.0f / 12.0f, 13, 32, 2, 0},
      {"level past the continent's threshold", 14, 2, 1.0f - 2.0f / 8.0f, 55, 74, 2, 0},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    lines.clear();
    TestRoom* room = LoadMatch();
    Frames(1);
    int lo = 1000, hi = -1000;
    // Two hundred draws from at most twenty ranks make it practically certain that both ends turn
    // up, and the fixed seed keeps the outcome the same on each run.
    for (int i = 0; i < 200; ++i) {
      // Set again each round, because WinFunc advances Level and can move the continent and its
      // lock.
      GameData::Level = c.level;
      GameData::ZhouIndex = c.zhou;
      GameData::IsZhouLock = 0;
      room->WinFunc();
      lo = std::min<int>(lo, GameData::ZhouNum);
      hi = std::max<int>(hi, GameData::ZhouNum);
    }
    // Compared without tolerance on purpose: 1 - 4/5 worked in doubles and then rounded gives
    // 0.2f, while 32-bit steps give 0.19999999.
    EXPECT_EQ(static_cast<float>(GameData::IsZhouLockNumber), c.progress);
    EXPECT_EQ(lo, c.rankLo);
    EXPECT_EQ(hi, c.rankHi);
    EXPECT_EQ(GameData::Level, c.level + 1);
    EXPECT_EQ(GameData::ZhouIndex, c.zhou + (c.lockAfter ? 1 : 0));
    EXPECT_EQ(GameData::IsZhouLock, c.lockAfter);
  }
  // The worked case: a = 1 - 4/5 stays below 0.2, so the rank tops out at 18.
  EXPECT_LT(1.0f - 4.0f / 5.0f, 0.2f);
}

TEST_F(Room, NewPlayerWinsTheFirstLevel) {
  GameData::GoldCount = 7;
  TestRoom* room = LoadMatch();
  Frames(1);
  // Two points reach the targetScore of 2. AddScore only counts them; the win is found by Update
  // in the next frame, which calls WinFunc and then switches both throwers off.
  room->AddScore(BallMaster::Player, 1);
  room->AddScore(BallMaster::Player, 1);
  Frames(1);
  EXPECT_EQ(GameData::Level, 1);
  EXPECT_EQ(static_cast<float>(GameData::IsZhouLockNumber), 1.0f);
  EXPECT_GE(GameData::ZhouNum, 80);
  EXPECT_LE(GameData::ZhouNum, 99);
  EXPECT_FALSE(room->isDetectionWin);
  EXPECT_FALSE(playerThrower()->enabled());
  EXPECT_FALSE(rival()->enabled());
  EXPECT_EQ(EventNames(), (Strings{"LevelStart", "LevelWin", "PassLevel1"}));
  for (auto& j : lines) {
    if (j["kind"] == "event" && j["name"] == "PassLevel1") {
      EXPECT_EQ(j["values"], (nlohmann::json{{"PassLevel1", "通过第1关"}}));
    }
  }
  // The reward (1 x 1 x 5) is counted into the ranking row before it is paid.
  EXPECT_FLOAT_EQ(room->gameUi->score, 5.0f);
}

TEST_F(Room, PassLevelEventsOnlyForTheFixedLevels) {
  struct Case {
    int level;
    Strings events;
  };
  const Case cases[] = {
      {0, {"LevelWin", "PassLevel1"}}, {3, {"LevelWin"}},   {4, {"LevelWin", "PassLevel5"}},
      {29, {"LevelWin", "PassLevel30"}}, {30, {"LevelWin"}}, {31, {"LevelWin"}},
  };
  TestRoom* room = LoadMatch();
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Removes the LevelStart of the load and the events of the previous case, as one room serves
    // all cases.
    lines.clear();
    GameData::Level = c.level;
    GameData::ZhouIndex = 6;
    // Index 6 needs a sixth row. Its threshold of 60 lies above every level tried here.
    ReadCSV::singleton->zhouList = {{5}, {12}, {20}, {30}, {40}, {60}, {90}};
    room->WinFunc();
    EXPECT_EQ(EventNames(), c.events);
  }
}

TEST_F(Room, QualifierWinLeavesProgressAlone) {
  GameData::IsQualifier = 1;
  GameData::Level = 4;
  TestRoom* room = LoadMatch();
  Frames(1);
  lines.clear();
  room->WinFunc();
  EXPECT_TRUE(EventNames().empty());
  // The trace was cleared just before WinFunc, so any write it made would show up here.
  EXPECT_TRUE(Texts("prefs", "key").empty()) << "nothing is written";
  EXPECT_EQ(GameData::Level, 4);
  // Drawn ranks end at 99, so 100 shows that no rank was drawn.
  EXPECT_EQ(GameData::ZhouNum, 100);
}

TEST_F(Room, WinCounterFollowsTheDigitsOfTheSceneName) {
  struct Case {
    const char* scene;
    int counter;  // 0: none
  };
  // The digits are read as one number: Game12 means 12, which has no counter, rather than 1 or 2.
  // A name without digits has none either.
  const Case cases[] = {{"Game2", 2}, {"Game4", 4}, {"1Game", 1}, {"Game12", 0}, {"Game", 0}, {"Game5", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Engine::Get().Reset();
    // The win counters live in the store, so it is emptied for each case; otherwise a count from
    // an earlier scene would remain.
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
    TestRoom* room = LoadMatch(c.scene);
    Frames(1);
    room->WinFunc();
    int counters[] = {GameData::IndexGame1, GameData::IndexGame2, GameData::IndexGame3, GameData::IndexGame4};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(counters[k - 1], k == c.counter ? 1 : 0) << "IndexGame" << k;
    EXPECT_EQ(GameData::Level, 1) << "the level advances whatever the scene is called";
  }
}

TEST_F(Room, MissingContinentRowStillAdvancesTheLevel) {
  ReadCSV::singleton->zhouList = {{5}};
  GameData::Level = 9;  // past the last continent: no row to measure against
  TestRoom* room = LoadMatch();
  Frames(1);
  room->WinFunc();
  EXPECT_EQ(GameData::Level, 10);
  // Only the rank needs the continent's row, so it keeps its initial 100 while the level and its
  // event move on.
  EXPECT_EQ(GameData::ZhouNum, 100);
  EXPECT_EQ(EventNames().back(), "PassLevel10");
}

// ----- revive -----------------------------------------------------------

TEST_F(Room, ReviveKeepsThePlayersScoreAndZeroesTheRivals) {
  TestRoom* room = LoadMatch();
  Frames(1);
  room->AddScore(BallMaster::Player, 1);
  room->AddScore(BallMaster::Ai, 1);
  room->AddScore(BallMaster::Ai, 1);
  // Differs from the room's 10, so the refill by ResetAi can be seen.
  playerThrower()->ballCount = 3;
  Frames(1);  // the rival reached its target
  ASSERT_FALSE(room->isDetectionWin);
  ASSERT_FALSE(playerThrower()->enabled());
  auto sounds = Texts("sound", "name");
  // One sound per point, whichever side scored.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Perfect"), 3);

  // Update switched detection off when the rival won, so it is turned on again here before the
  // revive.
  room->isDetectionWin = true;
  room->ResetAi();
  EXPECT_EQ(room->playerScore, 1);
  EXPECT_EQ(room->aiScore, 0);
  EXPECT_EQ(playerThrower()->ballCount, room->ballCount);
  EXPECT_TRUE(playerThrower()->enabled());
  EXPECT_TRUE(rival()->enabled());
  // If the rival's 2 points were still there, this Update would end the match again at once.
  Frames(1);
  EXPECT_TRUE(room->isDetectionWin) << "play goes on after the revive";
}

TEST_F(Room, EndOfMatchClearsTheBallsInHand) {
  TestRoom* room = LoadMatch();
  Frames(1);
  // Built like a ball in hand: under the rival's parentPos, with the script on a child.
  auto* ball = GameObject::Create("Ball", GameObject::Find("Rival/Balls")->transform());
  auto* sphere = GameObject::Create("Sphere", ball->transform());
  auto* scripts = sphere->AddComponent<BallScripts>();
  room->CloseAllBall();
  // The ball stops within the call itself, while its removal is checked only after some time has
  // passed.
  EXPECT_EQ(scripts->ballState, BallState::Stop);
  Seconds(0.1);
  EXPECT_EQ(GameObject::Find("Rival/Balls/Ball"), nullptr);
}

}  // namespace
