/*
 * Scales points along an axis and, by the inverse square root, across it. MakeFrame turns the
 * settings into factors, and the matrix, position and normal paths share them through Scale, so
 * their results agree. The component passes its fields to these functions and keeps itself in a
 * shared list while enabled.
 */
#include "platform/deform/SquashStretch.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(SquashStretch)

namespace SquashStretchMath {

namespace {
struct Frame {
  Vector3 n;     // unit axis
  float along;   // scale along n
  float across;  // scale across n
  bool identity;
};

Frame MakeFrame(Vector3 axis, float strength) {
  Frame f{axis.normalized(), 1.0f, 1.0f, true};
  if (f.n.sqrMagnitude() == 0.0f) return f;  // no axis: nothing to deform along
  // Strength 0.5 gives along 1.5 and across about 0.816; strength -2 clamps to 0.05 and about
  // 4.47. The clamp keeps the root and the reciprocals in DeformNormals away from zero.
  f.along = std::fmax(1.0f + strength, kMinAxisScale);
  f.across = 1.0f / std::sqrt(f.along);
  f.identity = f.along == 1.0f;
  return f;
}

// p scaled by `along` along n and by `across` across it.
Vector3 Scale(const Frame& f, Vector3 p, float along, float across) {
  // Needs n of unit length. With n (0,1,0), p (2,3,0), along 4 and across 0.5, the result is
  // (0,12,0) + (1,0,0) = (1,12,0).
  const float d = Vector3::Dot(p, f.n);
  const Vector3 para = f.n * d;
  return para * along + (p - para) * across;
}
}  // namespace

Matrix4x4 Matrix(Vector3 axis, float strength, Vector3 pivot) {
  Frame f = MakeFrame(axis, strength);
  Matrix4x4 m;
  if (f.identity) return m;
  // Columns are the images of the basis vectors; translation keeps the pivot fixed.
  const Vector3 cols[3] = {Scale(f, Vector3::right(), f.along, f.across), Scale(f, Vector3::up(), f.along, f.across),
                           Scale(f, Vector3::forward(), f.along, f.across)};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m.at(r, c) = cols[c][r];
  // With pivot (0,1,0), axis up and along 1.5, t.y is 1 - 1.5 = -0.5, which brings the pivot back
  // to 1.
  const Vector3 t = pivot - Scale(f, pivot, f.along, f.across);
  m.at(0, 3) = t.x;
  m.at(1, 3) = t.y;
  m.at(2, 3) = t.z;
  return m;
}

void Deform(const std::vector<Vector3>& in, std::vector<Vector3>& out, Vector3 axis, float strength, Vector3 pivot) {
  Frame f = MakeFrame(axis, strength);
  // When in and out are one vector this changes nothing, and each element depends only on itself,
  // so working in place is fine.
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = f.identity ? in[i] : pivot + Scale(f, in[i] - pivot, f.along, f.across);
}

// Takes no pivot because directions ignore translation. The inverse scale changes lengths, hence
// the final normalisation.
void DeformNormals(const std::vector<Vector3>& in, std::vector<Vector3>& out, Vector3 axis, float strength) {
  Frame f = MakeFrame(axis, strength);
  out.resize(in.size());
  // The inverse transpose of a symmetric scale is the inverse scale.
  for (size_t i = 0; i < in.size(); ++i)
    out[i] = f.identity ? in[i] : Scale(f, in[i], 1.0f / f.along, 1.0f / f.across).normalized();
}

}  // namespace SquashStretchMath

namespace {
std::vector<SquashStretch*>& List() {
  static std::vector<SquashStretch*> list;
  return list;
}
// Does nothing when s is not listed, so disable, destroy and the destructor can each call it.
void Unlist(SquashStretch* s) {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), s), l.end());
}
}  // namespace

SquashStretch::~SquashStretch() { Unlist(this); }

void SquashStretch::OnEnable() {
  if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void SquashStretch::OnDisable() { Unlist(this); }
void SquashStretch::OnDestroy() { Unlist(this); }

// This is the live list: enabling or disabling a deformer while looping over it invalidates the
// loop's iterators.
const std::vector<SquashStretch*>& SquashStretch::Enabled() { return List(); }

void SquashStretch::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("strength", strength);
  f("axis", axis);
  f("pivot", pivot);
}

Matrix4x4 SquashStretch::LocalMatrix() const {
  if (!enabled()) return Matrix4x4::identity();
  return SquashStretchMath::Matrix(axis, strength, pivot);
}

void SquashStretch::Deform(const std::vector<Vector3>& in, std::vector<Vector3>& out) const {
  if (!enabled()) {
    out = in;
    return;
  }
  SquashStretchMath::Deform(in, out, axis, strength, pivot);
}

void SquashStretch::DeformNormals(const std::vector<Vector3>& in, std::vector<Vector3>& out) const {
  if (!enabled()) {
    out = in;
    return;
  }
  SquashStretchMath::DeformNormals(in, out, axis, strength);
}

}  // namespace Arena
