#pragma once
// A thrown ball: who threw it, where it is in its life, and how it ends.
// This is the part of the ball the room relies on; flight, bounces, rolling
// and the stillness test come with the ball's own behaviour.

#include "throwing/BallControl.h"
#include "throwing/BallMaster.h"
#include "throwing/BallState.h"

namespace Arena {

class BallScripts : public BallControl {
 public:
  BallState ballState = BallState::Jump;
  /// Who threw it; the thrower sets it right after making the copy.
  BallMaster ballMaster = BallMaster::Player;
  /// Seconds after its start at which the ball ends itself; the room writes
  /// its own value into the template.
  float defaultDestroy = 8.0f;

  void Reflect(Fields& f) override;

  /// The ball is finished (Stop); its root object (the parent of this
  /// object, or this object at the top) goes destroyTime seconds later.
  void ClearSelf(float destroyTime);
};

}  // namespace Arena
