#pragma once
// A tutorial pointer (a hand, an arrow) that slides from where it stands to
// a point several times over, then hides.
//
// The path points are read once, before the first frame. The move starts
// then and each later time the object is shown; the first showing of an
// object that starts hidden comes before its first frame and finds no
// points, so it moves only once from the first-frame step.

#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationCurve.h"

namespace Arena {

class CourseUIContorl : public Behaviour {
 public:
  /// Path nodes; entry 1 is where each pass ends (at least two entries).
  std::vector<Ref<Transform>> pos;
  /// Seconds of one pass.
  float time = 3.0f;
  /// Number of passes; each starts again where the move began.
  int loopCount = 3;
  /// Ease of each pass (empty: the default ease).
  AnimationCurve curve;

  void Reflect(Fields& f) override;
  /// Each showing after the first frame: MoveBarrier().
  void OnEnable() override;
  /// Reads the world positions of pos, then MoveBarrier().
  void Start() override;

  /// Starts the passes toward pos[1]; hides the object when they end.
  /// Nothing before the points were read.
  void MoveBarrier();

 private:
  std::optional<std::vector<Vector3>> posVec;
};

}  // namespace Arena
