#include "platform/web/ImageDecode.h"

#include <cstring>

// Private copy of the decoder: every function static, so it never clashes with
// another folder that builds stb_image too. Only the formats a web picture uses.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace Arena {

std::shared_ptr<Texture> DecodeImage(const std::string& bytes, const std::string& name, int maxSide, std::string* why) {
  auto fail = [&](const std::string& text) -> std::shared_ptr<Texture> {
    if (why) *why = text;
    return nullptr;
  };
  if (bytes.empty()) return fail("the picture is empty");
  if (bytes.size() > static_cast<size_t>(1) << 30) return fail("the picture is too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels))
    return fail(std::string("the picture could not be decoded: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return fail("the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", over the limit of " +
                std::to_string(maxSide) + " pixels a side");
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (!pixels) return fail(std::string("the picture could not be decoded: ") + stbi_failure_reason());
  auto tex = std::make_shared<Texture>(w, h);
  tex->name = name;
  // stb gives rows top to bottom; a Texture keeps them bottom to top.
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(tex->pixels.data() + row * (h - 1 - y), pixels + row * y, row);
  stbi_image_free(pixels);
  return tex;
}

}  // namespace Arena
