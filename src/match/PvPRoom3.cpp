#include "match/PvPRoom3.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(PvPRoom3)

void PvPRoom3::Update() {
  ChangeCharacter();
  if (isDetectionWin) isWin();
  ReviveCheck();
}

void PvPRoom3::AddScore(BallMaster ballMaster, int num) {
  Debug::Log(gameObject()->name + "加分方法:" + std::to_string(num));
  if (!AddScoreFrame(ballMaster, num)) return;
  PlayerAddScore();
  // The hint says "+1" even for a ring worth more; the markers show the sum.
  if (gameUi) gameUi->ShowHitText("+1", HitType::Score);
}

void PvPRoom3::InitCharacter() { OpenPlayerTurn(); }

void PvPRoom3::ChangeCharacter() {
  if (!character || !startChanger || !character->ReturnState()) return;
  ++index;
  ChangerCharacter();
  StartCoroutine(ChangeCharacterNumerator(index));
}

Coroutine PvPRoom3::ChangeCharacterNumerator(int turn) {
  startChanger = false;
  co_await WaitForSeconds{1.0f};
  // The finished thrower keeps its target through the pause.
  if (character) character->SetTarget(false);
  character = Thrower(static_cast<size_t>(turn) % player.size());
  if (character) {
    // Handed over directly: the thrower's own SetBulletCount is not asked.
    character->ballCount = ballCount;
    character->SetTarget(true);
  }
  startChanger = true;
}

void PvPRoom3::isWin() {
  if (playerScore >= playerMaxScore) DuelWon();
  else if (aiScore >= aiMaxScore) DuelLost();
}

}  // namespace Arena
