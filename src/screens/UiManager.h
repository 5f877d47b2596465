#pragma once
// The main menu of "Main": the play, qualifier and shop buttons, the page
// switch through the menu animator's integer "Main menu" (0 main page,
// 1 shop page), the rank label, and the continent display with its unlock
// sequence, played once on the first menu visit after a won level opened a
// continent (GameData::IsZhouLock).
//
// Scene files bind the buttons to these operations by name: "PlayerButton",
// "IntoShoppingButton", "IntoMainMenu", "IntoQualifierMain".
//
// Start order: before its unlock sequence the menu runs the picture
// switcher's start step (ZhouControl::InitShow), so the switcher has read
// IsZhouLock before the menu clears it; see ZhouControl.h.

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassWide.h"
#include "platform/ui/Text.h"
#include "promo/UIAds.h"
#include "screens/ZhouControl.h"
#include "screens/ZhouLockImageControl.h"

namespace Arena {

class UiManager : public Behaviour {
 public:
  /// The live menu, else the last destroyed one, else a placeholder.
  static inline ClassWide<UiManager> instance;

  /// The menu's own animator, taken at start.
  Ref<Animator> mainAnimator;
  /// Shows the rank; the scene starts it at "0", the first frame writes GameData::ZhouNum.
  Ref<Text> rankText;
  /// The cross-promotion tile (only tested for presence).
  Ref<PromoAds::UIAds> uiAds;
  /// The progress bar.
  Ref<ZhouLockImageControl> zhouControl;
  /// The unlock animation; activating it plays it.
  Ref<GameObject> zhouAnimationObj;
  /// Hidden at start and on entering the shop.
  Ref<GameObject> adBackground;
  /// The continent picture switcher.
  Ref<ZhouControl> zhou;

  void Reflect(Fields& f) override;
  /// Takes instance over when no live menu holds it; SetScreen.
  void Awake() override;
  /// Animator, reference checks, LockZhou, hides adBackground, logs the entry line.
  void Start() override;
  /// Writes the stored rank into a rank label that still reads "0".
  void Update() override;

  /// "Click", then loads the scene of level row GameData::Level modulo the rows
  /// of GameManager::instance->levels.
  void PlayerButton();
  /// Shop page: "Main menu" = 1, hides adBackground, "Click".
  void IntoShoppingButton();
  /// Main page: "Click", "Main menu" = 0, ResetIndex.
  void IntoMainMenu();
  /// "Click", then loads "QualifierMain".
  void IntoQualifierMain();
  /// Drops previews: ShowCharacterIndex(2) = UsedIndex(2).
  void ResetIndex();
  /// Portrait; auto-rotation to portrait and upside down off, to landscape on.
  void SetScreen();
  /// The continent display at start: the unlock sequence after a completed
  /// continent (newest picture, bar animation, unlock object, IsZhouLock = 0,
  /// "UnLock"), else the current progress.
  void LockZhou();
};

}  // namespace Arena
