#include "platform/tween/TweenCore.h"

#include <cmath>

#include "platform/tween/Tweens.h"

namespace Arena::detail {

namespace {
// Summed frame times round; a pass that is within this of its end has ended.
constexpr double kTimeEpsilon = 1e-6;

// Handlers run from a copy: a handler may kill its own tween, which clears them.
void Call(const std::function<void()>& fn) {
  if (fn) {
    auto copy = fn;
    copy();
  }
}
}  // namespace

bool TweenCore::TargetAlive() const {
  auto s = target.lock();
  return s && !s->IsDestroyed();
}

float TweenCore::EaseAt(float p) const {
  if (useCurve && !curve.empty()) return curve.Evaluate(p * curve.keys.back().time);
  return Easing::Evaluate(ease == Ease::Unset ? Tweens::defaultEase : ease, p, overshoot);
}

void TweenCore::ApplyAt(int loop, float p) {
  const bool backward = loopType == LoopType::Yoyo && (loop % 2) == 1;
  const int increments = loopType == LoopType::Incremental ? loop : 0;
  if (apply) apply(EaseAt(backward ? 1.0f - p : p), increments);
}

void TweenCore::Step(float dt) {
  if (!active) return;
  if (hasTarget && !TargetAlive()) {
    Stop();
    return;
  }
  elapsed += dt;
  if (!started) {
    if (elapsed + kTimeEpsilon < delay) return;
    started = true;
    if (startup) startup(*this);
    if (!active) return;
  }
  const double t = elapsed - delay;
  if (duration <= 0.0f) {
    Finish();
    return;
  }
  const int passesEnded = static_cast<int>(std::floor((t + kTimeEpsilon) / duration));
  if (loops > 0 && passesEnded >= loops) {
    Finish();
    return;
  }
  const float p = static_cast<float>((t - passesEnded * static_cast<double>(duration)) / duration);
  ApplyAt(passesEnded, p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p));
  Call(onUpdate);
  while (active && completedLoops < passesEnded) {
    ++completedLoops;
    Call(onStepComplete);
  }
}

void TweenCore::Finish() {
  // The last pass of a finite tween, or the current one of an endless tween.
  const int last = loops > 0 ? loops - 1 : completedLoops;
  ApplyAt(last, 1.0f);
  Call(onUpdate);
  while (active && completedLoops < last) {
    ++completedLoops;
    Call(onStepComplete);
  }
  if (!active) return;
  completedLoops = last + 1;
  Call(onStepComplete);
  if (!active) return;
  complete = true;
  auto done = std::move(onComplete);
  onComplete = nullptr;
  if (done) done();
  Stop();
}

void TweenCore::Kill(bool completeIt) {
  if (!active) return;
  if (completeIt) {
    if (hasTarget && !TargetAlive()) {
      Stop();
      return;
    }
    if (!started) {
      started = true;
      if (startup) startup(*this);
      if (!active) return;
    }
    Finish();
    return;
  }
  Stop();
}

void TweenCore::Stop() {
  if (!active) return;
  active = false;
  auto killed = std::move(onKill);
  // Dropping the functions breaks cycles of handlers that hold their own handle.
  onKill = nullptr;
  onComplete = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  startup = nullptr;
  apply = nullptr;
  if (killed) killed();
}

}  // namespace Arena::detail
