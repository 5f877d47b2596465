/*
 * Relays ring points to the room, which is looked up on every report rather than kept; without a
 * room the points are dropped with a warning.
 */
#include "targets/TargetLoopControl.h"

#include "match/RoomControl.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(TargetLoopControl)

void TargetLoopControl::AddScore(BallMaster master, int num) {
  ballMaster = master;
  if (RoomControl* room = FindObjectOfType<RoomControl>())
    room->AddScore(ballMaster, num);
  else
    Debug::LogWarning("TargetLoopControl: no room in the scene to report the ring score to");
}

}  // namespace Arena
