// arena_texgen: writes the game's procedural textures as PNG files.
//   arena_texgen --out DIR NAME...
// Every picture is computed from its name alone, so a build always writes
// the same bytes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, as PNG stores them
  void Set(int x, int y, float r, float g, float b, float a = 1.0f) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    auto c = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    p[0] = c(r);
    p[1] = c(g);
    p[2] = c(b);
    p[3] = c(a);
  }
};

Image Make(int w, int h) { return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)}; }

// Warm wooden floor boards: four boards across, each with its own shade, a
// slow grain and one butt joint at a different height per board.
Image Planks() {
  const int w = 128, h = 256, boards = 4;
  Image img = Make(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int board = x * boards / w;
      int joint = (board * 157 + 40) % h;
      bool seam = x % (w / boards) == 0 || std::abs(y - joint) < 1;
      float shade = 0.93f + 0.07f * std::sin(static_cast<float>(board) * 2.7f) +
                    0.025f * std::sin(static_cast<float>(y) * 0.05f + static_cast<float>(board));
      if (seam) shade *= 0.82f;
      img.Set(x, y, 0.925f * shade, 0.8f * shade, 0.627f * shade);
    }
  }
  return img;
}

// Soft round spot, white in the middle fading to clear: blob shadows, glows.
Image Spot() {
  const int n = 64;
  Image img = Make(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = d >= 1 ? 0.0f : 0.5f + 0.5f * std::cos(d * 3.14159265f);
      img.Set(x, y, 1, 1, 1, a);
    }
  return img;
}

const std::map<std::string, std::function<Image()>>& Table() {
  static const std::map<std::string, std::function<Image()>> t = {{"planks", Planks}, {"spot", Spot}};
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else names.push_back(argv[i]);
  }
  if (out.empty() || names.empty()) {
    std::fprintf(stderr, "usage: arena_texgen --out DIR NAME...\n");
    return 2;
  }
  for (const std::string& n : names) {
    auto it = Table().find(n);
    if (it == Table().end()) {
      std::fprintf(stderr, "arena_texgen: no texture named '%s'\n", n.c_str());
      return 2;
    }
    Image img = it->second();
    std::string path = out + "/" + n + ".png";
    if (!stbi_write_png(path.c_str(), img.w, img.h, 4, img.rgba.data(), img.w * 4)) {
      std::fprintf(stderr, "arena_texgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
