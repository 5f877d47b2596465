#pragma once
// The scorer of a group of rings: the rings under it report resting balls
// here, and it passes each report on to the scene's room.

#include "platform/core/Behaviour.h"
#include "throwing/BallMaster.h"

namespace Arena {

class TargetLoopControl : public Behaviour {
 public:
  /// Remembers ballMaster, then calls the room's AddScore(ballMaster, num).
  void AddScore(BallMaster ballMaster, int num);

 private:
  BallMaster ballMaster = BallMaster::Player;  // owner of the last ball reported
};

}  // namespace Arena
