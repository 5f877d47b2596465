#pragma once
// DejaVu Sans (regular and bold) through FreeType: measuring lines of UTF-8
// text and placing their glyphs, which are rendered once per font into shared
// atlas pages (white on transparent; colour comes from the quad).
//
// A line is laid out as SDL_ttf lays it out with light hinting, so text looks
// as it did when every line was a picture of its own: pen positions are the
// sums of the unhinted advances (26.6 pixels) floored to whole pixels, no
// kerning and no ligatures. The line's box starts at the leftmost ink or the
// pen's start, whichever is further left, and its top is the font's ascent
// (or higher ink); its height is the font's height (or more ink below).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

typedef struct FT_SizeRec_* FT_Size;

namespace Arena {

class Font {
 public:
  /// The font at a pixel size (clamped to 1..512), cached for the process.
  /// nullptr, with one logged line, when the font files cannot be opened.
  static Font* Get(int pixelSize, bool bold);
  /// Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf; "" (the default) looks
  /// them up as File does. Fonts opened later use it.
  static void SetDirectory(const std::string& dir);
  /// The file a style is read from: in the folder SetDirectory gave, else
  /// the system's DejaVu Sans through fontconfig, else the copy shipped in
  /// the assets folder (fonts/), else Debian's fonts-dejavu-core folder.
  static std::string File(bool bold);
  /// Closes every font and drops the atlas pages (glyphs placed earlier keep
  /// their pages alive until they are dropped too).
  static void ClearAll();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  int pixelSize() const { return size_; }
  bool bold() const { return bold_; }
  /// Distance between baselines of two lines, pixels.
  int lineSkip() const { return lineSkip_; }
  /// Height of a line's box without ink beyond the ascent or descent, pixels.
  int height() const { return height_; }
  /// Pixels from the top of a line's box to the baseline.
  int ascent() const { return ascent_; }

  /// Width of one line's box in pixels (0 for empty text).
  int Width(const std::string& utf8);

  /// One glyph of a composed line: its picture in an atlas page, and its
  /// place in pixels from the line box's top-left corner (y grows down).
  struct PlacedGlyph {
    std::shared_ptr<Texture> page;
    Rect uv;  ///< in the page, origin bottom-left
    int x = 0, y = 0, w = 0, h = 0;
  };
  struct Line {
    int width = 0, height = 0;  ///< the line's box, pixels
    std::vector<PlacedGlyph> glyphs;  ///< only glyphs with ink
  };
  /// Lays out one line and puts its glyphs in the atlas (rendering the ones
  /// seen for the first time). Empty text: a 0 x 0 line.
  Line Compose(const std::string& utf8);

  /// The line as one picture: coverage 0..255, rows top to bottom, width x
  /// height of the line's box (overlapping ink OR-ed together, as SDL_ttf does).
  struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
  };
  Bitmap Rasterize(const std::string& utf8);

  /// Atlas pages made so far (all fonts); each is width x width pixels.
  static int AtlasPages();
  static constexpr int kPageSize = 512;

 private:
  struct Glyph {
    bool loaded = false;
    bool inAtlas = false;
    int advance = 0;  // 26.6 pixels
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> bitmap;  // w x h coverage until it moves to the atlas
    std::shared_ptr<Texture> page;
    Rect uv;
  };
  struct Placement {
    Glyph* glyph;  // Compose puts it on an atlas page
    int x, y;  // ink's top-left in the line's box
  };
  struct Box {
    int width = 0, height = 0;
  };
  Font(void* face, FT_Size size, int pixelSize, bool bold);
  Glyph& Load(uint32_t codepoint);
  void ToAtlas(Glyph& g);
  // Places the glyphs of a line in its box (into scratch_); returns the box.
  Box Layout(const std::string& utf8);

  void* face_;  // the style's FT_Face, shared by its sizes
  FT_Size ftSize_;
  int size_;
  bool bold_;
  int ascent_ = 0, lineSkip_ = 0, height_ = 0;
  Glyph ascii_[128];
  std::unordered_map<uint32_t, Glyph> others_;
  std::vector<Placement> scratch_;
};

}  // namespace Arena
