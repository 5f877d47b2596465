#include "platform/render/DrawList2D.h"

#include "platform/render/Renderer.h"

namespace Arena {

DrawList2D& DrawList2D::Get() {
  static DrawList2D list;
  // The renderer empties the list every frame, window or not.
  static const bool joined = (Renderer::Get(), true);
  (void)joined;
  return list;
}

}  // namespace Arena
