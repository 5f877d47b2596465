#pragma once
// One floating hint text: it flies from a start point to an end point and
// removes itself when it arrives.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/Text.h"

namespace Arena {

class HitTextObj : public Behaviour {
 public:
  /// The hint's text.
  Ref<Text> text;
  /// Seconds of the flight.
  float moveTime = 1.5f;
  /// Ease of the flight (the tween's default ease when it has no keys).
  AnimationCurve animationCurve;

  void Reflect(Fields& f) override;

  /// Writes textCurrent, places the hint at dot[0] and flies it to dot[1]
  /// over moveTime seconds; 0.02 s after it lands the hint destroys itself.
  /// dot needs at least two points.
  void SetPosAndCurrent(const std::vector<Vector3>& dot, const std::string& textCurrent);
};

}  // namespace Arena
