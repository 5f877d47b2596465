/*
 * Writes settings and handlers straight into the TweenCore that a handle shares with the tween
 * list. Setters go through Core, which asserts on an empty handle and returns null for an ended
 * tween, so late calls change nothing. Kill and the queries accept an empty handle.
 */
#include "platform/tween/Tweener.h"

#include "platform/core/Assert.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenCore.h"

namespace Arena {

// Stop has cleared the handlers of an ended tween. Storing a new one that captures its own handle
// would form a cycle that nothing breaks, hence the null.
detail::TweenCore* Tweener::Core(const char* op) const {
  ARENA_ASSERT(core_, op);
  return core_->active ? core_.get() : nullptr;
}

bool Tweener::IsActive() const { return core_ && core_->active; }
bool Tweener::IsComplete() const { return core_ && core_->complete; }

Tweener& Tweener::SetDelay(float seconds) {
  // Step subtracts the delay from elapsed every time, so a change after the start would shift the
  // running pass.
  if (auto* c = Core("Tweener::SetDelay on an empty handle (keep the handle a DO... call returned)"); c && !c->started) c->delay = seconds < 0.0f ? 0.0f : seconds;
  return *this;
}

Tweener& Tweener::SetEase(Ease ease) {
  if (auto* c = Core("Tweener::SetEase on an empty handle (keep the handle a DO... call returned)")) {
    c->ease = ease;
    // EaseAt prefers a curve to the named ease, so the flag must go.
    c->useCurve = false;
  }
  return *this;
}

Tweener& Tweener::SetEase(Ease ease, float overshoot) {
  if (auto* c = Core("Tweener::SetEase on an empty handle (keep the handle a DO... call returned)")) {
    c->ease = ease;
    c->overshoot = overshoot;
    c->useCurve = false;
  }
  return *this;
}

Tweener& Tweener::SetEase(const AnimationCurve& curve) {
  if (auto* c = Core("Tweener::SetEase on an empty handle (keep the handle a DO... call returned)")) {
    if (curve.empty()) {
      static bool warned = false;
      if (!warned) {
        warned = true;
        Debug::LogWarning("tween: an ease curve without keys was given; the default ease is used instead");
      }
      c->useCurve = false;
      return *this;
    }
    c->curve = curve;
    c->useCurve = true;
  }
  return *this;
}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
  if (auto* c = Core("Tweener::SetLoops on an empty handle (keep the handle a DO... call returned)")) {
    // Step ends a timed tween only when loops > 0, so a stored 0 would run endlessly.
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
  }
  return *this;
}

Tweener& Tweener::SetRelative(bool relative) {
  // The startup function reads this once; a later change would have no effect.
  if (auto* c = Core("Tweener::SetRelative on an empty handle (keep the handle a DO... call returned)"); c && !c->started) c->relative = relative;
  return *this;
}

Tweener& Tweener::SetTarget(Object* target) {
  if (auto* c = Core("Tweener::SetTarget on an empty handle (keep the handle a DO... call returned)")) {
    if (target) {
      c->hasTarget = true;
      c->targetId = target->GetInstanceID();
      // A weak reference does not keep the target alive. hasTarget tells a destroyed target from
      // none at all.
      c->target = target->weak_from_this();
    } else {
      c->hasTarget = false;
      c->targetId = 0;
      c->target.reset();
    }
  }
  return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> fn) {
  if (auto* c = Core("Tweener::OnComplete on an empty handle (keep the handle a DO... call returned)")) c->onComplete = std::move(fn);
  return *this;
}

Tweener& Tweener::OnUpdate(std::function<void()> fn) {
  if (auto* c = Core("Tweener::OnUpdate on an empty handle (keep the handle a DO... call returned)")) c->onUpdate = std::move(fn);
  return *this;
}

Tweener& Tweener::OnStepComplete(std::function<void()> fn) {
  if (auto* c = Core("Tweener::OnStepComplete on an empty handle (keep the handle a DO... call returned)")) c->onStepComplete = std::move(fn);
  return *this;
}

Tweener& Tweener::OnKill(std::function<void()> fn) {
  if (auto* c = Core("Tweener::OnKill on an empty handle (keep the handle a DO... call returned)")) c->onKill = std::move(fn);
  return *this;
}

void Tweener::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}

float Tweener::Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }
int Tweener::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

}  // namespace Arena
