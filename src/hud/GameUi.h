#pragma once
// The match head-up display: score markers of both sides, floating hints, the
// score hint, and the result sequences when the room decides the match.
//
// This first cut holds what the room and the throwers call: the scores are
// kept, hints are written to the trace (kind "hint"), and a level-mode win
// computes the reward. The markers, hint texts and the win and fail panels
// with their ad offers come with the HUD itself.

#include <string>

#include "hud/HitType.h"
#include "platform/core/Behaviour.h"

namespace Arena {

class RoomControl;
class VectoryScrollRect;

class GameUi : public Behaviour {
 public:
  /// Set when the revive ad granted its reward; the room clears it.
  bool isLookRv = false;
  /// Set when the double-reward ad granted its reward.
  bool isLookRv2 = false;
  /// The ranking list; the room calls SetPlayer on it after a win.
  Ref<VectoryScrollRect> vectoryScroll;
  /// The reward of the match just won, in gold; set inside ShowWin.
  float score = 0.0f;
  /// Base reward of a win before the item multipliers.
  float basicScore = 5.0f;
  /// The room of this match.
  Ref<RoomControl> roomControl;

  void Reflect(Fields& f) override;

  /// The score the player needs: one marker per point on each side.
  void SetPlayerMaxScore(int score);
  /// The player's score after a change (0 at the start).
  void SetPlayerScore(int score);
  /// The rival's score after a change (0 at the start and after a revive).
  void SetAiScore(int score);
  /// A floating hint ("+1", "Level 3", "Rival's Turn"...).
  void ShowHitText(const std::string& textCurrent, HitType hit);
  /// Shows the score hint object when the player scores.
  void HitShow();
  /// The player won: plays "Cheer"; in level mode score = the reward
  /// (ball multiplier x skin multiplier x basicScore) when this returns.
  void ShowWin();
  /// The rival won: plays "Lose".
  void ShowFail();

 private:
  int playerMaxScore_ = 0;
  int playerScore_ = 0;
  int aiScore_ = 0;
};

}  // namespace Arena
