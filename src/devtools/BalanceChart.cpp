/*
 * Paints the win-rate bars into an RGBA buffer in memory and saves the result as a PNG. DrawChart
 * sizes the Picture from the number of levels, then paints it through one Canvas, which clips and
 * blends; Labels sends its text through that same Canvas. There are no layers, so the order of the
 * calls decides what ends up on top. WriteChart runs DrawChart and turns the rows over for the
 * encoder.
 */
#include "devtools/BalanceChart.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "devtools/LevelTable.h"
#include "platform/ads/AdPixelText.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Font.h"

namespace Arena::Balance {

namespace {

constexpr int kLeft = 76, kRight = 24, kTop = 64, kBottom = 78;
constexpr int kPlotHeight = 300;
constexpr unsigned kUndecided = 0xc8cdd2;
constexpr unsigned kBackground = 0xffffff, kInk = 0x263238, kGrid = 0xe0e4e8, kAxis = 0x455a64;

// Pixels from one bar to the next, narrower as the levels grow: 30 levels take 24 each (720 in
// all), 31 take 16 each (496).
int Slot(size_t levels) { return levels > 60 ? 12 : levels > 30 ? 16 : 24; }

class Canvas {
 public:
  explicit Canvas(Picture& p) : p_(p) {}

  // x1 and y1 are excluded, so rectangles that share an edge do not overlap, and one with x1 <= x0
  // paints nothing.
  void Fill(int x0, int y0, int x1, int y1, unsigned rgb, float alpha = 1.0f) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, p_.width), y1 = std::min(y1, p_.height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Blend(x, y, rgb, alpha);
  }

  // Checks the bounds itself because Labels sends glyph pixels here directly. Each channel is
  // mixed and rounded: 255 under 38 at a = 0.5 gives 146.5, stored as 147.
  void Blend(int x, int y, unsigned rgb, float a) {
    if (x < 0 || y < 0 || x >= p_.width || y >= p_.height || a <= 0) return;
    unsigned char* px = &p_.rgba[(static_cast<size_t>(y) * p_.width + x) * 4];
    const unsigned c[3] = {(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff};
    for (int i = 0; i < 3; ++i) px[i] = static_cast<unsigned char>(std::lround(px[i] * (1 - a) + c[i] * a));
    px[3] = 255;
  }

 private:
  Picture& p_;
};

// Labels in the UI's font; block letters from the ad layer when it is missing.
class Labels {
 public:
  explicit Labels(Canvas& c) : canvas_(c) {
    // When SDL_ttf cannot start, ttf_ stays false, FontOf returns null and Draw falls through to
    // block letters.
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    ttf_ = true;
  }
  ~Labels() {
    for (auto& f : fonts_)
      if (f.font) TTF_CloseFont(f.font);
  }

  /// align: 0 left, 1 centre, 2 right of x; y is the top of the text.
  void Draw(const std::string& text, int x, int y, int size, unsigned rgb, int align = 0) {
    if (TTF_Font* font = FontOf(size)) {
      SDL_Color white{255, 255, 255, 255};
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
      if (s) {
        // In ARGB8888 the alpha is the top byte of each 32-bit value, which the shift by 24 below
        // relies on. Only that coverage is used; the colour comes from rgb, so the white given to
        // the renderer never shows.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (argb) {
          int x0 = x - (align == 1 ? argb->w / 2 : align == 2 ? argb->w : 0);
          SDL_LockSurface(argb);
          for (int row = 0; row < argb->h; ++row) {
            // The pitch is in bytes and can exceed w * 4, so rows are stepped on a byte pointer
            // before the cast.
            auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + row * argb->pitch);
            for (int col = 0; col < argb->w; ++col) canvas_.Blend(x0 + col, y + row, rgb, (line[col] >> 24) / 255.0f);
          }
          SDL_UnlockSurface(argb);
          SDL_FreeSurface(argb);
          return;
        }
      }
    }
    // Block letters: 5 x 7 cells, only capitals and digits.
    std::string upper;
    for (char ch : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Whole-pixel cells, at least 1: size 18 gives 2, sizes 12 to 14 give 1.
    float cell = std::max(1.0f, std::floor(size / 9.0f));
    float w = AdPixelText::Width(upper, cell);
    float x0 = x - (align == 1 ? w / 2 : align == 2 ? w : 0);
    std::vector<Quad2D> quads;
    AdPixelText::Append(quads, upper, {x0, 0.0f}, cell, Color::white());
    // The quads are laid out y up from the baseline; the picture runs y down.
    float top = y + AdPixelText::Height(cell);
    // top - yMax is the smaller picture y, so it goes in as Fill's upper edge.
    for (const Quad2D& q : quads)
      canvas_.Fill(static_cast<int>(q.rect.x), static_cast<int>(top - q.rect.yMax()),
                   static_cast<int>(q.rect.xMax()), static_cast<int>(top - q.rect.y), rgb);
  }

 private:
  TTF_Font* FontOf(int size) {
    if (!ttf_) return nullptr;
    for (auto& f : fonts_)
      if (f.size == size) return f.font;
    // A failed open is stored as null too, so that size goes to block letters without another try
    // at the file.
    fonts_.push_back({size, TTF_OpenFont(Font::File(false).c_str(), size)});
    return fonts_.back().font;
  }
  struct Sized {
    int size;
    TTF_Font* font;
  };
  Canvas& canvas_;
  bool ttf_ = false;
  std::vector<Sized> fonts_;
};

}  // namespace

// The fallback grey is darker than kUndecided, so a bar of an unknown kind stays distinct from the
// undecided part above it.
unsigned KindColor(int kind) {
  switch (kind) {
    case 1: return 0x1e88e5;  // turns: blue
    case 2: return 0x43a047;  // goal ball: green
    case 3: return 0xfb8c00;  // rings: orange
    case 4: return 0x8e24aa;  // solo: purple
    default: return 0x9e9e9e;
  }
}

// x and y must lie inside the picture. The alpha byte is left out of the result.
unsigned Picture::At(int x, int y) const {
  const unsigned char* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (static_cast<unsigned>(px[0]) << 16) | (static_cast<unsigned>(px[1]) << 8) | px[2];
}

Picture DrawChart(const std::vector<LevelFigures>& levels, int runsPerLevel) {
  Picture p;
  const int slot = Slot(levels.size());
  // The plot is at least 540 wide: 22 levels need 528 and get 540, 23 get 552.
  const int plotWidth = std::max(640 - kLeft - kRight, slot * static_cast<int>(levels.size()));
  p.width = kLeft + plotWidth + kRight;
  p.height = kTop + kPlotHeight + kBottom;
  p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 255);
  Canvas c(p);
  Labels text(c);
  const int x0 = kLeft, y0 = kTop + kPlotHeight;  // the plot's bottom-left corner
  p.plotBottom = y0;
  p.plotHeight = kPlotHeight;

  c.Fill(0, 0, p.width, p.height, kBackground);
  text.Draw("Win rate per level (" + std::to_string(runsPerLevel) + " runs each, autoplay vs rival)", p.width / 2,
            14, 18, kInk, 1);
  // Grid and the y axis labels, every 25 %.
  for (int pct = 0; pct <= 100; pct += 25) {
    // Multiplying before dividing keeps the integers exact: 25 % is 75 rows up, at 364 - 75 = 289,
    // and 100 % lands on kTop.
    int y = y0 - pct * kPlotHeight / 100;
    c.Fill(x0, y, x0 + plotWidth, y + 1, pct == 0 ? kAxis : kGrid);
    text.Draw(std::to_string(pct) + "%", x0 - 8, y - 8, 13, kInk, 2);
  }
  // Bars.
  const int label_every = slot >= 20 ? 1 : slot >= 16 ? 2 : 5;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelFigures& f = levels[i];
    // Two pixels stay free on each side of a slot, so a 24-pixel slot holds a 20-pixel bar.
    int left = x0 + static_cast<int>(i) * slot + 2, right = left + slot - 4;
    int top = y0 - static_cast<int>(std::lround(f.winRate() * kPlotHeight));
    c.Fill(left, top, right, y0, KindColor(f.kind));
    // Runs that never ended stand on top in grey: no win, but no loss either.
    if (f.runs > f.decided && f.runs > 0) {
      // With 10 runs, 6 won and 2 undecided, the coloured part is 180 rows and the grey 60; the 60
      // rows left blank are the losses.
      int undecided = static_cast<int>(std::lround(double(f.runs - f.decided) / f.runs * kPlotHeight));
      c.Fill(left, top - undecided, right, top, kUndecided);
    }
    p.barCentres.push_back((left + right) / 2);
    // Goes by the level number, not the bar's index: with 12-pixel slots the labels are 5, 10, 15,
    // wherever the range starts.
    if (f.level % label_every == 0 || label_every == 1)
      text.Draw(std::to_string(f.level), (left + right) / 2, y0 + 6, 12, kInk, 1);
  }
  // Axes over the bars.
  c.Fill(x0 - 1, kTop - 4, x0 + 1, y0 + 1, kAxis);
  c.Fill(x0 - 1, y0, x0 + plotWidth, y0 + 2, kAxis);
  text.Draw("level", x0 + plotWidth / 2, y0 + 26, 14, kInk, 1);
  // Legend.
  int lx = x0;
  // Five entries at a step of 110 put the last swatch at x = 516, inside the minimum width of 640.
  const int ly = p.height - 26;
  for (int kind = 1; kind <= 4; ++kind) {
    c.Fill(lx, ly + 2, lx + 14, ly + 16, KindColor(kind));
    text.Draw(LevelTable::KindName(kind), lx + 20, ly, 14, kInk);
    lx += 110;
  }
  c.Fill(lx, ly + 2, lx + 14, ly + 16, kUndecided);
  text.Draw("undecided", lx + 20, ly, 14, kInk);
  return p;
}

bool WriteChart(const std::string& path, const std::vector<LevelFigures>& levels, int runsPerLevel,
                std::string& error) {
  Picture p = DrawChart(levels, runsPerLevel);
  // The encoder takes rows bottom to top.
  std::vector<uint8_t> flipped(p.rgba.size());
  const size_t row = static_cast<size_t>(p.width) * 4;
  // Row 0 goes to the last row of the copy, and the last row to the first.
  for (int y = 0; y < p.height; ++y)
    std::copy_n(&p.rgba[static_cast<size_t>(y) * row], row, &flipped[static_cast<size_t>(p.height - 1 - y) * row]);
  if (!Screenshot::WritePng(path, p.width, p.height, flipped)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Arena::Balance
