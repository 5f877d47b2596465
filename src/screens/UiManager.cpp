/*
 * Runs the main menu: page switches go through an animator integer, matches and the qualifier
 * screen through scene loads, and the continent unlock through one pass in Start. Awake claims the
 * shared instance and exposes the button handlers by name. GameData supplies the level, the rank
 * and the preview indexes, along with the IsZhouLock flag that LockZhou reads and then clears.
 */
#include "screens/UiManager.h"

#include "audio/AudioManager.h"
#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/input/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneManager.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(UiManager)

void UiManager::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("rankText", rankText);
  f("uiAds", uiAds);
  f("zhouControl", zhouControl);
  f("zhouAnimationObj", zhouAnimationObj);
  f("adBackground", adBackground);
  f("zhou", zhou);
}

void UiManager::Awake() {
  instance.TakeOver(this);
  ExposeMethod("PlayerButton", [this] { PlayerButton(); });
  ExposeMethod("IntoShoppingButton", [this] { IntoShoppingButton(); });
  ExposeMethod("IntoMainMenu", [this] { IntoMainMenu(); });
  ExposeMethod("IntoQualifierMain", [this] { IntoQualifierMain(); });
  SetScreen();
}

void UiManager::Start() {
  mainAnimator = GetComponent<Animator>();
  // A missing animator is only logged, since the page handlers test it again and still do the rest
  // of their work.
  if (!mainAnimator) Debug::Log("未找到自身的Animator组件。");
  if (!uiAds) Debug::Log("请拖入需要控制的广告ui");
  if (!zhouControl) Debug::Log("请拖入控制大洲的显示的脚本");
  // The switcher must read IsZhouLock before LockZhou clears it.
  if (zhou) zhou->InitShow();
  LockZhou();
  if (adBackground) adBackground->SetActive(false);
  Debug::Log("进入UIManager******************************");
}

void UiManager::Update() {
  // The text "0" marks a label that has not been written yet, so a nonzero rank is written once
  // and then left alone. A stored rank of 0 is written again each frame with no visible change.
  if (rankText && rankText->text() == "0") rankText->SetText(std::to_string(static_cast<int>(GameData::ZhouNum)));
}

void UiManager::PlayerButton() {
  AudioManager::singleton->Play("Click");
  const auto& levels = GameManager::instance->levels;
  // This check must come first, because the row count is the divisor below.
  if (levels.empty()) {
    Debug::LogError("UiManager: the level table is empty, no level to play");
    return;
  }
  int n = static_cast<int>(levels.size());
  // Levels past the last row wrap around: with 5 rows, level 7 gives row 2. Adding n before the
  // second modulo keeps a negative level in range as well, so -1 gives row 4 instead of a negative
  // index.
  int row = ((GameData::Level % n) + n) % n;
  SceneManager::LoadScene(levels[static_cast<size_t>(row)].gameName);
}

void UiManager::IntoShoppingButton() {
  if (mainAnimator) mainAnimator->SetInteger("Main menu", 1);
  if (adBackground) adBackground->SetActive(false);
  AudioManager::singleton->Play("Click");
}

void UiManager::IntoMainMenu() {
  AudioManager::singleton->Play("Click");
  if (mainAnimator) mainAnimator->SetInteger("Main menu", 0);
  ResetIndex();
}

void UiManager::IntoQualifierMain() {
  AudioManager::singleton->Play("Click");
  SceneManager::LoadScene("QualifierMain");
}

void UiManager::ResetIndex() {
  // A preview is a shown index that differs from the used one, so copying the used values over
  // both ends it.
  GameData::ShowCharacterIndex = GameData::UsedIndex;
  GameData::ShowCharacterIndex2 = GameData::UsedIndex2;
}

void UiManager::SetScreen() {
  Screen::SetOrientation(Screen::Orientation::Portrait);
  Screen::autorotateToPortrait = false;
  Screen::autorotateToPortraitUpsideDown = false;
  Screen::autorotateToLandscapeLeft = true;
  Screen::autorotateToLandscapeRight = true;
}

void UiManager::LockZhou() {
  if (zhouAnimationObj) {
    // Activated and deactivated at once, so it ends hidden.
    zhouAnimationObj->SetActive(true);
    zhouAnimationObj->SetActive(false);
  }
  // Zero means that no unlock is waiting, so the method shows the progress and leaves without the
  // animation or the sound.
  if (GameData::IsZhouLock == 0) {
    if (zhouControl) zhouControl->InitFunc();
    return;
  }
  if (zhou) zhou->UpZhou();
  if (zhouControl) zhouControl->SetZhouClose();
  // The object was left inactive above, so this is a real change to active, which is what plays
  // the animation.
  if (zhouAnimationObj) zhouAnimationObj->SetActive(true);
  // Clearing the flag is what limits the sequence to one showing: the next menu start takes the
  // early return above.
  GameData::IsZhouLock = 0;
  AudioManager::singleton->Play("UnLock");
}

}  // namespace Arena
