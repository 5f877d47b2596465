#pragma once
// A moving obstacle: back and forth for ever along a path that starts where
// it stands and runs through the points of pos, one pass every time seconds.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationCurve.h"

namespace Arena {

class BarrierObj : public Behaviour {
 public:
  /// The points of the path, in order.
  std::vector<Ref<Transform>> pos;
  /// Seconds of one pass along the path.
  float time = 3.0f;
  /// Easing of each pass (a curve without keys: the default ease).
  AnimationCurve curve;

  void Reflect(Fields& f) override;
  /// Takes the points' world positions, then MoveBarrier.
  void Start() override;

  /// Starts the endless path movement: straight segments, resolution 10, each
  /// pass eased by curve, every other pass backward.
  void MoveBarrier();

 private:
  std::vector<Vector3> posVec;  // world positions of pos, taken at start
};

}  // namespace Arena
