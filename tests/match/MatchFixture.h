#pragma once
// A match scene in a test: a fresh engine and store, the tables set in code,
// a stand-in room and throwers, and the trace collected by kind.

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "match/GameManager.h"
#include "match/RoomControl.h"
#include "monetize/AdManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "support/EngineFixture.h"

namespace Arena::Testing {

/// A thrower without physics: its turn is over once it holds no ball and
/// its last ball has stopped (lastBallStopped, true unless a test holds it).
/// Disabling it writes a trace line {"kind":"thrower","off":name}, so tests
/// see where the room switches the throwers off among its other steps.
class StubThrower : public CharacterControl {
 public:
  bool targetShown = false;
  bool lastBallStopped = true;
  int bulletCalls = 0;  // SetBulletCount calls
  void SetTarget(bool isShow) override { targetShown = isShow; }
  bool ReturnState() override { return ballCount == 0 && lastBallStopped; }
  void SetBulletCount(int count) override {
    ballCount = count;
    ++bulletCalls;
  }
  void OnDisable() override { Trace::Write("thrower", {{"off", gameObject()->name}}); }
};

/// A room with alternating turns, one point per hit, the win tested every frame.
class TestRoom : public RoomControl {
 public:
  using RoomControl::aiScore;
  using RoomControl::character;
  using RoomControl::gameUi;
  using RoomControl::index;
  using RoomControl::playerScore;
  using RoomControl::strangerArray;

  void AddScore(BallMaster ballMaster, int /*num*/) override {
    AddScoreAudio();
    if (ballMaster == BallMaster::Ai) {
      ++aiScore;
      if (gameUi) gameUi->SetAiScore(aiScore);
    } else if (ballMaster == BallMaster::Player) {
      ++playerScore;
      SetStrangerAnimator();
      if (gameUi) gameUi->SetPlayerScore(playerScore);
      PlayerAddScore();
    }
  }
  void InitCharacter() override {
    for (size_t i = 0; i < player.size(); ++i) {
      character = Thrower(i);
      character->SetTarget(false);
      character->SetBulletCount(ballCount);
    }
    character = Thrower(0);
    character->SetBulletCount(ballCount);
    character->SetTarget(true);
  }
  void Update() override {
    if (character && character->ReturnState()) {
      ++index;
      ChangerCharacter();
      character->SetTarget(false);
      character = Thrower(static_cast<size_t>(index) % player.size());
      character->SetBulletCount(ballCount);
      character->SetTarget(true);
    }
    if (!isDetectionWin) return;
    if (playerScore >= playerMaxScore) {
      isDetectionWin = false;
      if (gameUi) gameUi->ShowWin();
      WinFunc();
      SetAiAnimator(false);
      CloseCharacter();
    } else if (aiScore >= aiMaxScore) {
      if (gameUi) gameUi->ShowFail();
      isDetectionWin = false;
      CloseAllBall();
      SetAiAnimator(true);
      CloseCharacter(false);
    }
  }
};

class MatchFixture : public EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Level table rows: ballCount = 10 + row, targetScore = 2 (n rows).
  static std::vector<LevelConfig> Levels(int n);
  /// A match scene named sceneName: room (with the level table's values),
  /// player thrower, rival (an Ai), HUD with a one-row ranking list, a sound
  /// registry, and a crowd of two members. withHud false leaves the HUD out.
  TestRoom* LoadMatch(const std::string& sceneName = "Game1", bool withHud = true);
  /// The same scene with the room component roomType, the rival a
  /// rivalType ("Ai" or "StubThrower"), and both throwers given an animator
  /// of the "Character" controller (Player/Figure, Rival/Figure).
  RoomControl* LoadRoom(const std::string& roomType, const std::string& sceneName = "Game1",
                        const std::string& rivalType = "Ai", bool withHud = true);

  StubThrower* playerThrower() const;
  CharacterControl* rival() const;
  /// The rival as a stub (nullptr when the rival is an Ai).
  StubThrower* stubRival() const;

  /// Names of the analytics events so far, in order.
  std::vector<std::string> EventNames() const;
  std::vector<std::string> Texts(const std::string& kind, const char* member) const;
  std::vector<nlohmann::json> lines;
};

}  // namespace Arena::Testing
