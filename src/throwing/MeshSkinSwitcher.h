#pragma once
// What CharacterMesh and CharacterMesh2 share: a list of skin meshes, one per
// item of a shop category, given to the first mesh holder (MeshFilter) on the
// object or below it; the selected item at start, then the shop's preview.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/MeshFilter.h"
#include "progress/GameData.h"

namespace Arena {

class MeshSkinSwitcher : public Behaviour {
 public:
  /// One mesh per item, in item-table order.
  std::vector<MeshSpec> meshes;

  void Reflect(Fields& f) override;
  /// Runs Init before the first frame.
  void Start() override;
  /// Follows the preview index ("切换展示角色" per change).
  void Update() override;

  /// Finds the holder, gives it the selected item's mesh, remembers the preview index.
  void Init();
  /// Gives the holder meshes[index] (nothing without a holder or outside the list).
  void ChangeCharacter(int index);

 protected:
  /// used: the selected item's property; shown: the previewed item's property.
  MeshSkinSwitcher(GameData::Property<int>& used, GameData::Property<int>& shown) : used_(used), shown_(shown) {}

 private:
  GameData::Property<int>& used_;
  GameData::Property<int>& shown_;
  Ref<MeshFilter> holder_;
  int index = 0;
};

}  // namespace Arena
