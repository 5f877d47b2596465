/*
 * Reacts to the tag of whatever the ball hits. A goal tag reports one point to the room and starts
 * the delayed return, while a wall only resets the position. The room is looked up at each goal,
 * and without one the ball still returns.
 */
#include "targets/TargetBall.h"

#include "match/RoomControl.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(TargetBall)

namespace {
void Report(BallMaster side) {
  if (RoomControl* room = FindObjectOfType<RoomControl>())
    room->AddScore(side, 1);
  else
    Debug::LogWarning("TargetBall: no room in the scene to report the goal to");
}
}  // namespace

void TargetBall::Reflect(Fields& f) {
  Target::Reflect(f);
  f("delayTime", delayTime);
}

void TargetBall::OnCollisionEnter(const Collision& c) {
  GameObject* other = c.gameObject;
  if (!other) return;
  if (other->CompareTag("PlayerWin")) {
    Report(BallMaster::Player);
    StartCoroutine(ReturnRoutine());
  } else if (other->CompareTag("AiWin")) {
    Report(BallMaster::Ai);
    StartCoroutine(ReturnRoutine());
  } else if (other->CompareTag("Wall")) {
    transform()->SetLocalPosition(Vector3::zero());
  }
}

Coroutine TargetBall::ReturnRoutine() {
  Collider* col = GetComponent<Collider>();
  // A trigger produces no collision callbacks, so the ball cannot score again while it waits.
  if (col) col->isTrigger = true;
  co_await WaitForSeconds{delayTime};
  // Fetched again because the collider may have been removed during the wait.
  if ((col = GetComponent<Collider>())) col->isTrigger = false;
  transform()->SetLocalPosition(Vector3::zero());
}

}  // namespace Arena
