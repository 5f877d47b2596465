// Stand-ins for the renderer's texture and draw-list definitions, so the UI
// links and runs headless before the renderer's sources are in the tree.
// Every definition is weak: the renderer's own (strong) ones replace them at
// link time with no change here. Delete this file once render/ defines them.

#include <cstdio>

#include "platform/render/DrawList2D.h"
#include "platform/render/Texture.h"

namespace Arena {

__attribute__((weak)) Texture::~Texture() = default;

__attribute__((weak)) std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  std::fprintf(stderr, "Texture: no image loader linked, cannot read %s\n", path.c_str());
  return nullptr;
}

__attribute__((weak)) DrawList2D& DrawList2D::Get() {
  static DrawList2D list;
  return list;
}

}  // namespace Arena
