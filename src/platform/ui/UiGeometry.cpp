/*
 * Maps UI rects from local space to the screen and turns them into quads for the draw list.
 * AddQuad takes size, centre and angle from the world map, then uses ScreenBounds and Intersect to
 * drop or mark quads against the clip. Invert gives the way back, from screen to local.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace Arena {

bool Affine2D::Invert(Affine2D& out) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float id = 1.0f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  // The inverse must undo the shift after scaling: with a = 2 and tx = 10 (b and c zero), out.a is
  // 0.5 and out.tx is -5, so screen 14 maps to local 2. out must be a different object, since tx
  // and ty are read after out.a to out.d are written.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

Affine2D Affine2D::FromTRS(Vector3 p, Quaternion r, Vector3 s) {
  Vector3 ax = r * Vector3{s.x, 0, 0};
  Vector3 ay = r * Vector3{0, s.y, 0};
  return {ax.x, ax.y, ay.x, ay.y, p.x, p.y};
}

float Affine2D::scaleX() const { return std::sqrt(a * a + b * b); }
float Affine2D::scaleY() const { return std::sqrt(c * c + d * d); }
float Affine2D::rotationDeg() const { return std::atan2(b, a) * Mathf::Rad2Deg; }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rects that merely touch count as not meeting; callers test for the zero size.
  if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect ScreenBounds(const Affine2D& m, const Rect& r) {
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}),
                  m.Apply({r.xMax(), r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

void UiDrawContext::AddQuad(const Rect& lr, Color color, const std::shared_ptr<Texture>& texture, Rect uv) const {
  if (!out || lr.width <= 0 || lr.height <= 0) return;
  color.a *= alpha;
  if (color.a <= 0.0f) return;
  Quad2D q;
  float sx = world.scaleX(), sy = world.scaleY();
  Vector2 c = world.Apply(lr.center());
  // The rect is unrotated around the mapped centre, with the angle kept apart: width 100 at scale
  // 2 centred on 300 gives x = 200, width 200.
  q.rect = Rect{c.x - lr.width * sx * 0.5f, c.y - lr.height * sy * 0.5f, lr.width * sx, lr.height * sy};
  q.rotationDeg = world.rotationDeg();
  if (q.rect.width <= 0 || q.rect.height <= 0) return;
  if (clipped) {
    // Once turned, q.rect no longer covers the drawn area, so the clip test needs the box around
    // the mapped corners.
    Rect box = std::fabs(q.rotationDeg) < 0.01f ? q.rect : ScreenBounds(world, lr);
    Rect i = Intersect(box, clip);
    if (i.width <= 0 || i.height <= 0) return;
    // Only mark quads that cross the clip edge; fully inside needs no scissor.
    if (!(i == box)) {
      q.clipped = true;
      q.clip = clip;
    }
  }
  q.color = color;
  q.texture = texture;
  q.uv = uv;
  out->Add(q);
}

}  // namespace Arena
