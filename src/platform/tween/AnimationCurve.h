#pragma once
// A curve of keyframes, as scenes set them for eases ("scaleCurve", "curve").

#include <vector>

#include "platform/scene/Fields.h"

namespace Arena {

/// One key: at time, the value, and the slopes (value per time) on arrival
/// (inTangent) and on departure (outTangent). An infinite tangent holds the
/// value until the next key (a step).
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  bool operator==(const Keyframe&) const = default;
};

/// Keys sorted by time; between two keys the value follows the cubic Hermite
/// spline of their values and tangents. Before the first key and after the
/// last one the curve holds the end value (clamped).
class AnimationCurve {
 public:
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k);

  /// The value at time; 0 for a curve without keys.
  float Evaluate(float time) const;
  /// Adds a key in time order (a key at an existing time replaces it). Returns its index.
  int AddKey(Keyframe k);
  int length() const { return static_cast<int>(keys.size()); }
  bool empty() const { return keys.empty(); }

  /// Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// Flat tangents at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// One value for all time.
  static AnimationCurve Constant(float t0, float t1, float v);

  bool operator==(const AnimationCurve&) const = default;
};

/// Scene files write a curve as
///   "linear" | "easeInOut"                             (0..1 over 0..1)
///   [[time, value], [time, value, inTangent, outTangent], ...]
///   {"keys": [ ...as above, or {"time":..,"value":..,"inTangent":..,"outTangent":..} ]}
/// Keys given without tangents are flat (tangent 0). "inf" (a string) is an
/// infinite tangent. Keys need not be sorted.
template <>
struct FieldCodec<AnimationCurve> {
  static nlohmann::json Save(const AnimationCurve& v, Fields& f);
  static void Load(const nlohmann::json& j, AnimationCurve& v, Fields& f);
};

}  // namespace Arena
