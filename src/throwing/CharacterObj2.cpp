/*
 * Shows one object of childArray at a time, chosen by the second shop category. Init dresses from
 * the used index, then Update polls the preview index and switches when it differs from the
 * remembered one.
 */
#include "throwing/CharacterObj2.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CharacterObj2)

void CharacterObj2::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("childArray", childArray);
}

void CharacterObj2::Start() { Init(); }

void CharacterObj2::ShowChild(int i) {
  if (i < 0 || i >= static_cast<int>(childArray.size())) return;
  if (GameObject* g = childArray[i].get()) g->SetActive(true);
}

void CharacterObj2::Init() {
  for (auto& g : childArray)
    if (g) g->SetActive(false);
  ShowChild(GameData::UsedIndex2);
  // Remembers the preview, not the skin shown: with used 1 and preview 2, skin 1 stays until the
  // preview leaves 2.
  index = GameData::ShowCharacterIndex2;
}

void CharacterObj2::Update() {
  int shown = GameData::ShowCharacterIndex2;
  if (index == shown) return;
  Debug::Log("切换展示角色");
  index = shown;
  ChangeCharacter(index);
}

void CharacterObj2::ChangeCharacter(int i) {
  for (auto& g : childArray)
    if (g) g->SetActive(false);
  ShowChild(i);
}

}  // namespace Arena
