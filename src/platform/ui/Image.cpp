/*
 * Turns an image component into quads for the UI draw pass. Populate chooses by type between one
 * plain quad, the pieces of a bordered sprite, a cropped quad for straight fills and a masked copy
 * of the picture for radial ones. The geometry helpers work from the rect, the sprite and the fill
 * settings and keep nothing between calls. The radial path does keep state: its masked texture,
 * stored with the amount, origin, direction and sprite it was built from, and rebuilt when one of
 * them differs.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Image)

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  rt->SetSizeWithCurrentAnchors(0, sprite->rect.width);
  rt->SetSizeWithCurrentAnchors(1, sprite->rect.height);
}

Rect Image::AspectRect(const Rect& r) const {
  // Both ratios below divide by a height, so a flat rect or sprite keeps the whole rect. A rect of
  // zero width needs no test: it just gives a picture of zero height.
  if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 || r.height <= 0) return r;
  float spriteRatio = sprite->rect.width / sprite->rect.height;
  float rectRatio = r.width / r.height;
  Rect out = r;
  // A 200 x 100 sprite (ratio 2) in a 100 x 100 rect is too wide, so the height drops to 50 and y
  // moves up by 25 to centre it.
  if (spriteRatio > rectRatio) {
    out.height = r.width / spriteRatio;
    out.y = r.y + (r.height - out.height) * 0.5f;
  } else {
    out.width = r.height * spriteRatio;
    out.x = r.x + (r.width - out.width) * 0.5f;
  }
  return out;
}

void Image::LinearFill(const Rect& r, Rect& drawn, Rect& uv) const {
  float a = Mathf::Clamp01(fillAmount);
  Rect base = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  drawn = r;
  uv = base;
  if (fillMethod == FillMethod::Horizontal) {
    drawn.width = r.width * a;
    uv.width = base.width * a;
    // The far edge stays put here. Rect and texture coordinates shift by the same share, so the
    // picture is uncovered, not squeezed: at 0.25, a rect from 0 to 100 draws 75 to 100 with the
    // last quarter of the sprite.
    if (fillOrigin == 1) {
      drawn.x = r.xMax() - drawn.width;
      uv.x = base.xMax() - uv.width;
    }
  } else {
    drawn.height = r.height * a;
    uv.height = base.height * a;
    if (fillOrigin == 1) {
      drawn.y = r.yMax() - drawn.height;
      uv.y = base.yMax() - uv.height;
    }
  }
}

bool Image::RadialShows(Vector2 p, float amount, int origin, bool clockwise) {
  amount = Mathf::Clamp01(amount);
  // The full case can't be left to the comparison at the end: a tiny negative angle plus one turn
  // can round to exactly 1, which would leave a hole in a full picture.
  if (amount >= 1.0f) return true;
  if (amount <= 0.0f) return false;
  // Angle of the point seen from the centre, measured from the origin
  // direction, growing in the fill direction, in [0, 1) turns.
  float dx = p.x - 0.5f, dy = p.y - 0.5f;
  float ang = std::atan2(dy, dx);  // counter-clockwise from +x
  static const float kStart[4] = {-Mathf::PI * 0.5f, 0.0f, Mathf::PI * 0.5f, Mathf::PI};
  // The table runs bottom, right, top, left; the mask keeps the index inside it for any
  // fillOrigin.
  float rel = ang - kStart[origin & 3];
  if (clockwise) rel = -rel;
  float turns = rel / (2.0f * Mathf::PI);
  // Wraps negative angles, so -0.25 becomes 0.75. Clockwise from the top, a point right of the
  // centre has ang 0 and rel -PI/2, flipped to PI/2: 0.25 turns, shown once the amount exceeds a
  // quarter.
  turns -= std::floor(turns);
  return turns < amount;
}

// Needs a sprite with a texture, both dereferenced unchecked; Populate tests for them before
// calling.
void Image::PopulateSliced(const UiDrawContext& ctx, const Rect& r, Color c) const {
  const Sprite& s = *sprite;
  const Texture& t = *s.texture;
  float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
  float bl = s.border.x, bb = s.border.y, br = s.border.z, bt = s.border.w;
  // Borders shrink together when the rect is smaller than them.
  float kx = (bl + br) > r.width && (bl + br) > 0 ? r.width / (bl + br) : 1.0f;
  // Borders of 10 + 10 in a height of 10 give 0.5, so each takes 5 and the middle row has no
  // height. Only positions shrink; the texture coordinates below keep the full borders, which are
  // therefore scaled, not cut.
  float ky = (bb + bt) > r.height && (bb + bt) > 0 ? r.height / (bb + bt) : 1.0f;
  float xs[4] = {r.x, r.x + bl * kx, r.xMax() - br * kx, r.xMax()};
  float ys[4] = {r.y, r.y + bb * ky, r.yMax() - bt * ky, r.yMax()};
  float us[4] = {s.rect.x / tw, (s.rect.x + bl) / tw, (s.rect.xMax() - br) / tw, s.rect.xMax() / tw};
  float vs[4] = {s.rect.y / th, (s.rect.y + bb) / th, (s.rect.yMax() - bt) / th, s.rect.yMax() / th};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      Rect uv{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
      ctx.AddQuad(piece, c, s.texture, uv);
    }
}

void Image::PopulateRadial(const UiDrawContext& ctx, const Rect& r, Color c) {
  float a = Mathf::Clamp01(fillAmount);
  if (a <= 0.0f) return;
  if (a >= 1.0f) {
    ctx.AddQuad(r, c, sprite ? sprite->texture : nullptr, sprite ? sprite->uv() : Rect{0, 0, 1, 1});
    return;
  }
  // 256 visible steps are plenty for timers and rings.
  float q = std::round(a * 256.0f) / 256.0f;
  const Sprite* src = sprite.get();
  // Exact float comparison works because q is rounded to a multiple of 1/256: 0.500 and 0.501 both
  // give 128/256 and reuse the texture, while 0.503 gives 129/256 and rebuilds it.
  if (!radialTexture_ || q != radialAmount_ || fillOrigin != radialOrigin_ || fillClockwise != radialClockwise_ ||
      src != radialSource_) {
    int w = 64, h = 64;
    const Texture* st = src && src->texture ? src->texture.get() : nullptr;
    Rect sr = src ? src->rect : Rect{};
    if (st) {
      w = std::max(1, static_cast<int>(sr.width));
      h = std::max(1, static_cast<int>(sr.height));
    }
    if (!radialTexture_ || radialTexture_->width != w || radialTexture_->height != h)
      radialTexture_ = std::make_shared<Texture>(w, h);
    auto& px = radialTexture_->pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
        if (st) {
          // Keeps the read inside the source when the sprite's rect reaches past the texture's
          // edge.
          int sx = std::clamp(static_cast<int>(sr.x) + x, 0, st->width - 1);
          int sy = std::clamp(static_cast<int>(sr.y) + y, 0, st->height - 1);
          const uint8_t* s = &st->pixels[(static_cast<size_t>(sy) * st->width + sx) * 4];
          std::copy(s, s + 4, d);
        } else {
          d[0] = d[1] = d[2] = d[3] = 255;
        }
        // Tests the pixel's centre, with row 0 as the bottom. Only alpha is cleared, after the
        // copy above has set it, so visible pixels keep the sprite's own transparency.
        if (!RadialShows({(x + 0.5f) / w, (y + 0.5f) / h}, q, fillOrigin, fillClockwise)) d[3] = 0;
      }
    // The same Texture object is reused while its size fits, so the version is what marks its
    // pixels as new.
    radialTexture_->version += 1;
    radialAmount_ = q;
    radialOrigin_ = fillOrigin;
    radialClockwise_ = fillClockwise;
    radialSource_ = src;
  }
  ctx.AddQuad(r, c, radialTexture_);
}

void Image::Populate(const UiDrawContext& ctx) {
  Color c = drawColor();
  const Rect& r = ctx.rect;
  bool hasTex = sprite && sprite->texture;
  switch (type) {
    case Type::Sliced:
    // Tiled shares the nine-piece path, so its middle pieces stretch like those of Sliced. A
    // sprite without borders falls through to a single quad over the whole rect, where
    // preserveAspect has no effect.
    case Type::Tiled:
      if (hasTex && (sprite->border.x + sprite->border.y + sprite->border.z + sprite->border.w) > 0) {
        PopulateSliced(ctx, r, c);
        return;
      }
      ctx.AddQuad(r, c, hasTex ? sprite->texture : nullptr, hasTex ? sprite->uv() : Rect{0, 0, 1, 1});
      return;
    case Type::Filled: {
      Rect ar = AspectRect(r);
      if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect drawn, uv;
        LinearFill(ar, drawn, uv);
        ctx.AddQuad(drawn, c, hasTex ? sprite->texture : nullptr, uv);
      } else {
        PopulateRadial(ctx, ar, c);
      }
      return;
    }
    case Type::Simple:
    default:
      ctx.AddQuad(AspectRect(r), c, hasTex ? sprite->texture : nullptr, hasTex ? sprite->uv() : Rect{0, 0, 1, 1});
      return;
  }
}

void Image::Reflect(Fields& f) {
  Graphic::Reflect(f);
  f("sprite", sprite);
  f("type", type);
  f("fillMethod", fillMethod);
  f("fillOrigin", fillOrigin);
  f("fillAmount", fillAmount);
  f("fillClockwise", fillClockwise);
  f("fillCenter", fillCenter);
  f("preserveAspect", preserveAspect);
}

}  // namespace Arena
