#pragma once
// Small helpers the menu screens share for their tweens and labels.

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tweener.h"

namespace Arena::MenuTween {

/// Applies an editor-set curve as the ease. A curve the scene left empty
/// means "no curve chosen": the tween keeps the default ease.
inline Tweener Eased(Tweener t, const AnimationCurve& curve) {
  if (!curve.empty()) t.SetEase(curve);
  return t;
}

}  // namespace Arena::MenuTween
