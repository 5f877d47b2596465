#pragma once
// The room of alternating turns (the games numbered 1): the player throws all
// the balls of its turn at the catching targets, then the rival throws its
// own, and so on. A hit is worth one point whatever the target reports; the
// first side to reach its target score decides the match.
//
// Moments: Start = the shared start sequence (RoomControl) with this room's
// InitCharacter; Update = the turn hand-over, the winner check while
// isDetectionWin, the revive check, in that order.

#include "match/RoomControl.h"

namespace Arena {

class PvPRoom : public RoomControl {
 public:
  void Update() override;

  /// Vibration, "Perfect", one point for the ball's side (num is ignored);
  /// a point of the player also shows "+1", rings "Ding" and the score hint.
  void AddScore(BallMaster ballMaster, int num) override;
  /// Both throwers hold ballCount with their targets hidden; the player's turn opens.
  void InitCharacter() override;
  /// Once the thrower in turn is done (ReturnState), the turn goes to the
  /// other side with the turn hint and ballCount fresh balls. Runs every
  /// frame, also after the match is decided.
  void ChangeCharacter();
  /// The player wins at playerScore >= playerMaxScore (tested first) and
  /// loses at aiScore >= aiMaxScore.
  void isWin();
};

}  // namespace Arena
