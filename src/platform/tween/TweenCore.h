#pragma once
// The state of one running tween. Internal to the tween layer: game code
// holds a Tweener handle and never touches this.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace Arena::detail {

struct TweenCore {
  // Settings (Tweener's Set... calls).
  float duration = 0.0f;
  float delay = 0.0f;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  float overshoot = 1.70158f;
  bool useCurve = false;
  AnimationCurve curve;
  bool relative = false;

  // The object whose destruction kills the tween (no target: scene unload kills it).
  bool hasTarget = false;
  int64_t targetId = 0;
  std::weak_ptr<Object> target;

  std::function<void()> onComplete, onUpdate, onStepComplete, onKill;

  // Filled by the factory: read the start values (once, when the delay is
  // over), and write the value for an eased share and a count of increments.
  std::function<void(TweenCore&)> startup;
  std::function<void(float eased, int increments)> apply;

  // Run state.
  long long createdFrame = 0;
  double elapsed = 0.0;  // seconds since the first step, delay included
  bool started = false;
  bool active = true;
  bool complete = false;
  int completedLoops = 0;

  bool TargetAlive() const;
  /// The eased share for progress p in [0, 1].
  float EaseAt(float p) const;
  /// Writes the value of pass `loop` at progress p of that pass.
  void ApplyAt(int loop, float p);
  /// Advances by dt seconds and runs the handlers that are due.
  void Step(float dt);
  /// Stops; with complete, first jumps to the end value and runs OnComplete.
  void Kill(bool complete);

 private:
  void Finish();
  void Stop();
};

}  // namespace Arena::detail
