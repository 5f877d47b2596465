#include "platform/ui/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Text)

namespace {

size_t Utf8Len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;  // stray continuation byte: step over it alone
}

// Greedy word wrap of one paragraph at maxWidth pixels; words wider than a
// line are broken between characters.
void WrapParagraph(Font& font, const std::string& para, float maxWidth, std::vector<std::string>& out) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= para.size()) {
    size_t sp = para.find(' ', start);
    if (sp == std::string::npos) sp = para.size();
    words.push_back(para.substr(start, sp - start));
    start = sp + 1;
  }
  std::string line;
  for (const std::string& w : words) {
    std::string candidate = line.empty() ? w : line + " " + w;
    if (line.empty() ? font.Width(w) <= maxWidth : font.Width(candidate) <= maxWidth) {
      line = candidate;
      continue;
    }
    if (!line.empty()) out.push_back(line);
    line.clear();
    if (font.Width(w) <= maxWidth) {
      line = w;
      continue;
    }
    std::string piece;
    for (size_t i = 0; i < w.size();) {
      size_t n = std::min(Utf8Len(static_cast<unsigned char>(w[i])), w.size() - i);
      std::string next = piece + w.substr(i, n);
      if (!piece.empty() && font.Width(next) > maxWidth) {
        out.push_back(piece);
        piece = w.substr(i, n);
      } else {
        piece = next;
      }
      i += n;
    }
    line = piece;
  }
  out.push_back(line);
}

// The scale a text's glyphs are rendered at while its scale changes from one
// frame to the next (a pop or a pulse): the nearest step of a quarter octave
// at or above it. An animated text then renders a few sizes shared by every
// such animation, not fresh glyphs (and atlas uploads) every frame.
float AnimatedRasterScale(float scale) { return std::exp2(std::ceil(std::log2(scale) * 4.0f) / 4.0f); }

}  // namespace

Text::Layout Text::Build(int size, float width, float height, float pixelScale) const {
  Layout l;
  l.fontSize = size;
  int px = std::max(1, static_cast<int>(std::lround(size * pixelScale)));
  Font* font = Font::Get(px, fontStyle == FontStyle::Bold);
  float inv = 1.0f / pixelScale;
  if (!font) {
    l.fits = false;
    return l;
  }
  l.lineHeight = font->lineSkip() * lineSpacing * inv;
  float maxPx = width * pixelScale;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  size_t start = 0;
  while (start <= text_.size()) {
    size_t nl = text_.find('\n', start);
    if (nl == std::string::npos) nl = text_.size();
    std::string para = text_.substr(start, nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (wrap) WrapParagraph(*font, para, maxPx, l.lines);
    else l.lines.push_back(para);
    start = nl + 1;
  }
  for (auto& line : l.lines) {
    float w = font->Width(line) * inv;
    l.widths.push_back(w);
    l.width = std::max(l.width, w);
    if (w > width + 0.5f) l.fits = false;
  }
  // The last line needs the font's height, the others the line distance.
  float full = l.lines.empty() ? 0 : (l.lines.size() - 1) * l.lineHeight + font->height() * inv;
  l.height = full;
  if (full > height + 0.5f) l.fits = false;
  if (verticalOverflow == VerticalWrapMode::Truncate && full > height + 0.5f && l.lineHeight > 0) {
    size_t keep = static_cast<size_t>(std::max(1.0f, std::floor((height - font->height() * inv) / l.lineHeight) + 1));
    if (keep < l.lines.size()) {
      l.lines.resize(keep);
      l.widths.resize(keep);
      l.height = (keep - 1) * l.lineHeight + font->height() * inv;
    }
  }
  return l;
}

const Text::Layout& Text::ComputeLayout(float width, float height, float pixelScale) {
  if (pixelScale <= 0) pixelScale = 1.0f;
  Key k{text_, fontSize, static_cast<int>(fontStyle), resizeTextMinSize, resizeTextMaxSize,
        static_cast<int>(horizontalOverflow), static_cast<int>(verticalOverflow), resizeTextForBestFit,
        lineSpacing, width, height, pixelScale};
  if (hasLayout_ && k == key_) return layout_;
  if (resizeTextForBestFit) {
    // Largest size that fits; the smallest one when none does.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize)), hi = std::max(lo, resizeTextMaxSize);
    Layout best = Build(lo, width, height, pixelScale);
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      Layout l = Build(mid, width, height, pixelScale);
      if (l.fits) {
        lo = mid;
        best = std::move(l);
      } else {
        hi = mid - 1;
      }
    }
    if (best.fontSize != lo) best = Build(lo, width, height, pixelScale);
    layout_ = std::move(best);
  } else {
    layout_ = Build(fontSize, width, height, pixelScale);
  }
  key_ = std::move(k);
  hasLayout_ = true;
  return layout_;
}

const Text::Layout& Text::CurrentLayout() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  return ComputeLayout(r.width, r.height);
}

float Text::preferredWidth() {
  auto keep = horizontalOverflow;
  horizontalOverflow = HorizontalWrapMode::Overflow;
  float w = ComputeLayout(1e6f, 1e6f).width;
  horizontalOverflow = keep;
  hasLayout_ = false;
  return w;
}

float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  float width = rt ? rt->rect().width : 1e6f;
  auto keep = verticalOverflow;
  verticalOverflow = VerticalWrapMode::Overflow;
  float h = ComputeLayout(width, 1e6f).height;
  verticalOverflow = keep;
  hasLayout_ = false;
  return h;
}

void Text::Populate(const UiDrawContext& ctx) {
  if (text_.empty() || !ctx.out) return;
  // Glyphs are rendered at the screen size of the text, so they stay sharp
  // at any canvas scale; while that scale is changing they come from the
  // step above it, drawn a little smaller, until it holds for a frame.
  const float scale = std::max(0.01f, ctx.world.scaleY());
  const bool animated = drawnScale_ > 0.0f && scale != drawnScale_;
  drawnScale_ = scale;
  const float raster = animated ? AnimatedRasterScale(scale) : scale;
  const Rect& r = ctx.rect;
  const Layout& l = ComputeLayout(r.width, r.height, raster);
  int px = std::max(1, static_cast<int>(std::lround(l.fontSize * raster)));
  Font* font = Font::Get(px, fontStyle == FontStyle::Bold);
  if (!font || l.lines.empty()) return;
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top;
  if (row == 0) top = r.yMax();
  else if (row == 1) top = r.y + (r.height + l.height) * 0.5f;
  else top = r.y + l.height;
  Color c = drawColor();
  const float inv = 1.0f / raster;       // local units per glyph pixel
  const float toLocal = 1.0f / scale;   // local units per screen pixel
  // The lines' glyphs are placed once per layout and font, then only drawn.
  if (composedFont_ != font || composedLines_ != l.lines) {
    composedFont_ = font;
    composedLines_ = l.lines;
    composed_.clear();
    for (const std::string& line : l.lines) composed_.push_back(font->Compose(line));
  }
  Color sc = shadowColor, oc = outlineColor;
  sc.a *= c.a;
  oc.a *= c.a;
  const float d = outlineWidth;
  const Vector2 offs[4] = {{-d, -d}, {d, -d}, {-d, d}, {d, d}};
  for (size_t i = 0; i < composed_.size(); ++i) {
    const Font::Line& line = composed_[i];
    if (line.glyphs.empty()) continue;
    float w = line.width * inv, h = line.height * inv;
    float x = col == 0 ? r.x : (col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
    float y = top - i * l.lineHeight - h;
    // Whole screen pixels keep the glyphs crisp when unrotated.
    Rect q{std::round(x * scale) * toLocal, std::round(y * scale) * toLocal, w, h};
    auto emit = [&](Vector2 at, Color color) {
      for (const Font::PlacedGlyph& g : line.glyphs)
        ctx.AddQuad(Rect{at.x + g.x * inv, at.y + (line.height - g.y - g.h) * inv, g.w * inv, g.h * inv}, color,
                    g.page, g.uv);
    };
    // Shadow under the outline under the letters, line by line.
    if (shadow) emit({q.x + shadowDistance.x, q.y + shadowDistance.y}, sc);
    if (outline)
      for (auto o : offs) emit({q.x + o.x, q.y + o.y}, oc);
    emit({q.x, q.y}, c);
  }
}

uint64_t Text::NextRevision() {
  // Texts are also made on the thread that builds the first scene.
  static std::atomic<uint64_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Text::SetText(std::string value) {
  text_ = std::move(value);
  revision_ = NextRevision();
}

void Text::Reflect(Fields& f) {
  Graphic::Reflect(f);
  f("text", text_);
  if (f.mode() == Fields::Mode::Load) revision_ = NextRevision();
  f("fontSize", fontSize);
  f("fontStyle", fontStyle);
  f("alignment", alignment);
  f("lineSpacing", lineSpacing);
  f("resizeTextForBestFit", resizeTextForBestFit);
  f("resizeTextMinSize", resizeTextMinSize);
  f("resizeTextMaxSize", resizeTextMaxSize);
  f("horizontalOverflow", horizontalOverflow);
  f("verticalOverflow", verticalOverflow);
  f("outline", outline);
  f("outlineColor", outlineColor);
  f("outlineWidth", outlineWidth);
  f("shadow", shadow);
  f("shadowColor", shadowColor);
  f("shadowDistance", shadowDistance);
}

}  // namespace Arena
