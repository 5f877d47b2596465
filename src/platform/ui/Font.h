#pragma once
// DejaVu Sans (regular and bold) through SDL2_ttf: measuring and rendering
// lines of UTF-8 text into white textures (colour comes from the quad).

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace Arena {

class Font {
 public:
  /// The font at a pixel size (clamped to 1..512), cached for the process.
  /// nullptr, with one logged line, when the font files cannot be opened.
  static Font* Get(int pixelSize, bool bold);
  /// Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf (default: the Debian
  /// fonts-dejavu-core folder). Fonts opened later use it.
  static void SetDirectory(const std::string& dir);
  /// Closes every font and drops every cached texture.
  static void ClearAll();

  ~Font();
  int pixelSize() const { return size_; }
  /// Distance between baselines of two lines, pixels.
  int lineSkip() const { return lineSkip_; }
  /// Height of a rendered line, pixels.
  int height() const { return height_; }
  /// Width of one line in pixels (cached).
  int Width(const std::string& utf8);
  /// One line as a white-on-transparent texture (cached, most recent 512
  /// lines per font); nullptr for empty text.
  std::shared_ptr<Texture> Render(const std::string& utf8);

 private:
  Font(TTF_Font* f, int size);
  TTF_Font* font_;
  int size_;
  int lineSkip_ = 0;
  int height_ = 0;
  std::unordered_map<std::string, int> widths_;
  struct Cached {
    std::shared_ptr<Texture> tex;
    std::list<std::string>::iterator age;
  };
  std::unordered_map<std::string, Cached> textures_;
  std::list<std::string> ages_;  // most recent first
};

}  // namespace Arena
