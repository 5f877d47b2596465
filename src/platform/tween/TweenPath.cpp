/*
 * Turns a list of points into a curve that is read by share of length. The constructor samples
 * every segment and sums the distances between samples. PointAt searches those sums for the wanted
 * length and converts the hit back to a segment and a local parameter, from which SegmentPoint
 * computes the position.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

namespace Arena {

TweenPath::TweenPath(std::vector<Vector3> points, PathType type, int resolution, bool closed)
    : points_(std::move(points)), type_(type), resolution_(type == PathType::Linear ? 1 : std::max(1, resolution)),
      closed_(closed) {
  if (points_.empty()) points_.push_back(Vector3::zero());
  const int n = static_cast<int>(points_.size());
  // Four points make 3 segments when open and 4 when closed; a single point makes none, and
  // PointAt then returns it.
  segments_ = n < 2 ? 0 : (closed_ ? n : n - 1);
  cumulative_.assign(1, 0.0f);
  Vector3 prev = points_[0];
  for (int s = 0; s < segments_; ++s)
    for (int k = 1; k <= resolution_; ++k) {
      Vector3 p = SegmentPoint(s, static_cast<float>(k) / resolution_);
      cumulative_.push_back(cumulative_.back() + Vector3::Distance(prev, p));
      prev = p;
    }
  total_ = cumulative_.back();
}

const Vector3& TweenPath::At(int i) const {
  const int n = static_cast<int>(points_.size());
  // The second modulo lifts negative indices: with 4 points, -1 becomes -1 + 4 = 3, the last
  // point.
  if (closed_) return points_[((i % n) + n) % n];
  return points_[std::clamp(i, 0, n - 1)];
}

Vector3 TweenPath::SegmentPoint(int s, float u) const {
  const Vector3& p1 = At(s);
  const Vector3& p2 = At(s + 1);
  if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
  // Uniform Catmull-Rom; an open path repeats its end points as outer controls.
  const Vector3& p0 = At(s - 1);
  const Vector3& p3 = At(s + 2);
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

Vector3 TweenPath::PointAt(float s) const {
  if (segments_ == 0) return points_[0];
  s = std::clamp(s, 0.0f, 1.0f);
  if (total_ <= 0.0f) return points_[0];
  const float d = s * total_;
  // First sample at or beyond d.
  auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), d);
  int k = static_cast<int>(it - cumulative_.begin());
  if (k <= 0) return points_[0];
  if (k >= static_cast<int>(cumulative_.size())) return SegmentPoint(segments_ - 1, 1.0f);
  const float a = cumulative_[k - 1], b = cumulative_[k];
  const float frac = b > a ? (d - a) / (b - a) : 0.0f;
  const int sample = k - 1;  // samples are numbered from 0 along the whole path
  const int segment = sample / resolution_;
  // With resolution_ 10, sample 23 and frac 0.5 give segment 2 and u = (3 + 0.5) / 10 = 0.35.
  const float u = (static_cast<float>(sample % resolution_) + frac) / resolution_;
  return SegmentPoint(segment, u);
}

}  // namespace Arena
