#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/render/GL.h"

// The decoder is compiled into this file only, with internal linkage, so other
// layers that also decode images (web) cannot clash with it at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Arena {

Texture::~Texture() {
  // A texture may outlive the window (held by a cache or a test); its GL name
  // died with the context then, and freeing it would touch no context.
  if (glId != 0 && gl::ContextAlive()) gl::DeleteTextures(1, &glId);
  gl::UploadedTextures().erase(this);
}

Texture::Texture(const Texture& o)
    : width(o.width), height(o.height), pixels(o.pixels), filter(o.filter), version(o.version), name(o.name) {}

Texture& Texture::operator=(const Texture& o) {
  if (this == &o) return *this;
  width = o.width;
  height = o.height;
  pixels = o.pixels;
  filter = o.filter;
  name = o.name;
  // Keeps this texture's GPU name; a new version makes the renderer upload the new picture.
  version = std::max(version, o.version) + 1;
  return *this;
}

std::shared_ptr<Texture> Texture::FromBytes(const std::string& bytes, const std::string& name) {
  if (bytes.empty() || bytes.size() > 0x7fffffff) return nullptr;
  int w = 0, h = 0, n = 0;
  // Files store rows top to bottom; the texture keeps GL's bottom-to-top order.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) return nullptr;
  auto t = std::make_shared<Texture>(w, h);
  std::memcpy(t->pixels.data(), data, t->pixels.size());
  stbi_image_free(data);
  t->name = name;
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  std::string bytes;
  if (!Assets::ReadFile(path, bytes)) {
    Debug::LogError("texture: cannot read '" + path + "'");
    return nullptr;
  }
  auto t = FromBytes(bytes, path);
  if (!t) Debug::LogError("texture: '" + path + "' is not a PNG or JPEG image");
  return t;
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (w <= 0 || h <= 0) {
    Debug::LogError("texture: Solid needs a positive size, got " + std::to_string(w) + "x" + std::to_string(h));
    w = h = 1;
  }
  auto t = std::make_shared<Texture>(w, h);
  for (size_t i = 0; i < t->pixels.size(); i += 4) {
    t->pixels[i] = r;
    t->pixels[i + 1] = g;
    t->pixels[i + 2] = b;
    t->pixels[i + 3] = a;
  }
  return t;
}

}  // namespace Arena
