#pragma once
// A match scene for the HUD tests: sounds, the ad facade with its wrapper
// over the SDK stand-in, a room without throwers whose scores the test sets,
// and the HUD template included through PrefabInstance. Scene loads asked
// for by the HUD are recorded instead of read from files.

#include <string>
#include <vector>

#include "hud/GameUi.h"
#include "hud/HudFixture.h"
#include "match/GameManager.h"
#include "match/RoomControl.h"
#include "monetize/AdManager.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"

namespace Arena::Testing {

/// One point per hit, the winner looked for every frame; a revive is taken
/// the frame after it was granted, as the match rooms do.
class HudTestRoom : public RoomControl {
 public:
  using RoomControl::aiScore;
  using RoomControl::playerScore;
  int revivesSeen = 0;
  int wins = 0, losses = 0;

  void AddScore(BallMaster ballMaster, int /*num*/) override {
    if (ballMaster == BallMaster::Ai) {
      ++aiScore;
      if (gameUi) gameUi->SetAiScore(aiScore);
    } else if (ballMaster == BallMaster::Player) {
      ++playerScore;
      if (gameUi) gameUi->SetPlayerScore(playerScore);
      PlayerAddScore();
      if (gameUi) gameUi->ShowHitText("+1", HitType::Score);
    }
  }
  void InitCharacter() override {}
  void Update() override {
    if (gameUi && gameUi->isLookRv) {
      ++revivesSeen;
      ResetAi();
      gameUi->isLookRv = false;
    }
    if (!isDetectionWin) return;
    if (playerScore >= playerMaxScore) {
      isDetectionWin = false;
      ++wins;
      if (gameUi) gameUi->ShowWin();
      WinFunc();
    } else if (aiScore >= aiMaxScore) {
      isDetectionWin = false;
      ++losses;
      if (gameUi) gameUi->ShowFail();
    }
  }
};

class GameUiFixture : public HudFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Loads the match scene "Game1" with the HUD; fill is the ad fill rate.
  /// drawAds: the SDK stand-in draws its test ads (screenshots).
  void LoadMatch(float fill = 1.0f, bool drawAds = false);
  /// An object of the HUD by its path under the HUD's root ("WinPanel/Card/Next").
  GameObject* Obj(const std::string& path) const;
  bool Shown(const std::string& path) const { return Obj(path)->activeInHierarchy(); }
  std::string Label(const std::string& path) const;
  /// Presses the button at path (as a tap would).
  void Press(const std::string& path);
  /// The player or the rival scores n times.
  void Score(BallMaster who, int n);
  /// Interstitials the HUD asked the facade for.
  int InterstitialRequests() const;

  GameUi* ui = nullptr;
  HudTestRoom* room = nullptr;
  GameObject* hud = nullptr;
  std::vector<std::string> loads;  ///< scene names asked for, in order
};

}  // namespace Arena::Testing
