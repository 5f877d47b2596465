/*
 * Sets up ads, music and progress marks when the scene starts, then fills the level table that
 * other code reads through instance.
 */
#include "match/GameManager.h"

#include "audio/AudioManager.h"
#include "monetize/AdManager.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(GameManager)

void GameManager::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("levels", levels);
}

void GameManager::Awake() { instance.TakeOver(this); }

void GameManager::Start() {
  Monetize::AdManager::HideMediumBanner();
  Monetize::AdManager::ShowBanner();
  Debug::Log("显示底部广告，隐藏中间广告");
  AudioManager::singleton->Play("BGM2");
  // Zero marks a new player; storing 1 keeps this branch from running again.
  if (GameData::IsFirstGame == 0) {
    Debug::Log("新用户第一次进行游戏。");
    GameData::IsFirstGame = 1;
  }
  if (GameData::Qualifier != 0) {
    GameData::Qualifier = 0;
    GameData::IsQualifier = 0;
  }
  // Replaces any rows that Reflect loaded from a scene file.
  levels = ReadCSV::singleton->levelList;
}

}  // namespace Arena
