/*
 * Dresses a thrower's character by deactivating every object in childArray and then activating
 * one. Init makes the first choice; afterwards Update re-dresses the player's character alone,
 * when the shop's preview index changes. Both leave their choice in index, which Update compares
 * against and GetCharacterAnim uses for its lookup.
 */
#include "throwing/CharacterObj.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CharacterObj)

void CharacterObj::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("character", character);
  f("childArray", childArray);
}

void CharacterObj::Awake() { Init(); }

void CharacterObj::ShowChild(int i) {
  // Item indexes come from the store; one outside the array shows nothing
  // rather than reading past it.
  if (i < 0 || i >= static_cast<int>(childArray.size())) return;
  if (Animator* a = childArray[i].get()) a->gameObject()->SetActive(true);
}

void CharacterObj::Init() {
  for (auto& a : childArray)
    if (a) a->gameObject()->SetActive(false);
  if (character == CharacterEnum::Ai) {
    // Kept in index so that GetCharacterAnim hands out the animator of the very skin drawn here.
    index = Random::Range(0, static_cast<int>(childArray.size()));
    ShowChild(index);
  } else {
    ShowChild(GameData::UsedIndex);
    index = GameData::ShowCharacterIndex;
  }
}

void CharacterObj::Update() {
  if (character != CharacterEnum::Player) return;
  int shown = GameData::ShowCharacterIndex;
  if (index == shown) return;
  Debug::Log("切换展示角色");
  index = shown;
  ChangeCharacter(index);
}

void CharacterObj::ChangeCharacter(int i) {
  for (auto& a : childArray)
    if (a) a->gameObject()->SetActive(false);
  ShowChild(i);
}

Animator* CharacterObj::GetCharacterAnim() const {
  // index may hold a preview value outside the array: with 3 skins, 3 gives nullptr, and the
  // thrower's pulses then only log.
  if (index < 0 || index >= static_cast<int>(childArray.size())) return nullptr;
  return childArray[index].get();
}

}  // namespace Arena
