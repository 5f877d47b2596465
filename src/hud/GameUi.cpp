#include "hud/GameUi.h"

#include "audio/AudioManager.h"
#include "match/RoomControl.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "screens/VectoryScrollRect.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(GameUi)

namespace {
// The multiplier of item i of the item table; an index outside the table
// counts as no multiplier rather than reading past it.
float ItemSkin(int i) {
  const auto& items = ReadCSV::singleton->gunConfigs;
  return i >= 0 && i < static_cast<int>(items.size()) ? items[i].Skin : 1.0f;
}
}  // namespace

void GameUi::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("isLookRv", isLookRv);
  f("isLookRv2", isLookRv2);
  f("vectoryScroll", vectoryScroll);
  f("score", score);
  f("basicScore", basicScore);
  f("roomControl", roomControl);
}

void GameUi::SetPlayerMaxScore(int s) { playerMaxScore_ = s; }
void GameUi::SetPlayerScore(int s) { playerScore_ = s; }
void GameUi::SetAiScore(int s) { aiScore_ = s; }

void GameUi::ShowHitText(const std::string& textCurrent, HitType hit) {
  // The floating texts come with the hint control; the trace shows every hint.
  Trace::Write("hint", {{"text", textCurrent}, {"hit", static_cast<int>(hit)}});
}

void GameUi::HitShow() {
  // The score hint object comes with the HUD.
}

void GameUi::ShowWin() {
  AudioManager::singleton->Play("Cheer");
  if (GameData::IsQualifier != 0) return;  // the qualifier panels come with the HUD
  float skin = ItemSkin(GameData::UsedIndex);
  float ball = ItemSkin(GameData::UsedIndex2);
  score = ball * (skin * basicScore);
  // The result panels come with the HUD.
}

void GameUi::ShowFail() {
  AudioManager::singleton->Play("Lose");
  // The result panels come with the HUD.
}

}  // namespace Arena
