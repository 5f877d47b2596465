#pragma once
// The goal ball: a loose ball the throwers knock about. Touching a
// "PlayerWin" zone scores 1 for the player, an "AiWin" zone 1 for the rival,
// whoever knocked it there; then it passes through everything for delayTime
// seconds and returns home (local position (0, 0, 0) under its parent). A
// "Wall" sends it home at once without a score.

#include "platform/core/Behaviour.h"
#include "targets/Target.h"

namespace Arena {

class TargetBall : public Target {
 public:
  /// Seconds the goal ball passes through everything after a goal.
  float delayTime = 3.0f;

  void Reflect(Fields& f) override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  /// Collider made a trigger, delayTime s, solid again and home. Velocity is left alone.
  Coroutine ReturnRoutine();
};

}  // namespace Arena
