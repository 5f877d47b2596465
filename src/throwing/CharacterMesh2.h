#pragma once
// Dresses a character model in the second shop category's item by swapping
// the mesh of its mesh holder: UsedIndex2 at start, then ShowCharacterIndex2.

#include "throwing/MeshSkinSwitcher.h"

namespace Arena {

class CharacterMesh2 : public MeshSkinSwitcher {
 public:
  CharacterMesh2() : MeshSkinSwitcher(GameData::UsedIndex2, GameData::ShowCharacterIndex2) {}
};

}  // namespace Arena
