/*
 * Registers the two clipping components and reflects the flag for drawing the mask's own graphic.
 */
#include "platform/ui/Mask.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Mask)
ARENA_REGISTER_COMPONENT(RectMask2D)

void Mask::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("showMaskGraphic", showMaskGraphic);
}

}  // namespace Arena
