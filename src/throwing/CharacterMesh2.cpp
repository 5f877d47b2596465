/*
 * Registers CharacterMesh2 as a component; the mesh swapping itself runs in MeshSkinSwitcher.
 */
#include "throwing/CharacterMesh2.h"

#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CharacterMesh2)

}  // namespace Arena
