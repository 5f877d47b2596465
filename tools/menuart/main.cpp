// arena_menuart: draws the main menu's pictures as PNG files.
//   arena_menuart --out DIR NAME...
// Names: continent_0..5 (one stylised map per continent), skin_0..9 (the
// first shop category: character outfits), ball_0..9 (the second: ball
// patterns), avatar_0..7 (faces of the ranking list), coin, lock, trophy,
// promo_default, and the desktop icon: icon_SIZE (a PNG of SIZE x SIZE pixels,
// 8 to 1024) and icon.svg. Every picture follows from its name alone, so a build
// always writes the same bytes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Hex(uint32_t h) { return {((h >> 16) & 255) / 255.0f, ((h >> 8) & 255) / 255.0f, (h & 255) / 255.0f}; }

struct Picture {
  int w, h;
  std::vector<float> px;  // rgba, rows top to bottom
  Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0.0f) {}
  // Blends colour c with coverage a over the pixel.
  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    if (a > 1) a = 1;
    float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    float outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
  }
  // Paints every pixel whose signed distance (pixels, negative inside) is
  // below zero, with a one-pixel soft edge. fn(x, y) -> distance; col(x, y) -> colour.
  template <class D, class C>
  void Shape(D dist, C col, float alpha = 1.0f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float fx = x + 0.5f, fy = y + 0.5f;
        float d = dist(fx, fy);
        float cover = 0.5f - d;
        if (cover > 0) Blend(x, y, col(fx, fy), std::fmin(cover, 1.0f) * alpha);
      }
  }
  template <class D>
  void Fill(D dist, Rgb c, float alpha = 1.0f) {
    Shape(dist, [c](float, float) { return c; }, alpha);
  }
  bool Write(const std::string& path) const {
    std::vector<uint8_t> out(px.size());
    for (size_t i = 0; i < px.size(); ++i) out[i] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(px[i], 0.0f), 1.0f) * 255));
    return stbi_write_png(path.c_str(), w, h, 4, out.data(), w * 4) != 0;
  }
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Box(float x, float y, float cx, float cy, float hw, float hh, float round) {
  float dx = std::fabs(x - cx) - hw + round, dy = std::fabs(y - cy) - hh + round;
  float ox = std::fmax(dx, 0.0f), oy = std::fmax(dy, 0.0f);
  return std::hypot(ox, oy) + std::fmin(std::fmax(dx, dy), 0.0f) - round;
}

// A small deterministic noise for coastlines.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}
float Smooth(float x, float y, int seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
float Fbm(float x, float y, int seed) {
  float v = 0, amp = 0.5f, f = 1;
  for (int o = 0; o < 4; ++o, amp *= 0.5f, f *= 2) v += amp * Smooth(x * f, y * f, seed + o * 17);
  return v;
}

// A continent: a sea gradient, an island made of a few blobs with a noisy
// coast, in its own palette, and a dotted route across it.
Picture Continent(int i) {
  struct Look {
    uint32_t sea, land, hill;
    float blobs[4][3];  // cx, cy, r as fractions
  };
  static const Look looks[6] = {
      {0x2a6fb0, 0x6cc04a, 0x3f8f35, {{0.35f, 0.5f, 0.28f}, {0.62f, 0.42f, 0.22f}, {0.55f, 0.68f, 0.16f}, {0.2f, 0.3f, 0.1f}}},
      {0x2d5f9e, 0xe0c36a, 0xb38b3b, {{0.5f, 0.45f, 0.3f}, {0.28f, 0.62f, 0.16f}, {0.72f, 0.6f, 0.14f}, {0.6f, 0.22f, 0.1f}}},
      {0x1f7a8c, 0xd9874a, 0xa55a2a, {{0.45f, 0.4f, 0.24f}, {0.52f, 0.66f, 0.2f}, {0.7f, 0.35f, 0.12f}, {0.3f, 0.7f, 0.08f}}},
      {0x2b83c6, 0x9ad16a, 0x5a9c3e, {{0.3f, 0.45f, 0.16f}, {0.55f, 0.5f, 0.2f}, {0.78f, 0.55f, 0.12f}, {0.45f, 0.75f, 0.1f}}},
      {0x245a91, 0xb07cd6, 0x7c4fa8, {{0.4f, 0.3f, 0.2f}, {0.5f, 0.55f, 0.18f}, {0.6f, 0.78f, 0.14f}, {0.25f, 0.5f, 0.1f}}},
      {0x4a7fb5, 0xf2f6fa, 0xbfd3e6, {{0.5f, 0.5f, 0.34f}, {0.25f, 0.45f, 0.14f}, {0.75f, 0.4f, 0.16f}, {0.5f, 0.8f, 0.1f}}},
  };
  const Look& L = looks[i % 6];
  Picture p(384, 240);
  Rgb seaTop = Mix(Hex(L.sea), {1, 1, 1}, 0.25f), seaLow = Hex(L.sea);
  p.Shape([&](float x, float y) { return Box(x, y, p.w / 2.0f, p.h / 2.0f, p.w / 2.0f, p.h / 2.0f, 28); },
          [&](float, float y) { return Mix(seaTop, seaLow, y / p.h); });
  auto land = [&](float x, float y) {
    float d = 1e9f;
    for (auto& b : L.blobs) d = std::fmin(d, Circle(x, y, b[0] * p.w, b[1] * p.h, b[2] * p.h * 1.3f));
    return d + (Fbm(x / 28.0f, y / 28.0f, i * 31 + 5) - 0.5f) * 34.0f;
  };
  // Shallow water ring, then land with hills inside.
  p.Fill([&](float x, float y) { return land(x, y) - 7; }, Mix(seaTop, {1, 1, 1}, 0.35f), 0.6f);
  p.Shape(land, [&](float x, float y) {
    float n = Fbm(x / 22.0f, y / 22.0f, i * 7 + 1);
    return Mix(Hex(L.land), Hex(L.hill), std::fmin(std::fmax((n - 0.45f) * 3.0f, 0.0f), 1.0f));
  });
  // The route: dots between the blob centres.
  for (int b = 0; b + 1 < 4; ++b) {
    float x0 = L.blobs[b][0] * p.w, y0 = L.blobs[b][1] * p.h, x1 = L.blobs[b + 1][0] * p.w, y1 = L.blobs[b + 1][1] * p.h;
    for (int s = 0; s <= 8; ++s) {
      float t = s / 8.0f, cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
      p.Fill([&](float x, float y) { return Circle(x, y, cx, cy, 3.2f); }, {1, 1, 1}, 0.9f);
    }
  }
  // A flag on the first blob.
  float fx = L.blobs[0][0] * p.w, fy = L.blobs[0][1] * p.h;
  p.Fill([&](float x, float y) { return Box(x, y, fx, fy - 14, 2, 18, 1); }, {0.2f, 0.15f, 0.1f});
  p.Fill([&](float x, float y) { return Box(x, y, fx + 13, fy - 26, 12, 7, 2); }, {0.93f, 0.25f, 0.25f});
  return p;
}

const uint32_t kPalette[10] = {0x4f8ff7, 0xf25c54, 0x43c59e, 0xf7b32b, 0x9b5de5, 0xff7eb6, 0x2ec4b6, 0xe76f51, 0x264653, 0xffd166};

// A character outfit: a rounded figure in the outfit's colours on a light disc.
Picture Skin(int i) {
  Picture p(160, 160);
  Rgb c = Hex(kPalette[i % 10]), dark = Mix(c, {0, 0, 0}, 0.35f), skin = Hex(0xf1c27d);
  p.Fill([](float x, float y) { return Circle(x, y, 80, 80, 76); }, Mix(c, {1, 1, 1}, 0.75f));
  // Body, arms and legs.
  p.Fill([](float x, float y) { return Box(x, y, 80, 102, 30, 30, 14); }, c);
  p.Fill([](float x, float y) { return Box(x, y, 44, 100, 9, 24, 8); }, dark);
  p.Fill([](float x, float y) { return Box(x, y, 116, 100, 9, 24, 8); }, dark);
  p.Fill([](float x, float y) { return Box(x, y, 66, 138, 10, 14, 5); }, Hex(0x333a4d));
  p.Fill([](float x, float y) { return Box(x, y, 94, 138, 10, 14, 5); }, Hex(0x333a4d));
  // Head with a cap in the outfit's dark colour; item-specific band pattern.
  p.Fill([](float x, float y) { return Circle(x, y, 80, 52, 24); }, skin);
  p.Fill([](float x, float y) { return Box(x, y, 80, 33, 25, 9, 8); }, dark);
  for (int k = 0; k < i % 4 + 1; ++k)
    p.Fill([k](float x, float y) { return Box(x, y, 80, 84.0f + k * 9, 30, 2, 1); }, {1, 1, 1}, 0.8f);
  p.Fill([](float x, float y) { return Circle(x, y, 72, 54, 3); }, {0.15f, 0.15f, 0.2f});
  p.Fill([](float x, float y) { return Circle(x, y, 88, 54, 3); }, {0.15f, 0.15f, 0.2f});
  return p;
}

// A ranking list face: head and shoulders on a coloured disc. Skin tone,
// hair, shirt and backdrop change with the index, so neighbouring rows
// differ; avatar_0 is the player's (the blue shirt of the player's figure).
Picture Avatar(int i) {
  Picture p(96, 96);
  static const uint32_t kSkins[] = {0xf1c27d, 0xc68642, 0x8d5524, 0xffdbac, 0xe0ac69};
  static const uint32_t kHair[] = {0x2b1d14, 0x6d4c41, 0xe6be8a, 0x1a1a1a, 0xb55239, 0x4e342e};
  const Rgb back = Mix(Hex(kPalette[(i * 3 + 1) % 10]), {1, 1, 1}, 0.6f);
  const Rgb shirt = i == 0 ? Hex(0x3f7be6) : Hex(kPalette[(i * 7 + 4) % 10]);
  const Rgb skin = Hex(kSkins[i % 5]), hair = Hex(kHair[(i * 5 + 2) % 6]);
  const int style = i % 4;  // 0 short, 1 long, 2 bun, 3 cap
  p.Fill([](float x, float y) { return Circle(x, y, 48, 48, 46); }, back);
  // Shoulders, cut by the disc.
  p.Shape([](float x, float y) { return std::fmax(Box(x, y, 48, 92, 32, 22, 18), Circle(x, y, 48, 48, 46)); },
          [shirt](float, float) { return shirt; });
  if (style == 1)  // long hair falls behind the neck
    p.Fill([](float x, float y) { return Box(x, y, 48, 50, 22, 24, 12); }, hair);
  p.Fill([](float x, float y) { return Box(x, y, 48, 64, 7, 8, 3); }, Mix(skin, {0, 0, 0}, 0.12f));
  p.Fill([](float x, float y) { return Circle(x, y, 48, 42, 19); }, skin);
  if (style == 3) {
    p.Fill([](float x, float y) { return std::fmax(Circle(x, y, 48, 40, 20), y - 34.0f); }, shirt);
    p.Fill([](float x, float y) { return Box(x, y, 58, 34, 14, 3, 2); }, Mix(shirt, {0, 0, 0}, 0.3f));
  } else {
    p.Fill([](float x, float y) { return std::fmax(Circle(x, y, 48, 40, 20.5f), y - 33.0f); }, hair);
    if (style == 2) p.Fill([](float x, float y) { return Circle(x, y, 48, 18, 8); }, hair);
  }
  p.Fill([](float x, float y) { return Circle(x, y, 41, 44, 2.2f); }, {0.15f, 0.15f, 0.2f});
  p.Fill([](float x, float y) { return Circle(x, y, 55, 44, 2.2f); }, {0.15f, 0.15f, 0.2f});
  p.Fill([](float x, float y) { return std::fmax(Circle(x, y, 48, 49, 6), 49.0f - y); }, Hex(0xa0483c));
  return p;
}

// A ball pattern: a shaded disc with stripes, spots or a star, by index.
Picture Ball(int i) {
  Picture p(160, 160);
  Rgb c = Hex(kPalette[(i + 3) % 10]), light = Mix(c, {1, 1, 1}, 0.55f), dark = Mix(c, {0, 0, 0}, 0.3f);
  auto disc = [](float x, float y) { return Circle(x, y, 80, 80, 66); };
  p.Shape(disc, [&](float x, float y) {
    float t = std::fmin(std::hypot(x - 58, y - 56) / 120.0f, 1.0f);
    return Mix(light, dark, t);
  });
  Rgb mark = (i % 2) ? Rgb{1, 1, 1} : Mix(c, {0, 0, 0}, 0.55f);
  switch (i % 5) {
    case 0:  // two stripes
      p.Fill([&](float x, float y) { return std::fmax(disc(x, y), std::fabs(y - 70) - 6); }, mark, 0.9f);
      p.Fill([&](float x, float y) { return std::fmax(disc(x, y), std::fabs(y - 96) - 6); }, mark, 0.9f);
      break;
    case 1:  // spots
      for (int k = 0; k < 5; ++k) {
        float a = k * 1.2566f;
        p.Fill([&](float x, float y) { return std::fmax(disc(x, y), Circle(x, y, 80 + std::cos(a) * 36, 80 + std::sin(a) * 36, 11)); }, mark, 0.9f);
      }
      break;
    case 2:  // ring
      p.Fill([&](float x, float y) { return std::fabs(Circle(x, y, 80, 80, 40)) - 6; }, mark, 0.9f);
      break;
    case 3:  // cross seams
      p.Fill([&](float x, float y) { return std::fmax(disc(x, y), std::fabs(x - 80) - 4); }, mark, 0.85f);
      p.Fill([&](float x, float y) { return std::fmax(disc(x, y), std::fabs(y - 80) - 4); }, mark, 0.85f);
      break;
    default:  // star
      p.Fill([&](float x, float y) {
        float ang = std::atan2(y - 80, x - 80), r = std::hypot(x - 80, y - 80);
        float edge = 26 + 14 * std::cos(5 * ang);
        return r - edge;
      }, mark, 0.9f);
  }
  // Highlight.
  p.Fill([](float x, float y) { return Circle(x, y, 58, 54, 14); }, {1, 1, 1}, 0.45f);
  return p;
}

Picture Coin() {
  Picture p(64, 64);
  p.Fill([](float x, float y) { return Circle(x, y, 32, 32, 29); }, Hex(0xc98a12));
  p.Fill([](float x, float y) { return Circle(x, y, 32, 30, 25); }, Hex(0xffc531));
  p.Fill([](float x, float y) { return Box(x, y, 32, 30, 5, 14, 3); }, Hex(0xe39e16));
  p.Fill([](float x, float y) { return Circle(x, y, 24, 22, 5); }, {1, 1, 1}, 0.6f);
  return p;
}

Picture Lock() {
  Picture p(96, 96);
  p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 48, 40, 18)) - 6 + std::fmin(0.0f, 0.0f) + (y > 44 ? 100.0f : 0.0f); },
         Hex(0xd0d6e2));
  p.Fill([](float x, float y) { return Box(x, y, 48, 60, 28, 22, 6); }, Hex(0xf2c14e));
  p.Fill([](float x, float y) { return Circle(x, y, 48, 56, 6); }, Hex(0x5a4320));
  p.Fill([](float x, float y) { return Box(x, y, 48, 66, 3, 8, 2); }, Hex(0x5a4320));
  return p;
}

Picture Trophy() {
  Picture p(96, 96);
  Rgb gold = Hex(0xffc531), dark = Hex(0xc98a12);
  p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 24, 30, 12)) - 4; }, dark);
  p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 72, 30, 12)) - 4; }, dark);
  p.Fill([](float x, float y) { return std::fmax(Circle(x, y, 48, 22, 28), y - 48); }, gold);
  p.Fill([](float x, float y) { return Box(x, y, 48, 60, 6, 12, 2); }, dark);
  p.Fill([](float x, float y) { return Box(x, y, 48, 80, 22, 8, 3); }, gold);
  return p;
}

// The tile's picture until a campaign picture arrives: a soft gradient with a play mark.
Picture PromoDefault() {
  Picture p(256, 256);
  p.Shape([](float x, float y) { return Box(x, y, 128, 128, 128, 128, 36); },
          [](float x, float y) { return Mix(Hex(0x7b5cff), Hex(0x2ec4b6), (x + y) / 512.0f); });
  p.Fill([](float x, float y) { return Circle(x, y, 128, 128, 70); }, {1, 1, 1}, 0.25f);
  p.Fill([](float x, float y) {
    // A right-pointing triangle.
    float a = std::fmax(-(x - 102), std::fmax((x - 102) * 0.5f - (y - 88) * 0.866f - 0, 0.0f) - 0);
    float d1 = 102 - x;
    float d2 = (x - 102) * 0.6f + (y - 170) * 0.8f;
    float d3 = (x - 102) * 0.6f - (y - 86) * 0.8f;
    (void)a;
    return std::fmax(d1, std::fmax(d2, d3));
  }, {1, 1, 1});
  return p;
}

// The game's icon at size x size pixels: the yellow ball in front of a
// red and white target on a sky tile. Drawn on a 256-unit grid, so every size
// is sharp; IconSvg below is the same drawing as a vector picture.
constexpr uint32_t kIconSkyTop = 0x8fd3f4, kIconSkyLow = 0x3f7fd9, kIconRed = 0xf25c54, kIconBall = 0xffd166,
                   kIconBallDark = 0xe09a1a, kIconSeam = 0x9a5b10;
constexpr float kTargetX = 156, kTargetY = 104, kBallX = 98, kBallY = 166, kBallR = 58;

Picture Icon(int size) {
  Picture p(size, size);
  const float u = size / 256.0f;
  p.Shape([&](float x, float y) { return Box(x / u, y / u, 128, 128, 120, 120, 52) * u; },
          [&](float, float y) { return Mix(Hex(kIconSkyTop), Hex(kIconSkyLow), y / size); });
  const float rings[4] = {74, 56, 38, 19};
  for (int k = 0; k < 4; ++k)
    p.Fill([&](float x, float y) { return Circle(x / u, y / u, kTargetX, kTargetY, rings[k]) * u; },
           k % 2 ? Rgb{1, 1, 1} : Hex(kIconRed));
  // The ball's shadow on the tile, then the ball with its seams and shine.
  p.Fill([&](float x, float y) { return Circle(x / u, y / u, kBallX + 8, kBallY + 10, kBallR) * u; }, {0, 0, 0}, 0.18f);
  auto disc = [&](float x, float y) { return Circle(x / u, y / u, kBallX, kBallY, kBallR) * u; };
  p.Shape(disc, [&](float x, float y) {
    return Mix(Hex(kIconBall), Hex(kIconBallDark), std::fmin(std::hypot(x / u - 78, y / u - 144) / 110.0f, 1.0f));
  });
  for (float dy : {-16.0f, 16.0f})
    p.Fill([&](float x, float y) { return std::fmax(disc(x, y), (std::fabs(y / u - kBallY - dy) - 6) * u); }, Hex(kIconSeam), 0.85f);
  p.Fill([&](float x, float y) { return Circle(x / u, y / u, 78, 142, 14) * u; }, {1, 1, 1}, 0.5f);
  return p;
}

std::string SvgColour(uint32_t h) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(h & 0xffffff));
  return buf;
}

// Icon as SVG (a 256 x 256 view box, the shapes of Icon).
std::string IconSvg() {
  std::string s;
  auto add = [&s](const std::string& line) { s += line + "\n"; };
  auto num = [](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return std::string(buf);
  };
  add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">");
  add("  <defs>");
  add("    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + SvgColour(kIconSkyTop) +
      "\"/><stop offset=\"1\" stop-color=\"" + SvgColour(kIconSkyLow) + "\"/></linearGradient>");
  add("    <radialGradient id=\"ball\" gradientUnits=\"userSpaceOnUse\" cx=\"78\" cy=\"144\" r=\"110\"><stop offset=\"0\" stop-color=\"" +
      SvgColour(kIconBall) + "\"/><stop offset=\"1\" stop-color=\"" + SvgColour(kIconBallDark) + "\"/></radialGradient>");
  add("    <clipPath id=\"disc\"><circle cx=\"" + num(kBallX) + "\" cy=\"" + num(kBallY) + "\" r=\"" + num(kBallR) + "\"/></clipPath>");
  add("  </defs>");
  add("  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"52\" fill=\"url(#sky)\"/>");
  const float rings[4] = {74, 56, 38, 19};
  for (int k = 0; k < 4; ++k)
    add("  <circle cx=\"" + num(kTargetX) + "\" cy=\"" + num(kTargetY) + "\" r=\"" + num(rings[k]) + "\" fill=\"" +
        (k % 2 ? std::string("#ffffff") : SvgColour(kIconRed)) + "\"/>");
  add("  <circle cx=\"" + num(kBallX + 8) + "\" cy=\"" + num(kBallY + 10) + "\" r=\"" + num(kBallR) + "\" fill=\"#000000\" fill-opacity=\"0.18\"/>");
  add("  <circle cx=\"" + num(kBallX) + "\" cy=\"" + num(kBallY) + "\" r=\"" + num(kBallR) + "\" fill=\"url(#ball)\"/>");
  add("  <g clip-path=\"url(#disc)\" fill=\"" + SvgColour(kIconSeam) + "\" fill-opacity=\"0.85\">");
  for (float dy : {-16.0f, 16.0f})
    add("    <rect x=\"" + num(kBallX - kBallR) + "\" y=\"" + num(kBallY + dy - 6) + "\" width=\"" + num(2 * kBallR) + "\" height=\"12\"/>");
  add("  </g>");
  add("  <circle cx=\"78\" cy=\"142\" r=\"14\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>");
  add("</svg>");
  return s;
}

bool Make(const std::string& name, Picture& out) {
  auto indexAfter = [&](const char* prefix, int& i) {
    size_t n = std::strlen(prefix);
    if (name.compare(0, n, prefix) != 0 || name.size() == n) return false;
    for (size_t k = n; k < name.size(); ++k)
      if (name[k] < '0' || name[k] > '9') return false;
    i = std::stoi(name.substr(n));
    return true;
  };
  int i = 0;
  if (indexAfter("continent_", i)) out = Continent(i);
  else if (indexAfter("skin_", i)) out = Skin(i);
  else if (indexAfter("ball_", i)) out = Ball(i);
  else if (indexAfter("avatar_", i)) out = Avatar(i);
  else if (name == "coin") out = Coin();
  else if (name == "lock") out = Lock();
  else if (name == "trophy") out = Trophy();
  else if (name == "promo_default") out = PromoDefault();
  else if (indexAfter("icon_", i) && i >= 8 && i <= 1024) out = Icon(i);
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      dir = argv[++i];
    else
      names.emplace_back(argv[i]);
  }
  if (dir.empty() || names.empty()) {
    std::fprintf(stderr, "usage: arena_menuart --out DIR NAME...\n");
    return 2;
  }
  for (auto& n : names) {
    if (n == "icon.svg") {
      FILE* f = std::fopen((dir + "/" + n).c_str(), "wb");
      const std::string svg = IconSvg();
      bool ok = f && std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
      if (f && std::fclose(f) != 0) ok = false;
      if (!ok) {
        std::fprintf(stderr, "arena_menuart: cannot write %s/%s\n", dir.c_str(), n.c_str());
        return 1;
      }
      continue;
    }
    Picture p(1, 1);
    if (!Make(n, p)) {
      std::fprintf(stderr, "arena_menuart: unknown picture '%s'\n", n.c_str());
      return 1;
    }
    if (!p.Write(dir + "/" + n + ".png")) {
      std::fprintf(stderr, "arena_menuart: cannot write %s/%s.png\n", dir.c_str(), n.c_str());
      return 1;
    }
  }
  return 0;
}
