#pragma once
// The continent picture of the main menu: one picture object per continent,
// exactly one shown.
//
// Start order with the menu: the menu (UiManager) runs this switcher's
// start step itself before its unlock sequence, so the switcher reads
// GameData::IsZhouLock before the menu clears it and the unlock shows the
// newest continent whatever order the scene lists the two in. The name label
// (ZhouTextControl) may run it too. The step runs once; whoever comes later,
// the switcher's own Start included, finds it done.

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

class ZhouControl : public Behaviour {
 public:
  /// One picture per continent, in continent order (index 0: the first continent).
  std::vector<Ref<GameObject>> zhou;

  void Reflect(Fields& f) override;
  /// InitShow (unless the menu ran it already).
  void Start() override;

  /// Once: hides every picture, clamps GameData::ZhouIndex to the pictures
  /// (persisted), then shows the newest continent while IsZhouLock is 1,
  /// else one reached continent at random (uniform in [0, ZhouIndex)).
  void InitShow();
  /// Shows the newest reached continent (picture ZhouIndex - 1), clamping as InitShow.
  void UpZhou();
  /// The picture shown, -1 when none (tests, screenshots).
  int shownIndex() const { return shown_; }

 private:
  void HideAll();
  void ClampIndex();
  void Show(int i);
  bool initShown_ = false;
  int shown_ = -1;
};

}  // namespace Arena
