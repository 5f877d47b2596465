#pragma once
// The handle of one tween: set it up fluently, keep it to ask or to stop it.
//
//   DOScale(tr, 1.2f, 0.3f).SetEase(scaleCurve).SetLoops(3, LoopType::Yoyo)
//       .OnComplete([this] { DOScale(tr, 1.0f, 0.3f); });
//
// Every setter returns the same handle. Settings apply to a tween that is
// running already too (delay only before it started). A handle to a tween
// that ended (completed, killed, target destroyed) stays safe to use: its
// setters do nothing and IsActive() is false.

#include <functional>
#include <memory>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace Arena {

class Object;
namespace detail {
struct TweenCore;
}

class Tweener {
 public:
  /// An empty handle: not active; Kill on it is safe, setters on it assert.
  Tweener() = default;
  explicit Tweener(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  /// True from creation until the tween completes, is killed, or its target is destroyed.
  bool IsActive() const;
  /// True once the tween ran to its end (or was killed with complete).
  bool IsComplete() const;
  explicit operator bool() const { return IsActive(); }

  /// Seconds to wait before the first pass starts (and the start values are read).
  Tweener& SetDelay(float seconds);
  /// One of the built-in eases; Ease::Unset means Tweens::defaultEase.
  Tweener& SetEase(Ease ease);
  /// A Back ease with its own overshoot (1.70158 by default).
  Tweener& SetEase(Ease ease, float overshoot);
  /// An ease given by a curve: progress 0..1 is read over the curve's times
  /// 0..(last key's time). A curve without keys keeps the default ease (one warning).
  Tweener& SetEase(const AnimationCurve& curve);
  /// loops passes in all (-1: endless, 0 counts as 1) of the given kind.
  Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The end value is taken as an offset from the start value.
  Tweener& SetRelative(bool relative = true);
  /// The tween dies with target (silently, no OnComplete). Transform tweens
  /// target their transform already.
  Tweener& SetTarget(Object* target);
  /// Runs once when the last pass ends (in the tweens phase).
  Tweener& OnComplete(std::function<void()> fn);
  /// Runs after every step that wrote a value.
  Tweener& OnUpdate(std::function<void()> fn);
  /// Runs at the end of every pass.
  Tweener& OnStepComplete(std::function<void()> fn);
  /// Runs once when the tween ends for any reason (after OnComplete when it completed).
  Tweener& OnKill(std::function<void()> fn);

  /// Stops the tween. With complete, it first jumps to its end value and runs
  /// OnComplete. Safe on an ended tween or an empty handle.
  void Kill(bool complete = false);
  /// Kill(true).
  void Complete() { Kill(true); }

  /// Seconds since the tween's first step, delay included.
  float Elapsed() const;
  /// Passes finished so far.
  int CompletedLoops() const;

  bool operator==(const Tweener& o) const { return core_ == o.core_; }

 private:
  detail::TweenCore* Core(const char* op) const;
  std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace Arena
