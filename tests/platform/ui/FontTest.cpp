// Lines laid out from the glyph atlas against SDL_ttf's own rendering of the
// same line (light hinting): the same box, the same pixels.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace Arena {
namespace {

const char* kDir = "/usr/share/fonts/truetype/dejavu";

struct TtfLine {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;  // rows top to bottom
};

TtfLine Reference(TTF_Font* f, const std::string& s) {
  TtfLine l;
  SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surf) return l;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surf);
  l.width = rgba->w;
  l.height = rgba->h;
  l.alpha.resize(static_cast<size_t>(l.width) * l.height);
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x)
      l.alpha[static_cast<size_t>(y) * l.width + x] = static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
  SDL_FreeSurface(rgba);
  return l;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Font::Get(20, false)) GTEST_SKIP() << "DejaVu fonts not installed";
    ASSERT_EQ(TTF_Init(), 0);
  }
  void TearDown() override {
    if (TTF_WasInit()) TTF_Quit();
  }
  static TTF_Font* Open(int size, bool bold) {
    std::string path = std::string(kDir) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
  }
};

// The game's kinds of text: words, numbers, signs, kerning pairs that SDL_ttf
// leaves unkerned, ligature pairs it leaves apart, accents, ink above the
// ascent and below the descent, leading and lone spaces, a missing glyph.
const std::vector<std::string> kLines = {
    "Hello World", "AV Ty To. Wa", "1234567890", "Rival's Turn", "+1 PERFECT!", "Level 12", "fi ffl",
    "Café Ñandú über Zürich", "ÅÉÎ j_q,g", "  lead space", " ", "x\xe4\xb8\xadz", "NO.1 (99%) #7 $5 @ & *",
    "\xff broken \xc3"};

TEST_F(FontTest, LinesMatchSdlTtfPixelForPixel) {
  for (bool bold : {false, true})
    for (int size : {8, 11, 14, 17, 20, 24, 28, 33, 40, 52, 64, 90}) {
      TTF_Font* ref = Open(size, bold);
      ASSERT_NE(ref, nullptr);
      Font* font = Font::Get(size, bold);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->height(), TTF_FontHeight(ref)) << size;
      EXPECT_EQ(font->lineSkip(), TTF_FontLineSkip(ref)) << size;
      EXPECT_EQ(font->ascent(), TTF_FontAscent(ref)) << size;
      for (const std::string& s : kLines) {
        SCOPED_TRACE("size " + std::to_string(size) + (bold ? " bold '" : " '") + s + "'");
        TtfLine want = Reference(ref, s);
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(ref, s.c_str(), &w, &h), 0);
        EXPECT_EQ(font->Width(s), w);
        Font::Bitmap got = font->Rasterize(s);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        int differ = 0;
        for (size_t i = 0; i < got.alpha.size(); ++i) differ += got.alpha[i] != want.alpha[i];
        EXPECT_EQ(differ, 0);
      }
      TTF_CloseFont(ref);
    }
}

TEST_F(FontTest, ComposedGlyphsRebuildTheLineFromTheAtlas) {
  Font* font = Font::Get(31, true);
  ASSERT_NE(font, nullptr);
  for (const std::string& s : kLines) {
    SCOPED_TRACE(s);
    Font::Bitmap want = font->Rasterize(s);  // before the glyphs are in the atlas
    Font::Line line = font->Compose(s);
    ASSERT_EQ(line.width, want.width);
    ASSERT_EQ(line.height, want.height);
    std::vector<uint8_t> got(want.alpha.size(), 0);
    for (const Font::PlacedGlyph& g : line.glyphs) {
      ASSERT_NE(g.page, nullptr);
      const Texture& t = *g.page;
      // The uv rect covers exactly the glyph's pixels.
      EXPECT_FLOAT_EQ(g.uv.width * t.width, static_cast<float>(g.w));
      EXPECT_FLOAT_EQ(g.uv.height * t.height, static_cast<float>(g.h));
      const int tx = static_cast<int>(g.uv.x * t.width + 0.5f);
      const int top = static_cast<int>((g.uv.y + g.uv.height) * t.height + 0.5f) - 1;  // rows run bottom to top
      ASSERT_GE(g.x, 0);
      ASSERT_GE(g.y, 0);
      ASSERT_LE(g.x + g.w, line.width);
      ASSERT_LE(g.y + g.h, line.height);
      for (int r = 0; r < g.h; ++r)
        for (int c = 0; c < g.w; ++c) {
          uint8_t& d = got[static_cast<size_t>(g.y + r) * line.width + g.x + c];
          d |= t.pixels[(static_cast<size_t>(top - r) * t.width + tx + c) * 4 + 3];
        }
    }
    EXPECT_EQ(got, want.alpha);
    // Composed again: the same glyphs, nothing new in the atlas.
    int pages = Font::AtlasPages();
    Font::Line again = font->Compose(s);
    ASSERT_EQ(again.glyphs.size(), line.glyphs.size());
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
      EXPECT_EQ(again.glyphs[i].page, line.glyphs[i].page);
      EXPECT_EQ(again.glyphs[i].uv, line.glyphs[i].uv);
    }
    EXPECT_EQ(Font::AtlasPages(), pages);
  }
}

TEST_F(FontTest, ANewGlyphMarksOnlyItsRowsOfThePage) {
  Font* font = Font::Get(23, false);
  ASSERT_NE(font, nullptr);
  Font::Line first = font->Compose("a");
  ASSERT_EQ(first.glyphs.size(), 1u);
  Texture& page = *first.glyphs[0].page;
  page.uploadedVersion = page.version;  // as if the renderer had sent it
  Font::Line next = font->Compose("Qb");
  ASSERT_EQ(next.glyphs.size(), 2u);
  int y0 = 0, y1 = 0;
  ASSERT_TRUE(page.ChangedRows(y0, y1));
  EXPECT_LT(y1 - y0, page.height / 4);
  for (const Font::PlacedGlyph& g : next.glyphs) {
    if (g.page.get() != &page) continue;  // a glyph that opened a new page
    const int bottom = static_cast<int>(g.uv.y * page.height + 0.5f);
    EXPECT_GE(bottom, y0);
    EXPECT_LE(bottom + g.h, y1);
  }
}

TEST_F(FontTest, AtlasGrowsByPagesAndKeepsGlyphsApart) {
  // Enough large glyphs to fill more than one page: every glyph keeps its
  // own pixels with a clear border, and pages never move a placed glyph.
  Font* font = Font::Get(120, false);
  ASSERT_NE(font, nullptr);
  int before = Font::AtlasPages();
  std::vector<Font::Line> lines;
  for (char c = 'A'; c <= 'Z'; ++c) lines.push_back(font->Compose(std::string(1, c) + static_cast<char>(c + 32)));
  EXPECT_GT(Font::AtlasPages(), before);
  for (const Font::Line& l : lines)
    for (const Font::PlacedGlyph& g : l.glyphs) {
      const Texture& t = *g.page;
      const int x0 = static_cast<int>(g.uv.x * t.width + 0.5f), y0 = static_cast<int>(g.uv.y * t.height + 0.5f);
      ASSERT_GE(x0, 1);
      ASSERT_GE(y0, 1);
      ASSERT_LE(x0 + g.w + 1, t.width);
      ASSERT_LE(y0 + g.h + 1, t.height);
      // The ring of pixels around the glyph is empty.
      for (int x = x0 - 1; x <= x0 + g.w; ++x) {
        EXPECT_EQ(t.pixels[(static_cast<size_t>(y0 - 1) * t.width + x) * 4 + 3], 0);
        EXPECT_EQ(t.pixels[(static_cast<size_t>(y0 + g.h) * t.width + x) * 4 + 3], 0);
      }
      for (int y = y0 - 1; y <= y0 + g.h; ++y) {
        EXPECT_EQ(t.pixels[(static_cast<size_t>(y) * t.width + x0 - 1) * 4 + 3], 0);
        EXPECT_EQ(t.pixels[(static_cast<size_t>(y) * t.width + x0 + g.w) * 4 + 3], 0);
      }
    }
  // A glyph larger than a page gets a page of its own.
  Font* huge = Font::Get(512, true);
  ASSERT_NE(huge, nullptr);
  Font::Line w = huge->Compose("W");
  ASSERT_EQ(w.glyphs.size(), 1u);
  EXPECT_GT(w.glyphs[0].w, Font::kPageSize - 2);
  EXPECT_EQ(w.glyphs[0].page->width, w.glyphs[0].w + 2);
}

}  // namespace
}  // namespace Arena
