#pragma once
// A ring. A ball (tag "Ball") at rest inside its trigger volume, in Stop,
// scores the ring's points once for its thrower, through the group scorer on
// the ring's parent. A stopped ball stays about a second before it goes, so
// every ring that holds it gets to count it.

#include <vector>

#include "platform/core/Behaviour.h"
#include "targets/Target.h"

namespace Arena {

class Collider;
class TargetLoopControl;

class TargetLoop : public Target {
 public:
  /// The balls this ring has counted; only grows during a match.
  std::vector<Ref<GameObject>> targetList;
  /// Points of this ring.
  int score = 0;

  void Reflect(Fields& f) override;

  /// Takes the parent's TargetLoopControl ("未找到目标环的总体控制" when none: the ring reports nothing).
  void Start() override;
  /// Logs "球的状态：" + the ball's state at every step; counts a ball in Stop once.
  void OnTriggerStay(Collider* other) override;

 protected:
  Ref<TargetLoopControl> targetLoopControl;
};

}  // namespace Arena
