#include "throwing/CharacterControl.h"

#include "platform/core/Debug.h"
#include "platform/scene/Fields.h"
#include "throwing/CharacterObj.h"

namespace Arena {

void CharacterControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("ballCount", ballCount);
  f("animator", animator);
  f("characterObj", characterObj);
  f("fowardPower", fowardPower);
  f("parentPos", parentPos);
}

void CharacterControl::AnimatorPlayer(const std::string& playerName) { StartCoroutine(AnimatorContorl(playerName)); }

void CharacterControl::InitCharacterAnim() {
  // Without a skin switcher the thrower keeps no animator; its pulses then
  // report "动画未赋值", which is how a missing character shows up.
  GameObject* obj = characterObj.get();
  CharacterObj* skins = obj ? obj->GetComponent<CharacterObj>() : nullptr;
  if (skins) animator = skins->GetCharacterAnim();
}

Coroutine CharacterControl::AnimatorContorl(std::string playerName) {
  // Lower the parameter on the animator that was raised, even if the thrower
  // took another one in between.
  Ref<Animator> raised = animator;
  if (raised) {
    raised->SetBool(playerName, true);
    co_await WaitForSeconds{0.2f};
    if (raised) raised->SetBool(playerName, false);
  } else {
    co_await WaitForSeconds{0.0f};
    Debug::Log("动画未赋值");
  }
}

}  // namespace Arena
