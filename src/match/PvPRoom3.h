#pragma once
// The room of rings (the games numbered 3): turns alternate like PvPRoom, but
// a hit scores the points the ring reports, and each change of turn pauses
// one second between the turn hint and the hand-over, so the last ball of a
// turn can still settle in a ring.
//
// Moments: Start = the shared start sequence (RoomControl) with this room's
// InitCharacter; Update = the turn change, the winner check while
// isDetectionWin, the revive check, in that order. The pause is a routine.

#include "match/RoomControl.h"

namespace Arena {

class PvPRoom3 : public RoomControl {
 public:
  void Update() override;

  /// Logs "<room name>加分方法:<num>", then vibration, "Perfect", num points
  /// for the ball's side; a score of the player also shows the score hint and
  /// "+1" (whatever num is).
  void AddScore(BallMaster ballMaster, int num) override;
  /// Both throwers hold ballCount with their targets hidden; the player's turn opens.
  void InitCharacter() override;
  /// Once the thrower in turn is done and no change is under way: the turn
  /// hint now, the hand-over one second later (ChangeCharacterNumerator).
  void ChangeCharacter();
  /// The player wins at playerScore >= playerMaxScore (tested first) and
  /// loses at aiScore >= aiMaxScore.
  void isWin();

 private:
  /// The pause of a change: startChanger off, 1 s, the finished thrower's
  /// target hidden, the next one (element index mod n) given ballCount
  /// directly and its target shown, startChanger on.
  Coroutine ChangeCharacterNumerator(int index);

  bool startChanger = true;  // false during the one-second pause of a change
};

}  // namespace Arena
