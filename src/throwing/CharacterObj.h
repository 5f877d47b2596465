#pragma once
// Dresses a thrower's character in the first shop category's item: one child
// object (with its animator) per item, exactly one active. The player's
// follows the shop's preview; the rival's wears a random skin for the scene.

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "throwing/CharacterEnum.h"

namespace Arena {

class CharacterObj : public Behaviour {
 public:
  /// Whose character this is.
  CharacterEnum character = CharacterEnum::Player;
  /// One animator per item, in item-table order; each sits on its skin's object.
  std::vector<Ref<Animator>> childArray;

  void Reflect(Fields& f) override;
  /// Runs Init: at creation, so before any thrower asks for the animator.
  void Awake() override;
  /// The player's: follows GameData::ShowCharacterIndex ("切换展示角色" per change).
  void Update() override;

  /// Hides every skin; the rival's shows a random one, the player's the one
  /// at UsedIndex, and remembers ShowCharacterIndex.
  void Init();
  /// Hides every skin, then shows the one at index.
  void ChangeCharacter(int index);
  /// The animator of the skin at the remembered index (nullptr when out of range).
  Animator* GetCharacterAnim() const;

 private:
  void ShowChild(int i);
  int index = 0;
};

}  // namespace Arena
