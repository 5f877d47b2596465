// libFuzzer target for the path a downloaded picture takes before the menu
// tile shows it: Texture::FromBytes with the header check and the scale-down
// to the size the tile draws.
//
// Odd first byte: the rest is a picture file as the server sent it (PNG,
// JPEG or garbage), decoded with a small cap and fit. Even first byte: a
// picture of fuzzed size and pixels is made here and written as a PNG, so the
// scale-down sees every shape. Checks beyond the sanitizers: a refusal says
// why; a picture fits its box with its aspect kept to a pixel; a picture of
// one colour stays that colour.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/render/Texture.h"

using namespace Arena;

namespace {

[[noreturn]] void Fail(const char* what, int w, int h, int fit) {
  std::fprintf(stderr, "picture_fuzz: %s (%dx%d, fit %d)\n", what, w, h, fit);
  std::abort();
}

void Append(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); }

void Check(const std::string& file, int maxSide, int fit, int w, int h, bool solid) {
  std::string why;
  auto t = Texture::FromBytes(file, "fuzz", maxSide, &why, fit);
  if (!t) {
    if (why.empty()) Fail("a refused picture gave no reason", w, h, fit);
    return;
  }
  if (t->width < 1 || t->height < 1 || t->width > fit || t->height > fit) Fail("the picture does not fit", t->width, t->height, fit);
  if (t->pixels.size() != static_cast<size_t>(t->width) * t->height * 4) Fail("pixels and size disagree", t->width, t->height, fit);
  if (w <= 0) return;  // a file from the fuzzer: its size is its own
  if (w <= fit && h <= fit && (t->width != w || t->height != h)) Fail("a picture that fits was resized", w, h, fit);
  if (w > fit || h > fit) {
    const int longSide = w >= h ? t->width : t->height;
    if (longSide != fit) Fail("the long side is not the fit", w, h, fit);
    // Aspect kept to a pixel: the short side is the exact one rounded down.
    const long long expect = w >= h ? static_cast<long long>(h) * fit / w : static_cast<long long>(w) * fit / h;
    const int shortSide = w >= h ? t->height : t->width;
    if (shortSide != std::max<long long>(1, expect)) Fail("the aspect changed", w, h, fit);
  }
  if (solid)
    for (size_t i = 4; i < t->pixels.size(); ++i)
      if (t->pixels[i] != t->pixels[i % 4]) Fail("a one-colour picture changed colour", w, h, fit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    const int fit = 1 + (size > 1 ? data[1] % 96 : 0);
    Check(std::string(reinterpret_cast<const char*>(data) + 2 * (size > 1), size - 1 - (size > 1)), 512, fit, 0, 0, false);
    return 0;
  }
  if (size < 6) return 0;
  const int w = 1 + ((data[1] | (data[2] << 8)) % 160);
  const int h = 1 + ((data[3] | (data[4] << 8)) % 160);
  const int fit = 1 + data[5] % 96;
  const uint8_t* px = data + 6;
  const size_t n = size - 6;
  std::string rgba(static_cast<size_t>(w) * h * 4, '\0');
  const bool solid = n == 0 || n == 1 || n == 2 || n == 4;
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<char>(n ? px[i % n] : 0x80);
  std::string png;
  stbi_write_png_compression_level = 1;  // the encoder is not under test; keep runs fast
  stbi_write_png_to_func(Append, &png, w, h, 4, rgba.data(), w * 4);
  Check(png, 4096, fit, w, h, solid);
  return 0;
}
