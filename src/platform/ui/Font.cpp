#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>

#include "platform/core/Debug.h"

namespace Arena {

namespace {
std::string& Directory() {
  static std::string d = "/usr/share/fonts/truetype/dejavu";
  return d;
}
std::map<std::pair<int, bool>, std::unique_ptr<Font>>& Fonts() {
  static std::map<std::pair<int, bool>, std::unique_ptr<Font>> m;
  return m;
}
bool EnsureTtf() {
  static bool failed = false;
  if (TTF_WasInit()) return true;
  if (failed) return false;
  if (TTF_Init() != 0) {
    failed = true;
    Debug::LogError(std::string("Font: SDL_ttf failed to start: ") + TTF_GetError());
    return false;
  }
  return true;
}
constexpr size_t kTexturesPerFont = 512;
constexpr size_t kWidthsPerFont = 8192;
}  // namespace

void Font::SetDirectory(const std::string& dir) { Directory() = dir; }

void Font::ClearAll() { Fonts().clear(); }

Font* Font::Get(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_pair(pixelSize, bold);
  auto& slot = Fonts()[key];
  if (slot) return slot.get();
  static bool reported = false;
  if (!EnsureTtf()) return nullptr;
  std::string path = Directory() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    if (!reported) Debug::LogError("Font: cannot open " + path + ": " + TTF_GetError());
    reported = true;
    Fonts().erase(key);
    return nullptr;
  }
  slot.reset(new Font(f, pixelSize));
  return slot.get();
}

Font::Font(TTF_Font* f, int size) : font_(f), size_(size) {
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  lineSkip_ = TTF_FontLineSkip(font_);
  height_ = TTF_FontHeight(font_);
}

Font::~Font() {
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::Width(const std::string& s) {
  if (s.empty()) return 0;
  auto it = widths_.find(s);
  if (it != widths_.end()) return it->second;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) w = 0;
  if (widths_.size() >= kWidthsPerFont) widths_.clear();
  widths_.emplace(s, w);
  return w;
}

std::shared_ptr<Texture> Font::Render(const std::string& s) {
  if (s.empty()) return nullptr;
  auto it = textures_.find(s);
  if (it != textures_.end()) {
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return it->second.tex;
  }
  SDL_Surface* surf = TTF_RenderUTF8_Blended(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surf) {
    Debug::LogWarning(std::string("Font: cannot render text: ") + TTF_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surf);
  if (!rgba) return nullptr;
  auto tex = std::make_shared<Texture>(rgba->w, rgba->h);
  tex->name = "text";
  SDL_LockSurface(rgba);
  // Surfaces run top to bottom; textures bottom to top.
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    uint8_t* dst = &tex->pixels[static_cast<size_t>(rgba->h - 1 - y) * rgba->w * 4];
    std::copy(src, src + rgba->w * 4, dst);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (textures_.size() >= kTexturesPerFont) {
    textures_.erase(ages_.back());
    ages_.pop_back();
  }
  ages_.push_front(s);
  textures_[s] = Cached{tex, ages_.begin()};
  return tex;
}

}  // namespace Arena
