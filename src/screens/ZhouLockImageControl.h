#pragma once
// The progress bar toward the next continent with its percent label, and
// the row of continent markers beside it.
//
// The bar shows the part of the way that is done: 1 - GameData::IsZhouLockNumber.
// After a continent was completed the menu runs the unlock animation instead:
// bar and label run from full to empty over `delay` seconds.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/ZhouLockImage.h"

namespace Arena {

class ZhouLockImageControl : public Behaviour {
 public:
  /// One marker per continent, in continent order. The bar sets their looks:
  /// continents before the current one unlocked, the current one current,
  /// the rest locked (an empty list is fine).
  std::vector<Ref<ZhouLockImage>> zhouImage;
  /// Value 0 (empty) to 1 (full).
  Ref<Slider> slider;
  /// Seconds of the unlock bar animation.
  float delay = 5.0f;
  /// The percent label ("%25").
  Ref<Text> text;

  void Reflect(Fields& f) override;

  /// Shows the current progress: SetShow(1 - IsZhouLockNumber), and the markers.
  void InitFunc();
  /// Shows show (0..1) on the bar and as "%" + show x 100 on the label. Exactly
  /// 1 shows as 0: a new player's stored 0 must read as an empty bar.
  void SetShow(float show);
  /// The unlock animation: bar 1 -> 0 and label %100 -> %0 over delay seconds
  /// (default ease); logs "输出拉杆的数值" when the bar is empty.
  void SetZhouClose();
  /// Sets the markers' looks for the reached continents (GameData::ZhouIndex).
  void ShowMarkers();
};

}  // namespace Arena
