// Headless runs of matches: results end a match and load the next level's
// scene, the last one stops the program; throws reach the trace as lines.

#include "devtools/MatchSession.h"
#include "devtools/ThrowTrace.h"
#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"
#include "support/EngineFixture.h"
#include "throwing/Ai.h"
#include "throwing/Player.h"

namespace Arena::Testing {
namespace {

class MatchSessionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Runtime::ClearQuit();
    GameManager::instance.ResetForTests();
    GameManager::instance->levels = {LevelConfig{"Sandbox", 1, 3, 2}, LevelConfig{"WidgetTest", 1, 3, 2}};
    GameData::Level = 0;
  }
  void TearDown() override {
    EngineFixture::TearDown();  // the reset ends the session and its sink
    Runtime::ClearQuit();
    GameData::Level = 0;
    GameManager::instance.ResetForTests();
  }
  std::string Active() { return Engine::Get().activeScene() ? Engine::Get().activeScene()->name : ""; }
};

TEST_F(MatchSessionTest, EachResultLoadsTheCurrentLevelsSceneAndTheLastOneStops) {
  MatchSession::Start(3);
  Frames(2);
  EXPECT_EQ(Active(), "Test");
  // A win: the room has advanced Level to row 1 by the time the frame ends.
  Debug::Log(MatchSession::kWin);
  GameData::Level = 1;
  Frames(2);
  EXPECT_EQ(Active(), "WidgetTest");
  EXPECT_EQ(MatchSession::decided(), 1);
  // A loss replays the level the player is on; Level 3 wraps to row 1.
  GameData::Level = 3;
  Debug::Log(MatchSession::kSoloLoss);
  Frames(2);
  EXPECT_EQ(Active(), "WidgetTest");
  EXPECT_FALSE(Runtime::QuitRequested());
  Debug::Log(MatchSession::kRivalWin);
  Frames(1);
  EXPECT_TRUE(Runtime::QuitRequested());
  EXPECT_EQ(MatchSession::decided(), 3);
  EXPECT_EQ(MatchSession::won(), 1);
}

TEST_F(MatchSessionTest, OtherLinesAndWarningsDecideNothing) {
  MatchSession::Start(1);
  Debug::Log("加分");
  Debug::Log("玩家胜利 ");
  Debug::LogWarning(MatchSession::kWin);
  Frames(3);
  EXPECT_EQ(MatchSession::decided(), 0);
  EXPECT_FALSE(Runtime::QuitRequested());
  Debug::Log(MatchSession::kWin);
  Frames(1);
  EXPECT_TRUE(Runtime::QuitRequested());
}

class ThrowTraceTest : public EngineFixture {};

TEST_F(ThrowTraceTest, WritesALinePerBallUsedBySide) {
  std::vector<std::string> sides;
  Trace::SetSink([&](const nlohmann::json& line) {
    if (line.value("kind", "") == "throw") sides.push_back(line.value("side", ""));
  });
  ThrowTrace::Install();
  Player* player = GameObject::Create("Player")->AddComponent<Player>();
  Ai* ai = GameObject::Create("Rival")->AddComponent<Ai>();
  player->ballCount = 3;
  ai->ballCount = 3;
  Frames(1);
  player->ballCount = 2;
  Frames(1);
  ai->ballCount = 1;  // two balls in one frame
  Frames(1);
  player->ballCount = 5;  // the room refills: no throw
  Frames(1);
  player->ballCount = 4;
  Frames(1);
  Trace::SetSink(nullptr);
  EXPECT_EQ(sides, (std::vector<std::string>{"Player", "Ai", "Ai", "Player"}));
}

}  // namespace
}  // namespace Arena::Testing
