/*
 * Builds tweens and advances them once per frame. The public functions wrap reading the start
 * value and writing the current one in two closures on a new TweenCore, which NewCore hands to a
 * single manager. The manager steps cores made in earlier frames; a core calls startup once after
 * its delay, then apply for its values. Handlers may add or kill tweens during a walk, so ended
 * cores are only marked inactive and erased afterwards.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenCore.h"

namespace Arena {

using detail::TweenCore;

namespace {

// The tween list, advanced in the tweens phase. Registers itself with the
// engine the first time a tween is made.
class TweenManager final : public Module {
 public:
  static TweenManager& Get() {
    static TweenManager m;
    if (!m.registered_) {
      // Set before AddModule, so a nested Get during registration would not add the module twice.
      m.registered_ = true;
      m.order = 40;  // before the animators (50) in the tweens phase
      Engine::Get().AddModule(&m);
    }
    return m;
  }

  void Add(std::shared_ptr<TweenCore> c) { list_.push_back(std::move(c)); }

  void OnTweens(float dt) override {
    const long long frame = Engine::Get().frame();
    // Tweens added by handlers land past n and wait for the next frame; the
    // list is only compacted after the walk.
    const size_t n = list_.size();
    // The second bound covers a handler that shrinks the list, as OnReset does.
    for (size_t i = 0; i < n && i < list_.size(); ++i) {
      // The copy keeps the core alive while its handlers run, and stays valid when an added tween
      // reallocates list_.
      std::shared_ptr<TweenCore> c = list_[i];
      // A tween made this frame takes its first step in the next one, so its delay also starts
      // counting there.
      if (!c->active || c->createdFrame >= frame) continue;
      c->Step(dt);
    }
    Compact();
  }

  // Ends tweens without a target; the others end when a step finds their target destroyed. OnKill
  // handlers run, OnComplete handlers do not.
  void OnSceneUnload() override {
    for (size_t i = 0; i < list_.size(); ++i) {
      std::shared_ptr<TweenCore> c = list_[i];
      if (c->active && !c->hasTarget) c->Kill(false);
    }
    Compact();
  }

  void OnReset() override {
    for (auto& c : list_) {
      // No handler runs: everything they could touch is being destroyed.
      c->onKill = nullptr;
      // Handles may outlive the list. Killing the cores makes those handles inactive and releases
      // what the closures captured.
      c->Kill(false);
    }
    list_.clear();
    Tweens::defaultEase = Ease::OutQuad;
  }

  // Returns how many tweens it ended. A handler may call this in the middle of OnTweens, so it
  // leaves the dead entries for Compact; erasing here would shift the indices of that walk.
  int KillTarget(int64_t id, bool complete) {
    int count = 0;
    for (size_t i = 0; i < list_.size(); ++i) {
      std::shared_ptr<TweenCore> c = list_[i];
      if (c->active && c->hasTarget && c->targetId == id) {
        c->Kill(complete);
        ++count;
      }
    }
    return count;
  }

  int KillAll(bool complete) {
    int count = 0;
    for (size_t i = 0; i < list_.size(); ++i) {
      std::shared_ptr<TweenCore> c = list_[i];
      if (c->active) {
        c->Kill(complete);
        ++count;
      }
    }
    return count;
  }

  // A tween whose target was destroyed keeps its active flag until its next step, so the target is
  // checked here too.
  int Active() const {
    int count = 0;
    for (auto& c : list_)
      if (c->active && (!c->hasTarget || c->TargetAlive())) ++count;
    return count;
  }

  bool IsTweening(int64_t id) const {
    for (auto& c : list_)
      if (c->active && c->hasTarget && c->targetId == id && c->TargetAlive()) return true;
    return false;
  }

 private:
  // Must not run inside a walk over list_. The survivors keep their order, so of two tweens
  // writing the same value the later one in the list still writes last.
  void Compact() {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const std::shared_ptr<TweenCore>& c) { return !c->active; }),
                list_.end());
  }

  bool registered_ = false;
  std::vector<std::shared_ptr<TweenCore>> list_;
};

std::shared_ptr<TweenCore> NewCore(float duration, Object* target, bool needsTarget = false) {
  auto c = std::make_shared<TweenCore>();
  ARENA_ASSERT(!needsTarget || target, "DO... tween of a null transform (check the reference before tweening it)");
  // A negative duration becomes 0, which Step finishes at once when the delay is over.
  c->duration = duration < 0.0f ? 0.0f : duration;
  c->createdFrame = Engine::Get().frame();
  if (target) {
    c->hasTarget = true;
    c->targetId = target->GetInstanceID();
    c->target = target->weak_from_this();
  }
  TweenManager::Get().Add(c);
  return c;
}

// Value arithmetic of the tweenable types.
float Sub(float a, float b) { return a - b; }
Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// Shared by the startup and apply closures of one tween, which own it: startup fills start and
// change, apply reads them. It is freed once Stop has dropped both.
template <class T>
struct ValueState {
  std::function<T()> get;
  std::function<void(T)> set;
  T start{}, end{}, change{};
};

template <class T>
Tweener MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration, Object* target) {
  auto c = NewCore(duration, target);
  auto v = std::make_shared<ValueState<T>>();
  v->get = std::move(get);
  v->set = std::move(set);
  v->end = end;
  // Runs when the delay is over, so the start value is the one current at that moment. With start
  // 2 and end 5, change is 3; when relative, end becomes 7 and change 5. A second run would add
  // start to end again.
  c->startup = [v](TweenCore& core) {
    v->start = v->get ? v->get() : T{};
    if (core.relative) v->end = v->start + v->end;
    v->change = Sub(v->end, v->start);
  };
  c->apply = [v](float e, int increments) {
    // Start 2, change 3, two increments and e = 0.5 give 2 + 6 + 1.5 = 9.5. e may leave [0, 1],
    // which carries the value past its end.
    if (v->set) v->set(v->start + v->change * static_cast<float>(increments) + v->change * e);
  };
  return Tweener(c);
}

// A transform tween: the value plumbing of MakeValue, and the transform as its target.
template <class T>
Tweener MakeTransformValue(Transform* t, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  // Goes to NewCore only to raise its assert about the null transform; this core gets no startup
  // or apply.
  if (!t) return Tweener(NewCore(duration, nullptr, true));
  return MakeValue<T>(std::move(get), std::move(set), end, duration, t);
}

// std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vector3 Snap(Vector3 p) { return {std::round(p.x), std::round(p.y), std::round(p.z)}; }

Tweener MakeMove(Transform* t, Vector3 end, float duration, bool snapping, bool local) {
  Ref<Transform> r(t);
  return MakeTransformValue<Vector3>(
      t,
      [r, local]() -> Vector3 {
        Transform* tr = r.get();
        return tr ? (local ? tr->localPosition() : tr->position()) : Vector3{};
      },
      [r, local, snapping](Vector3 p) {
        Transform* tr = r.get();
        if (!tr) return;
        // Only the written value is rounded. Start and change stay exact, so rounding errors do
        // not build up over the frames.
        if (snapping) p = Snap(p);
        if (local) {
          tr->SetLocalPosition(p);
        } else {
          tr->SetPosition(p);
        }
      },
      end, duration);
}

Tweener MakeScaleAxis(Transform* t, int axis, float end, float duration) {
  Ref<Transform> r(t);
  return MakeTransformValue<float>(t, [r, axis]() -> float { return r ? r->localScale()[axis] : 0.0f; },
                          [r, axis](float s) {
                            if (Transform* tr = r.get()) {
                              // The scale is read afresh for each write and one component
                              // replaced, so tweens on different axes of the same transform can
                              // run together.
                              Vector3 v = tr->localScale();
                              v[axis] = s;
                              tr->SetLocalScale(v);
                            }
                          },
                          end, duration);
}

// Slerp without the clamp, so Back and elastic eases overshoot rotations too.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Quaternion::Dot(a, b);
  // A quaternion and its negative are the same rotation. Flipping b picks the shorter arc: d =
  // -0.8 becomes 0.8, and th drops from about 143 to 37 degrees.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close to parallel, sin(th) nears 0 and the division below loses precision, so a normalized
  // linear blend is used. This also keeps a dot product rounded above 1 away from acos, which
  // would return NaN.
  if (d > 0.9995f)
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  const float th = std::acos(d), s = std::sin(th);
  // For t above 1, wa turns negative and the result swings past b; this is the overshoot.
  const float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Tweener MakeRotate(Transform* t, Vector3 endEuler, float duration, bool local) {
  Ref<Transform> r(t);
  auto c = NewCore(duration, t, true);
  struct State {
    Quaternion start, end;
    Vector3 euler;
  };
  auto s = std::make_shared<State>();
  s->euler = endEuler;
  c->startup = [r, s, local](TweenCore& core) {
    Transform* tr = r.get();
    s->start = tr ? (local ? tr->localRotation() : tr->rotation()) : Quaternion::identity();
    // The end is kept as an orientation, not as angles, so full turns are lost and the tween takes
    // the shorter arc. The product is not commutative: start must stay on the left.
    s->end = core.relative ? s->start * Quaternion::Euler(s->euler) : Quaternion::Euler(s->euler);
  };
  c->apply = [r, s, local](float e, int) {
    Transform* tr = r.get();
    if (!tr) return;
    Quaternion q = SlerpUnclamped(s->start, s->end, e);
    if (local) {
      tr->SetLocalRotation(q);
    } else {
      tr->SetRotation(q);
    }
  };
  return Tweener(c);
}

Tweener MakePath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
                 bool closed, bool local) {
  Ref<Transform> r(t);
  auto c = NewCore(duration, t, true);
  struct State {
    std::vector<Vector3> waypoints;
    TweenPath path;
    Vector3 shift;  // per Incremental pass
  };
  auto s = std::make_shared<State>();
  s->waypoints = std::move(waypoints);
  // The path is built here because its first point is the position when the delay is over. It
  // therefore has one point more than the waypoints given.
  c->startup = [r, s, local, type, resolution, closed](TweenCore& core) {
    Transform* tr = r.get();
    Vector3 start = tr ? (local ? tr->localPosition() : tr->position()) : Vector3{};
    std::vector<Vector3> pts;
    pts.reserve(s->waypoints.size() + 1);
    pts.push_back(start);
    // Relative waypoints are offsets from the start, not from each other: start x = 1 with offsets
    // 2 and 4 gives 3 and 5.
    for (Vector3 w : s->waypoints) pts.push_back(core.relative ? start + w : w);
    // Must come before pts is moved from. A closed path ends where it began and needs no shift; an
    // open one from x = 1 to x = 5 moves on by 4 per increment.
    s->shift = closed ? Vector3{} : pts.back() - pts.front();
    s->path = TweenPath(std::move(pts), type, resolution, closed);
  };
  c->apply = [r, s, local](float e, int increments) {
    Transform* tr = r.get();
    if (!tr) return;
    // PointAt clamps its share, so Back and elastic eases stop at the ends of a path instead of
    // overshooting.
    Vector3 p = s->path.PointAt(e) + s->shift * static_cast<float>(increments);
    if (local) {
      tr->SetLocalPosition(p);
    } else {
      tr->SetPosition(p);
    }
  };
  return Tweener(c);
}

}  // namespace

Tweener DOMove(Transform* t, Vector3 end, float duration, bool snapping) {
  return MakeMove(t, end, duration, snapping, false);
}
Tweener DOLocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
  return MakeMove(t, end, duration, snapping, true);
}

Tweener DOScale(Transform* t, Vector3 end, float duration) {
  Ref<Transform> r(t);
  return MakeTransformValue<Vector3>(t, [r]() -> Vector3 { return r ? r->localScale() : Vector3{}; },
                            [r](Vector3 s) {
                              if (Transform* tr = r.get()) tr->SetLocalScale(s);
                            },
                            end, duration);
}
Tweener DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3(end, end, end), duration); }
Tweener DOScaleX(Transform* t, float end, float duration) { return MakeScaleAxis(t, 0, end, duration); }
Tweener DOScaleY(Transform* t, float end, float duration) { return MakeScaleAxis(t, 1, end, duration); }
Tweener DOScaleZ(Transform* t, float end, float duration) { return MakeScaleAxis(t, 2, end, duration); }

Tweener DORotate(Transform* t, Vector3 endEuler, float duration) { return MakeRotate(t, endEuler, duration, false); }
Tweener DOLocalRotate(Transform* t, Vector3 endEuler, float duration) {
  return MakeRotate(t, endEuler, duration, true);
}

Tweener DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
               bool closed) {
  return MakePath(t, std::move(waypoints), duration, type, resolution, closed, false);
}
Tweener DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
                    bool closed) {
  return MakePath(t, std::move(waypoints), duration, type, resolution, closed, true);
}

int DOKill(Object* target, bool complete) { return Tweens::Kill(target, complete); }

namespace Tweens {

// These overloads set no target, so a scene unload kills the tween unless SetTarget is called.
// Whatever the setter captures must live as long as the tween.
Tweener To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return MakeValue<float>(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tweener To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
  return MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
  return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tweener To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return MakeValue<Color>(std::move(getter), std::move(setter), end, duration, nullptr);
}

Tweener Float(float from, float to, float duration, std::function<void(float)> onValue) {
  // The getter returns the captured number, so a delay does not alter the start value.
  return MakeValue<float>([from] { return from; }, std::move(onValue), to, duration, nullptr);
}

// A null target ends nothing and returns 0; it does not stand for tweens without a target.
int Kill(Object* target, bool complete) {
  if (!target) return 0;
  return TweenManager::Get().KillTarget(target->GetInstanceID(), complete);
}
int KillAll(bool complete) { return TweenManager::Get().KillAll(complete); }
int TotalActiveTweens() { return TweenManager::Get().Active(); }
// The null check comes first because GetInstanceID is called through the pointer.
bool IsTweening(Object* target) { return target && TweenManager::Get().IsTweening(target->GetInstanceID()); }

}  // namespace Tweens

}  // namespace Arena
