#pragma once
// A keyframed motion of an object's transforms: what an animator state plays.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Arena {

/// What a clip curve moves on its object.
enum class ClipProperty {
  LocalPosition,     ///< "localPosition", [x, y, z]
  LocalEulerAngles,  ///< "localEulerAngles", degrees [x, y, z]
  LocalScale,        ///< "localScale", [x, y, z]
  Active,            ///< "active", true/false: shows or hides the object (always stepped)
};

/// How a curve goes from one key to the next.
enum class ClipInterpolation {
  Linear,  ///< "linear"
  Smooth,  ///< "smooth": slow out of each key and slow into the next
  Step,    ///< "step": holds each key's value until the next key
};

/// One property of one object, keyed over time. With relative set, the values
/// are offsets from the object's own resting value (added to the position,
/// turned after the rotation, multiplied into the scale), so one clip fits
/// figures that place their parts differently.
struct ClipCurve {
  std::string path;  ///< object below the animator's, "Body/ArmL"; "" is the animator's own object
  ClipProperty property = ClipProperty::LocalPosition;
  ClipInterpolation interpolation = ClipInterpolation::Linear;
  bool relative = false;
  std::vector<float> times;     ///< seconds, ascending
  std::vector<Vector3> values;  ///< one per time; Active keeps 1 or 0 in x
  int binding = -1;             ///< index into the controller's bindings (set by the controller)

  /// The value at time seconds (clamped to the first and last key).
  Vector3 Sample(float time) const;
};

class AnimationClip {
 public:
  std::string name;
  /// Seconds of one pass (> 0).
  float length = 1.0f;
  /// A looping clip starts over after length; a clip played once holds its last pose.
  bool loop = false;
  std::vector<ClipCurve> curves;

  /// The clip's own time for a state that has run for stateTime seconds.
  float LocalTime(double stateTime) const;
};

}  // namespace Arena
