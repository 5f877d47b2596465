/*
 * Runs a match made of one single turn: AddScore books one point per hit through the shared
 * scoring frame, and Update looks for the end until isWin has found one.
 */
#include "match/PvPRoom4.h"

#include "audio/AudioManager.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(PvPRoom4)

void PvPRoom4::Start() {
  RoomControl::Start();
  // The rival never throws in a solo match, so an empty rival row would only
  // suggest a duel.
  if (gameUi) gameUi->ShowAiRow(false);
}

void PvPRoom4::Update() {
  // isWin clears isDetectionWin in both outcomes, so the end is handled once; the revive check
  // stands outside the condition and still picks up a revive granted after that.
  if (isDetectionWin) isWin();
  ReviveCheck();
}

void PvPRoom4::AddScore(BallMaster ballMaster, int /*num*/) {
  if (!AddScoreFrame(ballMaster, 1)) return;
  if (gameUi) gameUi->ShowHitText("+1", HitType::Score);
  AudioManager::singleton->Play("Ding");
  PlayerAddScore();
}

void PvPRoom4::InitCharacter() { OpenPlayerTurn(); }

bool PvPRoom4::ChangeCharacter() { return character && character->ReturnState(); }

void PvPRoom4::isWin() {
  if (playerScore == playerMaxScore) {
    Debug::Log("玩家胜利");
    CloseCharacter();
    isDetectionWin = false;
    if (gameUi) gameUi->ShowWin();
    WinFunc();
  } else if (character && character->ReturnState()) {
    Debug::Log("游戏失败");
    if (gameUi) gameUi->ShowFail();
    isDetectionWin = false;
    CloseAllBall();
    CloseCharacter(false);
  }
}

}  // namespace Arena
