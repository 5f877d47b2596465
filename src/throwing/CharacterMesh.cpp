/*
 * Registers CharacterMesh as a component; the mesh swapping itself runs in MeshSkinSwitcher.
 */
#include "throwing/CharacterMesh.h"

#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CharacterMesh)

}  // namespace Arena
