/*
 * Rasterizes glyphs with FreeType and lays out single lines of text. Get finds or makes the Font
 * for a size and style; Load renders a glyph on first use, and Layout places a string's glyphs in
 * scratch_. Compose then packs their ink into shared atlas pages and returns quads, while
 * Rasterize copies the same placement into an alpha bitmap. Fonts of one style share a face, so
 * the font's own FT_Size must be made active before the face is used. Sizes must be released
 * before their face, and faces before the library.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H

#ifdef ARENA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"

namespace Arena {

namespace {

// Measuring and rendering use the same flags, so that advances match the hinted ink.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Converts 26.6 fixed point to whole pixels. The mask rounds toward minus infinity: -1 becomes -64
// and gives -1, where plain division would give 0. Ceil26(65) is Floor26(128), which is 2.
int Floor26(long v) { return static_cast<int>((v & -64) / 64); }
int Ceil26(long v) { return Floor26(v + 63); }

// Set by SetDirectory; empty: the lookup of Font::File.
std::string& Directory() {
  static std::string d;
  return d;
}

const char* FileName(bool bold) { return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; }

#ifdef ARENA_HAVE_FONTCONFIG
// The system's own copy of the style, as fontconfig knows it; "" when it has
// none (a match of another family does not count: the layout is DejaVu's).
std::string FontconfigFile(bool bold) {
  if (!FcInit()) return {};
  std::string found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // Copied at once, since file points into match, which is destroyed below.
      const std::string path = reinterpret_cast<const char*>(file);
      const std::string name = FileName(bold);
      // Fontconfig offers its nearest font when the wanted one is absent, so the file name
      // decides. Comparing with the slash makes it match the whole name, and the size test keeps
      // the start position from wrapping below zero.
      if (path.size() > name.size() && path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
        found = path;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}
#endif

// One FreeType face per style, read into memory once; every pixel size of the
// style is an FT_Size of that face, so a new size parses nothing.
struct Style {
  // FreeType does not copy a memory face, so these bytes must stay unchanged for as long as face
  // is open.
  std::string bytes;
  FT_Face face = nullptr;
  // Remembers a failed open, so that the file is not read and the error not logged again at each
  // request.
  bool failed = false;
};

struct Library {
  FT_Library ft = nullptr;
  bool failed = false;
  Style styles[2];
  std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts;
  // The sizes held by the fonts belong to the faces, and the faces to the library, so they are
  // released in that order.
  ~Library() {
    fonts.clear();
    for (Style& s : styles)
      if (s.face) FT_Done_Face(s.face);
    if (ft) FT_Done_FreeType(ft);
  }
};

Library& Lib() {
  static Library lib;
  return lib;
}

FT_Face StyleFace(bool bold) {
  Library& lib = Lib();
  Style& s = lib.styles[bold ? 1 : 0];
  if (s.face) return s.face;
  if (s.failed || lib.failed) return nullptr;
  if (!lib.ft && FT_Init_FreeType(&lib.ft) != 0) {
    lib.failed = true;
    lib.ft = nullptr;
    Debug::LogError("Font: FreeType failed to start; text is not drawn");
    return nullptr;
  }
  const std::string path = Font::File(bold);
  // The order of the tests matters: the face is opened only on bytes that were read and are not
  // empty.
  if (!Assets::ReadFile(path, s.bytes) || s.bytes.empty() ||
      FT_New_Memory_Face(lib.ft, reinterpret_cast<const FT_Byte*>(s.bytes.data()), static_cast<FT_Long>(s.bytes.size()),
                         0, &s.face) != 0) {
    s.face = nullptr;
    s.failed = true;
    s.bytes.clear();
    Debug::LogError("Font: cannot open " + path + "; text in this style is not drawn");
    return nullptr;
  }
  return s.face;
}

// Shelves of glyphs in pages shared by every font, one transparent pixel
// between glyphs so that filtering never picks up a neighbour.
struct Atlas {
  std::vector<std::shared_ptr<Texture>> pages;
  // x and y mark the next free corner on the last page, counted from its top; shelf is the height
  // of the tallest glyph cell in the current row.
  int x = 0, y = 0, shelf = 0;
};
Atlas& TheAtlas() {
  static Atlas a;
  return a;
}

std::shared_ptr<Texture> NewPage(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  t->name = "glyphs";
  // White everywhere, so a filtered edge fades in alpha only, never to black.
  for (size_t i = 0; i < t->pixels.size(); i += 4) t->pixels[i] = t->pixels[i + 1] = t->pixels[i + 2] = 255;
  return t;
}

// Next code point of UTF-8 text; a malformed sequence reads as U+FFFD and
// moves on by the bytes it spoilt.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte tells how many continuation bytes follow; a stray continuation byte counts as 0
  // and is rejected below.
  const size_t n = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  ++i;
  if (n == 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte. For E2 82 AC, n is 2 and the mask 0x0F leaves 2; the
  // next two bytes bring it to 0x82 and then 0x20AC, the euro sign.
  uint32_t cp = c & (0x3Fu >> n);
  for (size_t k = 0; k < n; ++k, ++i) {
    // The offending byte is not consumed, so it is read next as the start of its own character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
  }
  return cp;
}

}  // namespace

void Font::SetDirectory(const std::string& dir) { Directory() = dir; }

std::string Font::File(bool bold) {
  const std::string name = FileName(bold);
  // A set directory is used without a look at the disk; a missing file shows when StyleFace tries
  // to read it.
  if (!Directory().empty()) return Directory() + "/" + name;
  std::error_code ec;
#ifdef ARENA_HAVE_FONTCONFIG
  if (std::string system = FontconfigFile(bold); !system.empty()) return system;
#endif
  // A copy shipped with the game (ARENA_BUNDLE_FONT), then Debian's
  // fonts-dejavu-core, which the package depends on.
  if (const std::string shipped = Assets::Path("fonts/" + name); std::filesystem::is_regular_file(shipped, ec))
    return shipped;
  return "/usr/share/fonts/truetype/dejavu/" + name;
}

void Font::ClearAll() {
  Library& lib = Lib();
  // Pointers returned by Get end here. Fonts go first, while the faces their sizes belong to are
  // still open.
  lib.fonts.clear();
  for (Style& s : lib.styles) {
    if (s.face) FT_Done_Face(s.face);
    // Also clears failed, so the style is tried again, perhaps from another directory.
    s = Style{};
  }
  TheAtlas() = Atlas{};
}

int Font::AtlasPages() { return static_cast<int>(TheAtlas().pages.size()); }

Font* Font::Get(int pixelSize, bool bold) {
  // Clamped before the key is made, so requests for 0 and 1 share one font.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_pair(pixelSize, bold);
  Library& lib = Lib();
  if (auto it = lib.fonts.find(key); it != lib.fonts.end()) return it->second.get();
  FT_Face face = StyleFace(bold);
  if (!face) return nullptr;
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return nullptr;
  // FT_Set_Char_Size changes the face's active size, so without this it would resize another font
  // of the same style.
  FT_Activate_Size(size);
  // Pixel size = point size at 72 dpi.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0) {
    FT_Done_Size(size);
    return nullptr;
  }
  auto* f = new Font(face, size, pixelSize, bold);
  lib.fonts[key].reset(f);
  return f;
}

// Reads the metrics of the face's active size, so the caller must have activated and scaled size
// first. The descender is negative below the baseline, so subtracting it adds its depth to the
// height.
Font::Font(void* face, FT_Size size, int pixelSize, bool bold) : face_(face), ftSize_(size), size_(pixelSize), bold_(bold) {
  FT_Face f = static_cast<FT_Face>(face_);
  const FT_Fixed scale = f->size->metrics.y_scale;
  ascent_ = Ceil26(FT_MulFix(f->ascender, scale));
  height_ = Ceil26(FT_MulFix(f->ascender - f->descender, scale));
  lineSkip_ = Ceil26(FT_MulFix(f->height, scale));
}

Font::~Font() {
  // Fonts always go before their style's face (ClearAll, process exit).
  if (ftSize_) FT_Done_Size(ftSize_);
}

Font::Glyph& Font::Load(uint32_t cp) {
  // Layout holds pointers to earlier glyphs while it loads more, so others_ must not move its
  // elements when it grows.
  Glyph& g = cp < 128 ? ascii_[cp] : others_[cp];
  if (g.loaded) return g;
  // Set before the work, so a glyph that fails to render is not tried again and stays without ink.
  g.loaded = true;
  FT_Face face = static_cast<FT_Face>(face_);
  FT_Activate_Size(ftSize_);
  // A code point that the face lacks gives index 0, the face's missing-glyph shape.
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  FT_Fixed adv = 0;
  // The advance comes in 16.16 and is rounded to 26.6: 10.5 pixels are 688128, which becomes 672,
  // or 10.5 times 64.
  if (FT_Get_Advance(face, index, kLoadFlags, &adv) == 0) g.advance = static_cast<int>((adv + (1 << 9)) >> 10);
  if (FT_Load_Glyph(face, index, kLoadFlags) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.w = static_cast<int>(bm.width);
  g.h = static_cast<int>(bm.rows);
  // A space ends here: no ink, but its advance is already stored.
  if (g.w <= 0 || g.h <= 0 || !bm.buffer) {
    g.w = g.h = 0;
    return g;
  }
  g.bitmap.resize(static_cast<size_t>(g.w) * g.h);
  for (int r = 0; r < g.h; ++r) {
    // Rows are pitch bytes apart, which can differ from the width, so they are copied one by one.
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    uint8_t* dst = &g.bitmap[static_cast<size_t>(r) * g.w];
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      // One bit per pixel, leftmost in the highest bit: column 10 is byte 1, mask 0x20.
      for (int c = 0; c < g.w; ++c) dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
    } else {
      std::memcpy(dst, src, static_cast<size_t>(g.w));
    }
  }
  return g;
}

void Font::ToAtlas(Glyph& g) {
  if (g.inAtlas || g.w <= 0 || g.h <= 0) return;
  Atlas& a = TheAtlas();
  const int P = kPageSize;
  std::shared_ptr<Texture> page;
  int px, py;  // top-left of the ink, rows counted from the page's top
  // The 2 covers a clear pixel on either side. Ink too large for a normal page gets a page of its
  // own size.
  if (g.w + 2 > P || g.h + 2 > P) {
    page = NewPage(g.w + 2, g.h + 2);
    a.pages.push_back(page);
    px = py = 1;
    a.x = P;  // the next glyph starts a new page
  } else {
    if (!a.pages.empty() && a.x + g.w + 2 > P) {  // ink plus its clear column on the right
      a.y += a.shelf;
      a.x = 0;
      a.shelf = 0;
    }
    if (a.pages.empty() || a.pages.back()->width != P || a.y + g.h + 2 > P) {
      a.pages.push_back(NewPage(P, P));
      a.x = a.y = a.shelf = 0;
    }
    page = a.pages.back();
    px = a.x + 1;
    py = a.y + 1;
    // The clear column is shared by neighbours: ink 10 wide at x 0 fills columns 1 to 10 and sets
    // x to 11, so the next ink starts at 12.
    a.x += g.w + 1;
    a.shelf = std::max(a.shelf, g.h + 1);
  }
  const int W = page->width, H = page->height;
  for (int r = 0; r < g.h; ++r) {
    // Texture rows run bottom to top.
    uint8_t* dst = &page->pixels[(static_cast<size_t>(H - 1 - (py + r)) * W + px) * 4];
    const uint8_t* src = &g.bitmap[static_cast<size_t>(r) * g.w];
    for (int c = 0; c < g.w; ++c) dst[c * 4 + 3] = src[c];
  }
  // On a page 512 rows high, 10 rows of ink at py 1 fill rows 501 to 510 counted from the bottom,
  // so 501 and 511 are passed.
  page->MarkRowsChanged(H - py - g.h, H - py);
  g.page = page;
  g.uv = Rect{static_cast<float>(px) / W, static_cast<float>(H - py - g.h) / H, static_cast<float>(g.w) / W,
              static_cast<float>(g.h) / H};
  g.inAtlas = true;
  // From here the page holds the only copy of the ink, which is why Rasterize can read from either
  // place.
  g.bitmap.clear();
  g.bitmap.shrink_to_fit();
}

// The result lies in scratch_ until the next Layout of this font, so Compose and Rasterize use it
// up before they return.
Font::Box Font::Layout(const std::string& s) {
  std::vector<Placement>& out = scratch_;
  out.clear();
  // Starting from the font's height gives text without tall ink, even a single space, a full line
  // box.
  int minx = 0, maxx = 0, miny = 0, maxy = height_;
  long pen = 0;  // 26.6
  for (size_t i = 0; i < s.size();) {
    Glyph& g = Load(NextCodepoint(s, i));
    // The pen keeps its fraction and only the position is rounded down: pen 672 with left 1 gives
    // x 11.
    const int x = Floor26(pen) + g.left, y = ascent_ - g.top;
    minx = std::min(minx, x);
    maxx = std::max(maxx, x + g.w);
    if (g.h > 0) {
      miny = std::min(miny, y);
      maxy = std::max(maxy, y + g.h);
    }
    out.push_back(Placement{&g, x, y});
    pen += g.advance;
  }
  // The advance counts as well as the ink, so trailing spaces widen the line.
  maxx = std::max(maxx, Floor26(pen));
  // Placed from the pen's start at the ascent line; the box starts at the
  // leftmost and topmost of that and the ink.
  for (Placement& p : out) {
    // If the first glyph's ink starts at -2, minx is -2 and every glyph moves 2 to the right,
    // which keeps all positions in the box at 0 or more.
    p.x -= minx;
    p.y -= miny;
  }
  return {maxx - minx, maxy - miny};
}

int Font::Width(const std::string& s) {
  if (s.empty()) return 0;
  return Layout(s).width;
}

Font::Line Font::Compose(const std::string& s) {
  Line line;
  if (s.empty()) return line;
  const Box box = Layout(s);
  line.width = box.width;
  line.height = box.height;
  line.glyphs.reserve(scratch_.size());
  for (const Placement& p : scratch_) {
    Glyph& g = *p.glyph;
    // Glyphs without ink need no quad; their advance is already in the positions of those after
    // them.
    if (g.w <= 0 || g.h <= 0) continue;
    ToAtlas(g);
    line.glyphs.push_back(PlacedGlyph{g.page, g.uv, p.x, p.y, g.w, g.h});
  }
  return line;
}

Font::Bitmap Font::Rasterize(const std::string& s) {
  Bitmap b;
  if (s.empty()) return b;
  const Box box = Layout(s);
  b.width = box.width;
  b.height = box.height;
  b.alpha.assign(static_cast<size_t>(b.width) * b.height, 0);
  for (const Placement& p : scratch_) {
    const Glyph& g = *p.glyph;
    if (g.w <= 0 || g.h <= 0) continue;
    for (int r = 0; r < g.h; ++r)
      for (int c = 0; c < g.w; ++c) {
        const int X = p.x + c, Y = p.y + r;
        uint8_t v;
        if (g.inAtlas) {
          const Texture& t = *g.page;
          // Turns uv back into page pixels; adding a half rounds off the float error, so the cast
          // does not land one pixel short.
          const int tx = static_cast<int>(g.uv.x * t.width + 0.5f) + c;
          const int ty = static_cast<int>((g.uv.y + g.uv.height) * t.height + 0.5f) - 1 - r;
          v = t.pixels[(static_cast<size_t>(ty) * t.width + tx) * 4 + 3];
        } else {
          v = g.bitmap[static_cast<size_t>(r) * g.w + c];
        }
        uint8_t& d = b.alpha[static_cast<size_t>(Y) * b.width + X];
        // Where the ink of two glyphs overlaps, OR never lowers the alpha already there: 0x80 and
        // 0x40 give 0xC0.
        d |= v;
      }
  }
  return b;
}

}  // namespace Arena
