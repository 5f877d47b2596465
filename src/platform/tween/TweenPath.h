#pragma once
// A path through points, walked at even speed: the geometry of path tweens.

#include <vector>

#include "platform/core/Math.h"

namespace Arena {

enum class PathType {
  Linear,      ///< straight segments between the points
  CatmullRom,  ///< a smooth curve through every point
};

class TweenPath {
 public:
  TweenPath() = default;
  /// A path through points (at least one). resolution is the number of
  /// samples per segment used to measure a smooth path (ignored for Linear).
  /// closed adds a segment from the last point back to the first.
  TweenPath(std::vector<Vector3> points, PathType type, int resolution, bool closed);

  /// The point at share s of the path's length (s clamped to [0, 1]).
  Vector3 PointAt(float s) const;
  /// Length of the path (of its measuring samples for a smooth path).
  float length() const { return total_; }
  const std::vector<Vector3>& points() const { return points_; }

 private:
  Vector3 SegmentPoint(int segment, float u) const;
  const Vector3& At(int i) const;

  std::vector<Vector3> points_;
  PathType type_ = PathType::Linear;
  int resolution_ = 1;
  bool closed_ = false;
  int segments_ = 0;
  std::vector<float> cumulative_;  // length from the start to sample k
  float total_ = 0.0f;
};

}  // namespace Arena
