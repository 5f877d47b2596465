#pragma once
// Tweens: values that move from where they are to an end value over a
// duration, eased, looped, with handlers.
//
//   DOMove(tr, target, 0.2f);                                   // default ease (OutQuad)
//   DOScale(parent, Vector3(1.2f, 1.2f, 1.2f), t).OnComplete([=] { DOScale(parent, 1.0f, t); });
//   DOPath(tr, points, 3.0f).SetEase(curve).SetLoops(-1, LoopType::Yoyo);
//   Tweens::To([&] { return v; }, [&](float x) { v = x; slider->value = x; }, 0.0f, 5.0f).SetTarget(slider);
//
// When a tween runs (see Engine::Frame): every tween advances in phase 5,
// "tweens", by the frame's time; its OnUpdate, OnStepComplete, OnComplete
// and OnKill handlers run there. A tween's clock starts in the frame it was
// made in: its first step is the next frame's tweens phase, so a 1 s tween
// made at time T ends in the first frame at or after T + 1. The start value
// is read at that first step (after the delay), not at creation.
//
// Lifetime: a tween ends when it completes, is killed, or its target is
// destroyed (silently: no OnComplete). Transform tweens target their
// transform. A tween without a target ends when the active scene unloads,
// since its functions most likely reach into that scene. Making and killing
// tweens from inside handlers is safe; tweens made there start next frame.
// Engine::Reset drops every tween; none completes (it starts with a scene
// unload, where tweens without a target end as above).

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Tweener.h"
#include "platform/tween/TweenPath.h"

namespace Arena {

class Object;
class Transform;

/// Moves the world position to end in duration seconds; snapping rounds to whole units.
Tweener DOMove(Transform* t, Vector3 end, float duration, bool snapping = false);
/// Moves the local position.
Tweener DOLocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
/// Scales the local scale to end.
Tweener DOScale(Transform* t, Vector3 end, float duration);
/// Scales the local scale to (end, end, end).
Tweener DOScale(Transform* t, float end, float duration);
/// Scales one axis of the local scale, leaving the other two alone.
Tweener DOScaleX(Transform* t, float end, float duration);
Tweener DOScaleY(Transform* t, float end, float duration);
Tweener DOScaleZ(Transform* t, float end, float duration);
/// Turns the world rotation to the euler degrees end, the short way.
Tweener DORotate(Transform* t, Vector3 endEuler, float duration);
/// Turns the local rotation to the euler degrees end, the short way.
Tweener DOLocalRotate(Transform* t, Vector3 endEuler, float duration);
/// Moves the world position along a path that starts where the object stands
/// (read at the first step) and runs through waypoints in order, at even
/// speed over duration seconds. resolution: samples per segment of a smooth
/// path. closed: a last segment leads back to the start. A Yoyo pass runs the
/// path backward; an Incremental pass moves the whole path by (last - first).
Tweener DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
               int resolution = 10, bool closed = false);
/// Same in local coordinates (local position).
Tweener DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
                    int resolution = 10, bool closed = false);
/// Kills every tween whose target is target (a transform, or what SetTarget
/// named). Returns how many. complete: jump to the end and run OnComplete first.
int DOKill(Object* target, bool complete = false);

namespace Tweens {
/// The ease of tweens that set none (Ease::Unset). Engine::Reset restores OutQuad.
inline Ease defaultEase = Ease::OutQuad;

/// Tweens any value: getter gives the start (at the first step), setter
/// receives every new value. Give it a target (SetTarget) when the functions
/// touch an object, so the tween dies with it.
Tweener To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tweener To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tweener To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
/// A float from `from` to `to`, handed to onValue at every step (no getter needed).
Tweener Float(float from, float to, float duration, std::function<void(float)> onValue);

/// Kills the tweens of target; see DOKill.
int Kill(Object* target, bool complete = false);
/// Kills every tween. Returns how many.
int KillAll(bool complete = false);
/// Tweens that have not ended.
int TotalActiveTweens();
/// True when target has a tween that has not ended.
bool IsTweening(Object* target);
}  // namespace Tweens

}  // namespace Arena
