/*
 * Checks each ball that stays in the ring until it has stopped, then records it and passes the
 * ring's points to the scorer found at Start.
 */
#include "targets/TargetLoop.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "targets/TargetLoopControl.h"
#include "throwing/BallScripts.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(TargetLoop)

void TargetLoop::Reflect(Fields& f) {
  Target::Reflect(f);
  f("targetList", targetList);
  f("score", score);
}

void TargetLoop::Start() {
  Transform* parent = transform()->parent();
  // Only the direct parent is searched, so a ring nested deeper finds no scorer.
  targetLoopControl = parent ? parent->gameObject()->GetComponent<TargetLoopControl>() : nullptr;
  if (!targetLoopControl) Debug::Log("未找到目标环的总体控制");
}

void TargetLoop::OnTriggerStay(Collider* other) {
  if (!other || !other->gameObject() || !other->CompareTag("Ball")) return;
  BallScripts* ball = other->gameObject()->GetComponent<BallScripts>();
  if (!ball) return;
  Debug::Log(std::string("球的状态：") + BallStateName(ball->ballState));
  // A moving ball is not recorded, so later steps test it again.
  if (ball->ballState != BallState::Stop) return;
  GameObject* obj = other->gameObject();
  if (std::any_of(targetList.begin(), targetList.end(), [&](const Ref<GameObject>& r) { return r.get() == obj; })) return;
  // Recorded before reporting, and even without a scorer, so the following steps find this same
  // object in the list and add nothing.
  targetList.push_back(obj);
  if (targetLoopControl) targetLoopControl->AddScore(ball->ballMaster, score);
}

}  // namespace Arena
