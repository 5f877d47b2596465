#pragma once
// The computer rival. When the room opens its turn (SetTarget(true)) it shows
// its target group and runs its throwing loop until its balls are used up:
// it pulses "isCast", waits `speed` seconds, and when the animator really is
// in "CastAnimation" it picks its current target, creates a ball at aiPos and
// launches it toward that target: upward power grows with the distance,
// the forward push is spread at random by [-300, 300). It works through its
// targets in order, moving on when the current one has been hidden (a caught
// target hides itself). A ball thrown by the player that enters the rival's
// trigger volume makes it flinch ("isBruise").
//
// Moments: Start = checks and the target list; OnTriggerEnter = the flinch.
// The throwing loop and the flight are routines.

#include <string>
#include <vector>

#include "targets/Target.h"
#include "throwing/BallScripts.h"
#include "throwing/CharacterControl.h"

namespace Arena {

class Ai : public CharacterControl {
 public:
  /// The rival's target group, shown during its turn.
  Ref<GameObject> targetObj;
  /// The ball template; each throw creates a copy under parentPos.
  Ref<GameObject> ballObj;
  /// Upward component of the throw being made.
  float dropPower = 0.0f;
  /// The last ball thrown (null once it is gone).
  Ref<BallScripts> ballScripts;
  /// The current target, used modulo the number of targets; only grows.
  int targetIndex = 0;
  /// Where each ball is created.
  Ref<GameObject> aiPos;
  /// The object under which the targets are collected.
  Ref<GameObject> targetGroup;
  /// Seconds between the steps of the throwing loop; the room sets it at start.
  float speed = 2.0f;
  /// Upward power per unit of distance to the target.
  float offset = 90.0f;

  void Reflect(Fields& f) override;
  /// "请拖入Ai发射子弹的位置。" without aiPos; targets; animator
  /// ("请拖入自身动画。" without one).
  void Start() override;
  /// A player's ball entering the rival's trigger volume: "isBruise".
  void OnTriggerEnter(Collider* other) override;

  /// Shows or hides targetObj and, when shown, starts the throwing loop
  /// ("请拖入需要显示的目标组。" and nothing else without targetObj).
  void SetTarget(bool isShow) override;
  /// True when no ball is left and the last ball is in Stop. A last ball
  /// that is gone counts as stopped, and so does a turn without any ball.
  bool ReturnState() override;
  void SetBulletCount(int count) override;
  /// After the player's revive: no ball left (a running loop ends at its next
  /// check) and every target's parent shown again. Without targets: nothing.
  void ResetAi();
  /// The targets: every active Target on targetGroup and below.
  void GetTarget();
  /// targetIndex = 0, then GetTarget.
  void Init();
  /// Picks the target and the power of the next throw (logs "目标下标：" i,
  /// and "当前目标为开启状态。" while that target is shown).
  void AiCheat();
  /// True when the animator's first layer is in the state named playerName.
  bool PlayerAnimator(const std::string& playerName) const;

  /// The targets, in scene order (for tests and tools).
  const std::vector<Ref<Target>>& targets() const { return targetArray; }

 protected:
  /// The throwing loop: cast, wait, throw when the cast shows, wait, repeat.
  Coroutine Fire();
  /// Faces the current target, waits 0.02 s, pushes (0, distance,
  /// fowardPower + r) in the ball's axes in continuous-force mode.
  Coroutine Fire2(float distance, float fowardPower, Ref<GameObject> ball);

 private:
  /// The current target's world position; false without targets.
  bool CurrentTargetPosition(Vector3& out) const;

  std::vector<Ref<Target>> targetArray;
  bool collected_ = false;  // targetArray has been collected at least once
};

}  // namespace Arena
