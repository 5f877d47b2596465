#pragma once
// The qualifier screen of "QualifierMain": entry to a ranked run with 50 gold
// or, with less gold, a rewarded ad; the start button plays a random level
// row as a qualifier match; the back button returns to "Main".
//
// Scene files bind "BuyButton1" (BuyButton(1); also 2 and 3), "StartButton"
// and "ReturnMain". The scene offers the start button only once the run is
// entered (QualifierStartGate), since StartButton itself does not check.

#include <string>
#include <vector>

#include "hud/HitTextControl.h"
#include "platform/core/Behaviour.h"

namespace Arena {

class QualifierUi : public Behaviour {
 public:
  /// Not used by the code.
  std::vector<std::string> sceneName;
  /// Entry with gold, entry with a rewarded ad.
  Ref<GameObject> buyButton;
  Ref<GameObject> rvButton;
  /// Floating hints ("-50").
  Ref<HitTextControl> hitTextControl;

  /// Gold an entry costs.
  static constexpr int kEntryPrice = 50;

  void Reflect(Fields& f) override;
  void Awake() override;
  /// Shows the entry button that fits the gold (none while a run is under way); SetScreen.
  void Start() override;

  /// "Click"; with 50 gold or more pays and enters the run at stage num, else
  /// asks for a rewarded ad and enters when the reward arrives.
  void BuyButton(int num);
  /// "Click"; IsQualifier = 1, draws QualifierLevel and loads that row's scene.
  void StartButton();
  /// Loads "Main".
  void ReturnMain();
  /// The "-50" gold hint.
  void ShowHitObj();
  /// Portrait; logs "设置竖屏显示".
  void SetScreen();
};

}  // namespace Arena
