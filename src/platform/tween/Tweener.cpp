#include "platform/tween/Tweener.h"

#include <cassert>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenCore.h"

namespace Arena {

detail::TweenCore* Tweener::Core(const char* op) const {
  (void)op;
  assert(core_ && "Tweener: setting up an empty handle (keep the handle a DO... call returned)");
  if (!core_ || !core_->active) return nullptr;
  return core_.get();
}

bool Tweener::IsActive() const { return core_ && core_->active; }
bool Tweener::IsComplete() const { return core_ && core_->complete; }

Tweener& Tweener::SetDelay(float seconds) {
  if (auto* c = Core("SetDelay"); c && !c->started) c->delay = seconds < 0.0f ? 0.0f : seconds;
  return *this;
}

Tweener& Tweener::SetEase(Ease ease) {
  if (auto* c = Core("SetEase")) {
    c->ease = ease;
    c->useCurve = false;
  }
  return *this;
}

Tweener& Tweener::SetEase(Ease ease, float overshoot) {
  if (auto* c = Core("SetEase")) {
    c->ease = ease;
    c->overshoot = overshoot;
    c->useCurve = false;
  }
  return *this;
}

Tweener& Tweener::SetEase(const AnimationCurve& curve) {
  if (auto* c = Core("SetEase")) {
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
  if (auto* c = Core("SetLoops")) {
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
  }
  return *this;
}

Tweener& Tweener::SetRelative(bool relative) {
  if (auto* c = Core("SetRelative"); c && !c->started) c->relative = relative;
  return *this;
}

Tweener& Tweener::SetTarget(Object* target) {
  if (auto* c = Core("SetTarget")) {
    if (target) {
      c->hasTarget = true;
      c->targetId = target->GetInstanceID();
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
  if (auto* c = Core("OnComplete")) c->onComplete = std::move(fn);
  return *this;
}

Tweener& Tweener::OnUpdate(std::function<void()> fn) {
  if (auto* c = Core("OnUpdate")) c->onUpdate = std::move(fn);
  return *this;
}

Tweener& Tweener::OnStepComplete(std::function<void()> fn) {
  if (auto* c = Core("OnStepComplete")) c->onStepComplete = std::move(fn);
  return *this;
}

Tweener& Tweener::OnKill(std::function<void()> fn) {
  if (auto* c = Core("OnKill")) c->onKill = std::move(fn);
  return *this;
}

void Tweener::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}

float Tweener::Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }
int Tweener::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

}  // namespace Arena
