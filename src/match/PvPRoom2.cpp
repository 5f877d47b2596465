#include "match/PvPRoom2.h"

#include "platform/scene/ComponentRegistry.h"
#include "throwing/BallScripts.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(PvPRoom2)

void PvPRoom2::Update() {
  if (isDetectionWin) isWin();
  // After a revive both sides start throwing again.
  if (ReviveCheck()) InitCharacter();
  if (RoundOver()) InitCharacter();
}

bool PvPRoom2::RoundOver() const {
  if (!isDetectionWin || player.empty()) return false;
  for (size_t i = 0; i < player.size(); ++i) {
    CharacterControl* c = Thrower(i);
    if (!c) continue;
    if (c->ballCount > 0) return false;
    // A ball is gone once removed; a stopped one still lies there for a moment.
    // Asked every frame: the walk stops at the first ball it meets.
    if (c->parentPos && c->parentPos->gameObject()->GetComponentInChildren<BallScripts>(true)) return false;
  }
  return true;
}

void PvPRoom2::AddScore(BallMaster ballMaster, int /*num*/) {
  if (!AddScoreFrame(ballMaster, 1)) return;
  PlayerAddScore();
}

void PvPRoom2::InitCharacter() {
  for (size_t i = 0; i < player.size(); ++i) {
    character = Thrower(i);
    if (!character) continue;
    character->SetBulletCount(ballCount);
    character->SetTarget(true);
  }
}

void PvPRoom2::isWin() {
  // Exact equality is the rule of this room. The goal ball passes through
  // everything for a while after each goal, so a score cannot jump past the
  // target between two checks.
  if (playerScore == playerMaxScore) DuelWon();
  else if (aiScore == aiMaxScore) DuelLost();
}

}  // namespace Arena
