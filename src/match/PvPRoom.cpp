/*
 * Runs a duel in turns: Update hands the throw to the next thrower once the current one is done,
 * then checks the scores that AddScore raises.
 */
#include "match/PvPRoom.h"

#include "audio/AudioManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(PvPRoom)

void PvPRoom::Update() {
  ChangeCharacter();
  if (isDetectionWin) isWin();
  ReviveCheck();
}

void PvPRoom::AddScore(BallMaster ballMaster, int /*num*/) {
  if (!AddScoreFrame(ballMaster, 1)) return;
  if (gameUi) gameUi->ShowHitText("+1", HitType::Score);
  AudioManager::singleton->Play("Ding");
  PlayerAddScore();
}

void PvPRoom::InitCharacter() { OpenPlayerTurn(); }

void PvPRoom::ChangeCharacter() {
  // Also stops here on later frames if an empty slot left character null.
  if (!character || !character->ReturnState()) return;
  ++index;
  ChangerCharacter();
  character->SetTarget(false);
  // The index keeps growing; with two throwers, 3 % 2 picks thrower 1.
  character = Thrower(static_cast<size_t>(index) % player.size());
  // A hole in the thrower list ends the turns rather than the program.
  if (!character) return;
  character->SetBulletCount(ballCount);
  character->SetTarget(true);
}

void PvPRoom::isWin() {
  // If both sides have reached their targets, the player wins.
  if (playerScore >= playerMaxScore) DuelWon();
  else if (aiScore >= aiMaxScore) DuelLost();
}

}  // namespace Arena
