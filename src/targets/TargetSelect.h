#pragma once
// Makes a target breathe: after a random delay its height scale squeezes to
// minNum and back, for ever, so several targets breathe out of step.

#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationCurve.h"

namespace Arena {

class TargetSelect : public Behaviour {
 public:
  /// The height scale the breathing squeezes to.
  float minNum = 0.2f;
  /// Easing of each squeeze and release (a curve without keys: the default ease).
  AnimationCurve curve;
  /// Seconds of one squeeze (and of one release).
  float time = 2.0f;
  /// Largest delay in seconds before the breathing starts.
  float randomTime = 3.0f;
  /// Whether this target breathes at all.
  bool isChange = true;

  TargetSelect();
  void Reflect(Fields& f) override;
  /// When isChange: SetAnimator after a uniform delay in [0, randomTime] seconds.
  void Start() override;

  /// Starts the endless breathing (y scale to minNum and back). Also by name.
  void SetAnimator();
  bool IsChange() const { return isChange; }
};

}  // namespace Arena
