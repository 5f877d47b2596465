/*
 * Handles entry to a qualifier run and the start of its match, with GameData carrying the results.
 * BuyButton stores the stage number in Qualifier, by payment or by ad reward, and StartButton
 * stores IsQualifier and QualifierLevel before it loads a scene. Awake exposes the handlers by
 * name, and Start chooses the visible entry button from the stored run and the gold.
 */
#include "screens/QualifierUi.h"

#include "audio/AudioManager.h"
#include "match/GameManager.h"
#include "monetize/AdManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/input/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneManager.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(QualifierUi)

void QualifierUi::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("sceneName", sceneName);
  f("buyButton", buyButton);
  f("rvButton", rvButton);
  f("hitTextControl", hitTextControl);
}

void QualifierUi::Awake() {
  // The lambda captures n by value, so each of the three names keeps its own stage number after
  // the loop has moved on.
  for (int n = 1; n <= 3; ++n) ExposeMethod("BuyButton" + std::to_string(n), [this, n] { BuyButton(n); });
  ExposeMethod("StartButton", [this] { StartButton(); });
  ExposeMethod("ReturnMain", [this] { ReturnMain(); });
}

void QualifierUi::Start() {
  if (!buyButton) Debug::Log("请拖入购买按钮");
  auto show = [](const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
  };
  // A run under way is tested first, so the gold does not matter then. Otherwise 50 gold shows the
  // buy button and 49 shows the ad button.
  if (GameData::Qualifier != 0) {
    show(buyButton, false);
    show(rvButton, false);
  } else if (GameData::GoldCount >= kEntryPrice) {
    show(buyButton, true);
    show(rvButton, false);
  } else {
    show(rvButton, true);
    show(buyButton, false);
  }
  SetScreen();
}

void QualifierUi::BuyButton(int num) {
  AudioManager::singleton->Play("Click");
  // The way of entry is decided by the gold at the moment of the click, not by which button Start
  // left visible.
  if (GameData::GoldCount < kEntryPrice) {
    Ref<QualifierUi> self = this;
    Monetize::AdManager::ShowRv(
        [self, num] {
          // The run is stored before self is tested, so a reward that arrives after this screen is
          // gone still counts. Only the button changes below need the screen to exist.
          GameData::Qualifier = num;
          if (!self) return;
          if (self->buyButton) self->buyButton->SetActive(false);
          if (self->rvButton) self->rvButton->SetActive(false);
        },
        nullptr);
    return;
  }
  // Payment and entry happen together in this branch, with no callback between them, so the hint
  // can be shown at once.
  GameData::GoldCount = GameData::GoldCount - kEntryPrice;
  GameData::Qualifier = num;
  if (buyButton) buyButton->SetActive(false);
  ShowHitObj();
}

void QualifierUi::StartButton() {
  AudioManager::singleton->Play("Click");
  GameData::IsQualifier = 1;
  const auto& levels = GameManager::instance->levels;
  GameData::QualifierLevel = Random::Range(0, static_cast<int>(levels.size()));
  if (levels.empty()) {
    Debug::LogError("QualifierUi: the level table is empty, no qualifier level to play");
    return;
  }
  // The row is read back from GameData::QualifierLevel, so the scene that loads matches the stored
  // row.
  SceneManager::LoadScene(levels[static_cast<size_t>(static_cast<int>(GameData::QualifierLevel))].gameName);
}

void QualifierUi::ReturnMain() { SceneManager::LoadScene("Main"); }

void QualifierUi::ShowHitObj() {
  if (hitTextControl) hitTextControl->ShowHit("-50", HitType::Gold);
}

void QualifierUi::SetScreen() {
  Screen::SetOrientation(Screen::Orientation::Portrait);
  Screen::autorotateToPortrait = false;
  Screen::autorotateToPortraitUpsideDown = false;
  Screen::autorotateToLandscapeLeft = true;
  Screen::autorotateToLandscapeRight = true;
  Debug::Log("设置竖屏显示");
}

}  // namespace Arena
