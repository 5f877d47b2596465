#pragma once
// Dresses a character in the second shop category's item: one child object
// per item, exactly one active, following the shop's second preview index.

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

class CharacterObj2 : public Behaviour {
 public:
  /// One object per item, in item-table order.
  std::vector<Ref<GameObject>> childArray;

  void Reflect(Fields& f) override;
  /// Runs Init before the first frame.
  void Start() override;
  /// Follows GameData::ShowCharacterIndex2 ("切换展示角色" per change).
  void Update() override;

  /// Hides every skin, shows the one at UsedIndex2, remembers ShowCharacterIndex2.
  void Init();
  /// Hides every skin, then shows the one at index.
  void ChangeCharacter(int index);

 private:
  void ShowChild(int i);
  int index = 0;
};

}  // namespace Arena
