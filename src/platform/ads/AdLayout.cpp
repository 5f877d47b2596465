/*
 * Turns an ad position and a screen size into pixel rectangles. RowOf and ColOf split the position
 * into a vertical and a horizontal part, Anchor places a box by them, and the public functions
 * supply sizes scaled by DpScale. Nothing is stored, so a changed screen size takes effect on the
 * next call.
 */
#include "platform/ads/AdLayout.h"

#include <algorithm>

namespace Arena::AdLayout {

namespace {
enum class Row { Top, Middle, Bottom };
enum class Col { Left, Middle, Right };

Row RowOf(AdViewPosition p) {
  switch (p) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::TopCenter:
    case AdViewPosition::TopRight: return Row::Top;
    case AdViewPosition::CenterLeft:
    case AdViewPosition::Centered:
    case AdViewPosition::CenterRight: return Row::Middle;
    // Unlisted values fall to the bottom row here and to the middle column in ColOf, so together
    // they mean bottom centre.
    default: return Row::Bottom;
  }
}

Col ColOf(AdViewPosition p) {
  switch (p) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::CenterLeft:
    case AdViewPosition::BottomLeft: return Col::Left;
    case AdViewPosition::TopRight:
    case AdViewPosition::CenterRight:
    case AdViewPosition::BottomRight: return Col::Right;
    default: return Col::Middle;
  }
}

// A box of size (bw, bh) anchored in the screen (w, h) by row and column.
Rect Anchor(Row r, Col c, float bw, float bh, int w, int h) {
  // Clamped first so x and y cannot go negative: on a 720x400 screen the medium rectangle wants
  // 600x500 and gets 600x400 at y 0.
  bw = std::min(bw, static_cast<float>(w));
  bh = std::min(bh, static_cast<float>(h));
  float x = c == Col::Left ? 0.0f : c == Col::Right ? w - bw : (w - bw) * 0.5f;
  float y = r == Row::Bottom ? 0.0f : r == Row::Top ? h - bh : (h - bh) * 0.5f;
  return {x, y, bw, bh};
}
}  // namespace

float DpScale(int w) { return w / 360.0f; }

Rect BannerStrip(AdViewPosition p, int w, int h) {
  // The strip spans the width, so the column is ignored. At 1080 pixels across it is 1080x150,
  // with a 960x150 creative inside.
  return Anchor(RowOf(p), Col::Middle, static_cast<float>(w), 50 * DpScale(w), w, h);
}

Rect BannerCreative(AdViewPosition p, int w, int h) {
  float s = DpScale(w);
  return Anchor(RowOf(p), ColOf(p), 320 * s, 50 * s, w, h);
}

Rect MRecRect(AdViewPosition p, int w, int h) {
  float s = DpScale(w);
  return Anchor(RowOf(p), ColOf(p), 300 * s, 250 * s, w, h);
}

Rect FullscreenCard(int w, int h) {
  float cw = w * 0.84f, ch = h * 0.5f;
  return {(w - cw) * 0.5f, (h - ch) * 0.5f, cw, ch};
}

Rect CloseButton(int w, int h) {
  float s = DpScale(w);
  float size = 40 * s, margin = 16 * s;
  return {w - margin - size, h - margin - size, size, size};
}

Rect CountdownBar(int w, int h) {
  float s = DpScale(w);
  return {0, h - 6 * s, static_cast<float>(w), 6 * s};
}

}  // namespace Arena::AdLayout
