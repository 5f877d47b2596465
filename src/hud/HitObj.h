#pragma once
// A reusable hint object (the "score!" flash): every time it is shown it
// flies from its first point to its second and hides itself again.
//
// The points are read before its first frame. An object that starts hidden
// is shown once before that, so its very first showing neither moves nor
// hides it; every later showing flies.

#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationCurve.h"

namespace Arena {

class HitObj : public Behaviour {
 public:
  /// Flight points: 0 the start, 1 the end.
  std::vector<Ref<Transform>> pos;
  /// Seconds of the flight.
  float moveTime = 1.5f;
  AnimationCurve animationCurve;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void Start() override;

 private:
  /// World positions of pos; none before the first frame.
  std::optional<std::vector<Vector3>> dot_;
};

}  // namespace Arena
