// A stand-in definition of the frame's 2D draw list for builds in which the
// renderer's own definition is not linked yet. It is a weak symbol: the
// renderer's definition replaces it wherever both are present.

#include "platform/render/DrawList2D.h"

namespace Arena {

__attribute__((weak)) DrawList2D& DrawList2D::Get() {
  static DrawList2D list;
  return list;
}

}  // namespace Arena
