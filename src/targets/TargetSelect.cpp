/*
 * Starts one endless scale tween after a random wait. Start schedules SetAnimator by its name,
 * which is why the constructor exposes it under the same string.
 */
#include "targets/TargetSelect.h"

#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(TargetSelect)

TargetSelect::TargetSelect() { ExposeMethod("SetAnimator", [this] { SetAnimator(); }); }

void TargetSelect::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("minNum", minNum);
  f("curve", curve);
  f("time", time);
  f("randomTime", randomTime);
  f("isChange", isChange);
}

void TargetSelect::Start() {
  if (isChange) Invoke("SetAnimator", Random::Range(0.0f, randomTime));
}

void TargetSelect::SetAnimator() {
  // Each loop is one direction, so with time at 2 a full squeeze and release takes 4 seconds.
  Tweener t = DOScaleY(transform(), minNum, time).SetLoops(-1, LoopType::Yoyo);
  if (!curve.empty()) t.SetEase(curve);
}

}  // namespace Arena
