#include "screens/VectoryText.h"

#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(VectoryText)

}  // namespace Arena
