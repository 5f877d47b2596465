#pragma once
// The room without turns (the games numbered 2): both sides throw at the same
// time from the start, at one goal ball; knocking it into the far goal zone
// ("PlayerWin") scores for the player, into the near one ("AiWin") for the
// rival. A goal is worth one point; the match is decided when a side's score
// is exactly its target.
//
// Both sides get ballCount balls for a round. When every ball of the round
// is thrown and gone and nobody has won, the next round begins with fresh
// balls for both: without it a match in which neither side reached its
// target would never end.
//
// Moments: Start = the shared start sequence (RoomControl) with this room's
// InitCharacter; Update = the winner check while isDetectionWin, the revive
// check (a revive hands both sides fresh balls again), then the round check.

#include "match/RoomControl.h"

namespace Arena {

class PvPRoom2 : public RoomControl {
 public:
  void Update() override;

  /// Vibration, "Perfect", one point for the ball's side (num is ignored);
  /// a point of the player also shows the score hint.
  void AddScore(BallMaster ballMaster, int num) override;
  /// Every thrower gets ballCount balls and its target shown: both throw.
  void InitCharacter() override;
  /// The player wins at playerScore == playerMaxScore (tested first) and
  /// loses at aiScore == aiMaxScore.
  void isWin();
  /// True while the match is open and the round is spent: no thrower holds a
  /// ball and none of their balls is left in the room.
  bool RoundOver() const;
};

}  // namespace Arena
