#include "throwing/ThrowMath.h"

#include <cmath>

namespace Arena::ThrowMath {

float DragPower(float maxPower, float dragPixels, float screenHeight, float seconds, float frameSeconds) {
  if (!(seconds > 0.0f)) seconds = frameSeconds > 0.0f ? frameSeconds : 1.0f / 60.0f;
  if (!(screenHeight > 0.0f)) return 0.0f;
  return maxPower * (dragPixels / screenHeight / seconds);
}

float FoldedSlopeAngle(float dx, float dy) {
  // atan(dy / 0) would come out a hair off 90 in floats and fold to a tiny
  // non-zero angle; a vertical drag is straight ahead by definition.
  if (dx == 0.0f) return 0.0f;
  float angle = std::atan(dy / dx) * kRadToDeg;
  if (angle > 0.0f) return angle - 90.0f;
  if (angle < 0.0f) return angle + 90.0f;
  return 0.0f;
}

float ClampAngle(float angle, float limit) {
  if (std::fabs(angle) > limit) return angle >= 0.0f ? limit : -limit;
  return angle;
}

}  // namespace Arena::ThrowMath
