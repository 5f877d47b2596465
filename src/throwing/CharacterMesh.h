#pragma once
// Dresses a character model in the first shop category's item by swapping
// the mesh of its mesh holder: UsedIndex at start, then ShowCharacterIndex.

#include "throwing/MeshSkinSwitcher.h"

namespace Arena {

class CharacterMesh : public MeshSkinSwitcher {
 public:
  CharacterMesh() : MeshSkinSwitcher(GameData::UsedIndex, GameData::ShowCharacterIndex) {}
};

}  // namespace Arena
