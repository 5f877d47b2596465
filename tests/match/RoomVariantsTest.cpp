// The four rooms: what a score is worth and what it sets off, who throws
// when, when a match is won or lost and the order of the steps that follow.
// The throwers are stubs whose turn ends when the test says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "match/PvPRoom.h"
#include "match/PvPRoom2.h"
#include "match/PvPRoom3.h"
#include "match/PvPRoom4.h"
#include "platform/anim/Animator.h"
#include "throwing/Ai.h"
#include "throwing/BallScripts.h"

using namespace Arena;
using namespace Arena::Testing;
using Strings = std::vector<std::string>;

namespace {

// The room's working state, read through the base class's protected members.
struct Peek : RoomControl {
  static int& PlayerScore(RoomControl* r) { return r->*(&Peek::playerScore); }
  static int& AiScore(RoomControl* r) { return r->*(&Peek::aiScore); }
  static int Index(RoomControl* r) { return r->*(&Peek::index); }
  static GameUi* Hud(RoomControl* r) { return (r->*(&Peek::gameUi)).get(); }
};

class Rooms : public MatchFixture {
 protected:
  /// A fresh store and a room of the given type in a scene named scene, with
  /// two stub throwers; the start sequence has run.
  RoomControl* Start(const std::string& roomType, const std::string& scene) {
    Engine::Get().Reset();
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
    RoomControl* room = LoadRoom(roomType, scene, "StubThrower");
    Frames(1);
    lines.clear();
    return room;
  }

  /// The trace lines that tell the steps of a score or an end apart:
  /// "haptic", "sound X", "hint X", "event X", "off X" and the room's own logs.
  Strings Steps() const {
    Strings out;
    for (auto& j : lines) {
      const std::string kind = j["kind"];
      if (kind == "haptic") out.push_back("haptic");
      else if (kind == "sound" && j["action"] == "play") out.push_back("sound " + j["name"].get<std::string>());
      else if (kind == "hint") out.push_back("hint " + j["text"].get<std::string>());
      else if (kind == "event") out.push_back("event " + j["name"].get<std::string>());
      else if (kind == "thrower") out.push_back("off " + j["off"].get<std::string>());
      else if (kind == "log") {
        const std::string text = j["text"];
        if (text == "玩家胜利" || text == "Ai胜利" || text == "游戏失败" || text.find("加分方法:") != std::string::npos)
          out.push_back("log " + text);
      }
    }
    return out;
  }

  int Count(const std::string& kind, const char* member, const std::string& value) const {
    auto t = Texts(kind, member);
    return static_cast<int>(std::count(t.begin(), t.end(), value));
  }

  static bool Raised(const char* figure, const char* parameter) {
    return GameObject::Find(figure)->GetComponent<Animator>()->GetBool(parameter);
  }

  /// A ball in the rival's hand, to see whether the room clears it.
  static BallScripts* BallInRivalsHand() {
    auto* ball = GameObject::Create("Ball", GameObject::Find("Rival/Balls")->transform());
    auto* sphere = GameObject::Create("Sphere", ball->transform());
    return sphere->AddComponent<BallScripts>();
  }
};

struct RoomKind {
  const char* type;
  const char* scene;
};
constexpr RoomKind kPvP{"PvPRoom", "Game1"};
constexpr RoomKind kPvP2{"PvPRoom2", "Game2"};
constexpr RoomKind kPvP3{"PvPRoom3", "Game3"};
constexpr RoomKind kPvP4{"PvPRoom4", "Game4"};

// ----- scoring --------------------------------------------------------------

TEST_F(Rooms, ScoreIsWorthTheRoomsPointsAndSetsOffItsFeedback) {
  struct Case {
    RoomKind room;
    BallMaster side;
    int num;
    int playerAfter, aiAfter;
    Strings steps;
  };
  const Strings playerFull{"haptic", "sound Perfect", "sound Clap", "hint +1", "sound Ding"};
  const Strings ai{"haptic", "sound Perfect"};
  const Case cases[] = {
      {kPvP, BallMaster::Player, 3, 1, 0, playerFull},
      {kPvP, BallMaster::Ai, 3, 0, 1, ai},
      {kPvP2, BallMaster::Player, 1, 1, 0, {"haptic", "sound Perfect", "sound Clap"}},
      {kPvP2, BallMaster::Ai, 2, 0, 1, ai},
      // A ring worth 3 adds 3, and the hint still says "+1".
      {kPvP3, BallMaster::Player, 3, 3, 0,
       {"log Room加分方法:3", "haptic", "sound Perfect", "sound Clap", "hint +1"}},
      {kPvP3, BallMaster::Ai, 2, 0, 2, {"log Room加分方法:2", "haptic", "sound Perfect"}},
      {kPvP4, BallMaster::Player, 5, 1, 0, playerFull},
      {kPvP4, BallMaster::Ai, 1, 0, 1, ai},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room.type) + (c.side == BallMaster::Player ? " player" : " rival"));
    RoomControl* room = Start(c.room.type, c.room.scene);
    room->AddScore(c.side, c.num);
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(Peek::PlayerScore(room), c.playerAfter);
    EXPECT_EQ(Peek::AiScore(room), c.aiAfter);
    // The side that scored jumps; only the player's points make the crowd cheer.
    const bool player = c.side == BallMaster::Player;
    EXPECT_EQ(Raised("Player/Figure", "isJump"), player);
    EXPECT_EQ(Raised("Rival/Figure", "isJump"), !player);
    EXPECT_EQ(Raised("Crowd/A/Figure", "isCheer"), player);
    EXPECT_EQ(Raised("Crowd/B/Figure", "isClap"), player);
  }
}

TEST_F(Rooms, ScoreOfAnUnknownThrowerOnlyBuzzesAndPlaysPerfect) {
  for (RoomKind kind : {kPvP, kPvP2, kPvP3, kPvP4}) {
    SCOPED_TRACE(kind.type);
    RoomControl* room = Start(kind.type, kind.scene);
    room->AddScore(static_cast<BallMaster>(2), 1);
    Strings expected{"haptic", "sound Perfect"};
    if (std::string(kind.type) == "PvPRoom3") expected.insert(expected.begin(), "log Room加分方法:1");
    EXPECT_EQ(Steps(), expected);
    EXPECT_EQ(Peek::PlayerScore(room), 0);
    EXPECT_EQ(Peek::AiScore(room), 0);
    EXPECT_FALSE(Raised("Player/Figure", "isJump"));
    EXPECT_FALSE(Raised("Rival/Figure", "isJump"));
  }
}

// ----- winning and losing ---------------------------------------------------

enum class RoomOutcome { None, Won, Lost };

TEST_F(Rooms, WinAndLossRulesPerRoom) {
  struct Case {
    RoomKind room;
    int player, ai;  // scores before the check; the target is 2 on both sides
    bool playerDone; // the player's balls are used up and the last one stopped
    RoomOutcome expect;
  };
  const Case cases[] = {
      {kPvP, 2, 0, false, RoomOutcome::Won},
      {kPvP, 3, 0, false, RoomOutcome::Won},
      {kPvP, 0, 2, false, RoomOutcome::Lost},
      {kPvP, 1, 3, false, RoomOutcome::Lost},
      {kPvP, 2, 2, false, RoomOutcome::Won},  // the player is tested first
      {kPvP, 1, 1, false, RoomOutcome::None},
      // Exactly the target in the goal-ball room.
      {kPvP2, 2, 0, false, RoomOutcome::Won},
      {kPvP2, 3, 0, false, RoomOutcome::None},
      {kPvP2, 0, 2, false, RoomOutcome::Lost},
      {kPvP2, 0, 3, false, RoomOutcome::None},
      {kPvP2, 3, 2, false, RoomOutcome::Lost},  // the rival counts while the player is not exactly there
      {kPvP2, 2, 2, false, RoomOutcome::Won},
      {kPvP3, 4, 0, false, RoomOutcome::Won},
      {kPvP3, 0, 2, false, RoomOutcome::Lost},
      {kPvP3, 2, 5, false, RoomOutcome::Won},
      {kPvP3, 1, 1, false, RoomOutcome::None},
      // Solo: the rival's score never decides; running out of balls does.
      {kPvP4, 2, 0, false, RoomOutcome::Won},
      {kPvP4, 2, 0, true, RoomOutcome::Won},  // scoring with the last ball still wins
      {kPvP4, 1, 0, true, RoomOutcome::Lost},
      {kPvP4, 1, 0, false, RoomOutcome::None},
      {kPvP4, 3, 0, false, RoomOutcome::None},
      {kPvP4, 3, 0, true, RoomOutcome::Lost},
      {kPvP4, 0, 2, false, RoomOutcome::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room.type) + " " + std::to_string(c.player) + ":" + std::to_string(c.ai) +
                 (c.playerDone ? " done" : ""));
    RoomControl* room = Start(c.room.type, c.room.scene);
    Peek::PlayerScore(room) = c.player;
    Peek::AiScore(room) = c.ai;
    if (c.playerDone) playerThrower()->ballCount = 0;
    Frames(2);
    const int won = Count("log", "text", "玩家胜利");
    const int lost = Count("log", "text", "Ai胜利") + Count("log", "text", "游戏失败");
    EXPECT_EQ(won, c.expect == RoomOutcome::Won ? 1 : 0) << "decided once";
    EXPECT_EQ(lost, c.expect == RoomOutcome::Lost ? 1 : 0) << "decided once";
    EXPECT_EQ(room->isDetectionWin, c.expect == RoomOutcome::None);
    EXPECT_EQ(playerThrower()->enabled(), c.expect == RoomOutcome::None);
    EXPECT_EQ(stubRival()->enabled(), c.expect == RoomOutcome::None);
    if (c.expect == RoomOutcome::Lost) {
      EXPECT_EQ(Count("log", "text", "游戏失败"), std::string(c.room.type) == "PvPRoom4" ? 1 : 0);
    }
  }
}

TEST_F(Rooms, EndOfMatchStepsRunInTheRoomsOrder) {
  struct Case {
    RoomKind room;
    bool playerWins;
    Strings steps;
    bool rivalBruised, rivalCheers, ballsCleared;
  };
  const Strings duelWon{"log 玩家胜利", "sound Cheer", "event LevelWin", "event PassLevel1", "off Player", "off Rival"};
  const Strings duelLost{"log Ai胜利", "sound Lose", "off Player", "off Rival"};
  const Case cases[] = {
      {kPvP, true, duelWon, true, false, false},
      {kPvP2, true, duelWon, true, false, false},
      {kPvP3, true, duelWon, true, false, false},
      // Solo: the throwers go off first, and the rival does not react.
      {kPvP4, true, {"log 玩家胜利", "off Player", "off Rival", "sound Cheer", "event LevelWin", "event PassLevel1"},
       false, false, false},
      {kPvP, false, duelLost, false, true, true},
      {kPvP2, false, duelLost, false, true, true},
      {kPvP3, false, duelLost, false, true, true},
      {kPvP4, false, {"log 游戏失败", "sound Lose", "off Player", "off Rival"}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room.type) + (c.playerWins ? " won" : " lost"));
    RoomControl* room = Start(c.room.type, c.room.scene);
    BallScripts* ball = BallInRivalsHand();
    if (c.playerWins) Peek::PlayerScore(room) = 2;
    else if (std::string(c.room.type) == "PvPRoom4") playerThrower()->ballCount = 0;
    else Peek::AiScore(room) = 2;
    Frames(1);
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(Raised("Rival/Figure", "isBruise"), c.rivalBruised);
    EXPECT_EQ(Raised("Rival/Figure", "isJump3"), c.rivalCheers);
    EXPECT_EQ(ball->ballState == BallState::Stop, c.ballsCleared);
    EXPECT_EQ(GameData::Level, c.playerWins ? 1 : 0);
  }
}

TEST_F(Rooms, ScoresAreStillTakenAfterTheMatchIsDecided) {
  RoomControl* room = Start("PvPRoom", "Game1");
  Peek::PlayerScore(room) = 2;
  Frames(1);
  ASSERT_FALSE(room->isDetectionWin);
  lines.clear();
  room->AddScore(BallMaster::Ai, 1);
  room->AddScore(BallMaster::Ai, 1);
  Frames(2);
  EXPECT_EQ(Peek::AiScore(room), 2);
  EXPECT_EQ(Count("sound", "name", "Perfect"), 2);
  EXPECT_EQ(Count("log", "text", "Ai胜利"), 0) << "nothing decides the match again";
}

// ----- turns ----------------------------------------------------------------

TEST_F(Rooms, TurnPassesOnlyOnceTheLastBallHasStopped) {
  RoomControl* room = Start("PvPRoom", "Game1");
  StubThrower* p = playerThrower();
  StubThrower* r = stubRival();
  ASSERT_TRUE(p->targetShown);
  EXPECT_FALSE(r->targetShown) << "the rival holds its balls but does not throw yet";
  EXPECT_EQ(r->ballCount, 10);

  p->ballCount = 0;
  p->lastBallStopped = false;  // the last ball is still rolling
  Frames(5);
  EXPECT_EQ(Peek::Index(room), 0);
  EXPECT_TRUE(Texts("hint", "text").empty());

  p->lastBallStopped = true;
  const int rivalCalls = r->bulletCalls;
  Frames(1);
  EXPECT_EQ(Peek::Index(room), 1);
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Rival's Turn"}));
  EXPECT_FALSE(p->targetShown);
  EXPECT_TRUE(r->targetShown);
  EXPECT_EQ(r->ballCount, 10);
  EXPECT_EQ(r->bulletCalls, rivalCalls + 1);

  r->ballCount = 0;
  Frames(1);
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Rival's Turn", "Your Turn"}));
  EXPECT_TRUE(p->targetShown);
  EXPECT_FALSE(r->targetShown);
  EXPECT_EQ(p->ballCount, 10);
  for (auto& j : lines) {
    if (j["kind"] == "hint") {
      EXPECT_EQ(j["hit"], static_cast<int>(HitType::ChangeCharacter));
    }
  }
}

TEST_F(Rooms, TurnsGoOnBehindTheResultPanel) {
  RoomControl* room = Start("PvPRoom", "Game1");
  Peek::PlayerScore(room) = 2;
  Frames(1);
  ASSERT_FALSE(room->isDetectionWin);
  playerThrower()->ballCount = 0;
  Frames(1);
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Rival's Turn"}));
  EXPECT_TRUE(stubRival()->targetShown);
  EXPECT_EQ(stubRival()->ballCount, 10);
}

TEST_F(Rooms, RingRoomShowsTheHintAtOnceAndHandsOverASecondLater) {
  RoomControl* room = Start("PvPRoom3", "Game3");
  StubThrower* p = playerThrower();
  StubThrower* r = stubRival();
  r->ballCount = 0;  // to see that the hand-over writes the count directly
  const int rivalCalls = r->bulletCalls;

  p->ballCount = 0;
  Frames(1);
  const double changedAt = Engine::Get().time();
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Rival's Turn"}));
  EXPECT_EQ(Peek::Index(room), 1);

  // The pause: the player's target stays, no second change starts although
  // the player's turn is still over, and the winner check goes on.
  Seconds(0.5);
  EXPECT_TRUE(p->targetShown);
  EXPECT_FALSE(r->targetShown);
  EXPECT_EQ(Peek::Index(room), 1);
  Peek::AiScore(room) = 2;
  Frames(1);
  EXPECT_EQ(Count("log", "text", "Ai胜利"), 1);

  while (Engine::Get().time() < changedAt + 0.98) Frames(1);
  EXPECT_FALSE(r->targetShown);
  Seconds(0.05);
  EXPECT_FALSE(p->targetShown);
  EXPECT_TRUE(r->targetShown);
  EXPECT_EQ(r->ballCount, 10);
  EXPECT_EQ(r->bulletCalls, rivalCalls) << "the ring room hands the balls over without SetBulletCount";
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Rival's Turn"}));

  // The next change pauses in the same way.
  r->ballCount = 0;
  Frames(1);
  EXPECT_EQ(Texts("hint", "text"), (Strings{"Rival's Turn", "Your Turn"}));
  EXPECT_TRUE(r->targetShown);
  Seconds(1.05);
  EXPECT_TRUE(p->targetShown);
  EXPECT_EQ(p->ballCount, 10);
}

TEST_F(Rooms, GoalBallRoomLetsBothSidesThrowFromTheStart) {
  RoomControl* room = Start("PvPRoom2", "Game2");
  EXPECT_TRUE(playerThrower()->targetShown);
  EXPECT_TRUE(stubRival()->targetShown);
  EXPECT_EQ(playerThrower()->ballCount, 10);
  EXPECT_EQ(stubRival()->ballCount, 10);
  // Used-up balls change no turn here.
  playerThrower()->ballCount = 0;
  Frames(3);
  EXPECT_TRUE(Texts("hint", "text").empty());
  EXPECT_TRUE(stubRival()->targetShown);
  EXPECT_TRUE(room->isDetectionWin);
}

TEST_F(Rooms, GoalBallRoomStartsANewRoundOnceEveryBallIsGone) {
  RoomControl* room = Start("PvPRoom2", "Game2");
  StubThrower* p = playerThrower();
  StubThrower* r = stubRival();
  p->ballCount = 0;
  r->ballCount = 0;
  BallScripts* last = BallInRivalsHand();  // the rival's last ball still rolls
  Frames(3);
  EXPECT_EQ(p->ballCount, 0);
  EXPECT_EQ(r->ballCount, 0);
  last->ClearSelf(0.1f);
  Seconds(0.2);
  EXPECT_EQ(p->ballCount, 10) << "both sides get the balls of a new round";
  EXPECT_EQ(r->ballCount, 10);
  EXPECT_TRUE(p->targetShown);
  EXPECT_TRUE(r->targetShown);
  EXPECT_TRUE(Texts("hint", "text").empty()) << "no turn hint: both throw at once";

  // A decided match hands out nothing more.
  Peek::PlayerScore(room) = 2;
  Frames(1);
  p->ballCount = 0;
  r->ballCount = 0;
  Frames(3);
  EXPECT_EQ(p->ballCount, 0);
  EXPECT_EQ(r->ballCount, 0);
}

TEST_F(Rooms, SoloRoomNeverGivesTheRivalATurn) {
  RoomControl* room = Start("PvPRoom4", "Game4");
  StubThrower* p = playerThrower();
  EXPECT_TRUE(p->targetShown);
  EXPECT_FALSE(stubRival()->targetShown);
  p->ballCount = 0;
  p->lastBallStopped = false;
  Frames(30);
  EXPECT_TRUE(room->isDetectionWin) << "the last ball is still rolling";
  EXPECT_FALSE(stubRival()->targetShown);
  EXPECT_TRUE(Texts("hint", "text").empty());
  EXPECT_FALSE(static_cast<PvPRoom4*>(room)->ChangeCharacter());
  p->lastBallStopped = true;
  EXPECT_TRUE(static_cast<PvPRoom4*>(room)->ChangeCharacter());
}

// ----- revive -----------------------------------------------------------------

TEST_F(Rooms, ReviveIsTakenInTheNextFrame) {
  struct Case {
    RoomKind room;
    bool bothThrowAgain;  // the goal-ball room hands both sides balls and targets again
  };
  for (Case c : {Case{kPvP, false}, Case{kPvP2, true}, Case{kPvP3, false}, Case{kPvP4, false}}) {
    SCOPED_TRACE(c.room.type);
    Engine::Get().Reset();
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
    RoomControl* room = LoadRoom(c.room.type, c.room.scene, "Ai");
    Frames(1);
    Peek::PlayerScore(room) = 1;
    Peek::AiScore(room) = 2;
    if (std::string(c.room.type) == "PvPRoom4") playerThrower()->ballCount = 0;
    Frames(1);
    ASSERT_FALSE(room->isDetectionWin);
    auto* rival = static_cast<Ai*>(this->rival());
    rival->ballCount = 0;
    // The player's last ball is still rolling, so no turn change gets in the way.
    playerThrower()->ballCount = 0;
    playerThrower()->lastBallStopped = false;
    playerThrower()->SetTarget(false);

    // What the HUD's reward callback does, then the room's next frame.
    GameUi* hud = Peek::Hud(room);
    hud->isLookRv = true;
    room->isDetectionWin = true;
    room->ResetAi();
    playerThrower()->ballCount = 0;  // the room's own reset refills it again
    Frames(1);
    EXPECT_FALSE(hud->isLookRv);
    EXPECT_TRUE(room->isDetectionWin);
    EXPECT_EQ(Peek::PlayerScore(room), 1);
    EXPECT_EQ(Peek::AiScore(room), 0);
    EXPECT_EQ(playerThrower()->ballCount, room->ballCount);
    EXPECT_TRUE(playerThrower()->enabled());
    EXPECT_TRUE(rival->enabled());
    EXPECT_EQ(playerThrower()->targetShown, c.bothThrowAgain);
    EXPECT_EQ(rival->ballCount, c.bothThrowAgain ? room->ballCount : 0);
  }
}

}  // namespace
