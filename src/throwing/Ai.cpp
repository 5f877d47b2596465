#include "throwing/Ai.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Ai)

void Ai::Reflect(Fields& f) {
  CharacterControl::Reflect(f);
  f("targetObj", targetObj);
  f("speed", speed);
}

void Ai::SetTarget(bool isShow) {
  if (!targetObj) {
    Debug::Log("请拖入需要显示的目标组。");
    return;
  }
  targetObj->SetActive(isShow);
}

bool Ai::ReturnState() { return ballCount == 0; }

void Ai::SetBulletCount(int count) { ballCount = count; }

void Ai::ResetAi() {
  // The rival's targets are collected by its throwing loop; until it has
  // any, a reset has nothing to show again.
}

}  // namespace Arena
