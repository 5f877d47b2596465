#pragma once
// Small helpers the menu screens share for their tweens and labels.

#include <cstdio>
#include <string>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tweener.h"

namespace Arena::MenuTween {

/// Applies an editor-set curve as the ease. A curve the scene left empty
/// means "no curve chosen": the tween keeps the default ease.
inline Tweener Eased(Tweener t, const AnimationCurve& curve) {
  if (!curve.empty()) t.SetEase(curve);
  return t;
}

/// A float as the menus print it: general format with up to 7 significant
/// digits and no forced decimals ("0", "25", "33.33333", "1.5").
inline std::string General(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string s(buf);
  if (s == "-0") s = "0";
  return s;
}

}  // namespace Arena::MenuTween
