#pragma once
// The computer rival's thrower. This holds what the room drives (turns,
// balls, the speed of the throwing loop, the revive reset); the throwing loop
// itself, its targets and the flinch come with the rival's behaviour.

#include "throwing/CharacterControl.h"

namespace Arena {

class Ai : public CharacterControl {
 public:
  /// The rival's target group, shown during its turn.
  Ref<GameObject> targetObj;
  /// Seconds between the steps of the throwing loop; the room sets it at start.
  float speed = 2.0f;

  void Reflect(Fields& f) override;

  /// Shows or hides targetObj ("请拖入需要显示的目标组。" when it is missing).
  void SetTarget(bool isShow) override;
  /// True when no ball is left.
  bool ReturnState() override;
  void SetBulletCount(int count) override;
  /// After the player's revive: the rival's side starts again. Without
  /// targets there is nothing to restore.
  void ResetAi();
};

}  // namespace Arena
