/*
 * Evaluates keyframed motion: LocalTime folds or clamps a state's running time into one pass of
 * the clip, and Sample turns such a time into a value from the neighbouring keys.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Arena {

Vector3 ClipCurve::Sample(float time) const {
  if (times.empty()) return {};
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  auto it = std::upper_bound(times.begin(), times.end(), time);
  // The early returns leave time strictly inside the keys, so k is at least 1 and k - 1 is valid.
  const size_t k = static_cast<size_t>(it - times.begin());  // first key after time
  const float t0 = times[k - 1], t1 = times[k];
  if (property == ClipProperty::Active || interpolation == ClipInterpolation::Step || t1 <= t0) return values[k - 1];
  float s = (time - t0) / (t1 - t0);
  if (interpolation == ClipInterpolation::Smooth) s = s * s * (3.0f - 2.0f * s);
  return Vector3::LerpUnclamped(values[k - 1], values[k], s);
}

float AnimationClip::LocalTime(double stateTime) const {
  if (stateTime <= 0.0) return 0.0f;
  // With length 2, a stateTime of 5 gives 2 here and 1 when looping.
  if (!loop) return static_cast<float>(std::min(stateTime, static_cast<double>(length)));
  // In double: a state may run for the whole session (the crowd, the menu).
  return static_cast<float>(std::fmod(stateTime, static_cast<double>(length)));
}

}  // namespace Arena
