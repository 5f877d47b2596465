#pragma once
// The solo room (the games numbered 4): only the player throws, at catching
// targets, with the balls of one turn; the rival stands by and never gets a
// turn. A hit is worth one point. Reaching the target score exactly wins;
// running out of balls with the last one stopped loses.
//
// Moments: Start = the shared start sequence (RoomControl) with this room's
// InitCharacter, then the HUD's rival row hidden (no rival scores here); Update = the winner check while isDetectionWin, then the
// revive check (the revive refills the player's balls).

#include "match/RoomControl.h"

namespace Arena {

class PvPRoom4 : public RoomControl {
 public:
  /// The shared start sequence, then the HUD shows the player's row only.
  void Start() override;
  void Update() override;

  /// Vibration, "Perfect", one point for the ball's side (num is ignored);
  /// a point of the player also shows "+1", rings "Ding" and the score hint.
  void AddScore(BallMaster ballMaster, int num) override;
  /// Every thrower holds ballCount with its target hidden; the player's turn
  /// opens and stays open for the whole match.
  void InitCharacter() override;
  /// The player's ReturnState: true once its balls are used up and the last
  /// one has stopped. No caller in code (for editor events).
  bool ChangeCharacter();
  /// The player wins at playerScore == playerMaxScore (tested first, so the
  /// last ball can still win) and loses once ChangeCharacter is true.
  void isWin();
};

}  // namespace Arena
