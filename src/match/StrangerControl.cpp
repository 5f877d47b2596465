/*
 * Shows one of the figures below this object and lets it cheer: Start picks the animator, and both
 * cheer methods end in the same coroutine, which does nothing while no figure is picked.
 */
#include "match/StrangerControl.h"

#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(StrangerControl)

void StrangerControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("characterArray", characterArray);
  f("showIndex", showIndex);
  f("animatorName", animatorName);
}

void StrangerControl::Start() {
  characterArray.clear();
  // The figures are the objects below this member, never the member itself.
  for (Animator* a : GetComponentsInChildren<Animator>())
    if (a->gameObject() != gameObject()) characterArray.emplace_back(a);
  for (auto& a : characterArray)
    if (a) a->gameObject()->SetActive(false);
  // A showIndex outside the figures shows none; the member then stays silent.
  if (showIndex < 0 || showIndex >= static_cast<int>(characterArray.size())) return;
  animator = characterArray[showIndex];
  if (animator) animator->gameObject()->SetActive(true);
}

void StrangerControl::AnimatorPlayer() {
  if (animatorName.empty()) return;
  AnimatorPlayerName(animatorName[Random::Range(0, static_cast<int>(animatorName.size()))]);
}

void StrangerControl::AnimatorPlayerName(const std::string& name) { StartCoroutine(AnimatorContorl(name)); }

// The name is taken by value because the coroutine outlives the call: a reference to the caller's
// string could dangle during the wait.
Coroutine StrangerControl::AnimatorContorl(std::string playerName) {
  Ref<Animator> a = animator;
  if (!a) co_return;
  a->SetBool(playerName, true);
  co_await WaitForSeconds{0.2f};
  // Tested again because the figure can be destroyed during the 0.2 seconds.
  if (a) a->SetBool(playerName, false);
}

}  // namespace Arena
