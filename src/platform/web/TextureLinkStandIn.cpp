// The renderer owns Texture and defines its destructor (it frees the GPU
// copy). Until a build has the renderer, this weak empty one lets the web
// layer make textures; the renderer's definition replaces it at link time.
#include "platform/render/Texture.h"

namespace Arena {
__attribute__((weak)) Texture::~Texture() {}
}  // namespace Arena
