#pragma once
// The arithmetic of one player throw, shared by the thrower, the autoplayer
// and the tests: what a drag on the screen means as power and sideways angle.
// Pixels are screen pixels (origin bottom-left), angles degrees, 32-bit floats
// as the rest of the game.

#include "platform/core/Math.h"

namespace Arena::ThrowMath {

/// Degrees per radian as the throw has always used it.
inline constexpr float kRadToDeg = 57.29578f;

/// Power of a drag: maxPower x (dragPixels / screenHeight / seconds).
/// A press and release seen in the same frame has lasted no measurable time;
/// it counts as one frame (frameSeconds) instead of dividing by zero, so a
/// quick tap never turns into an infinite push. With frameSeconds <= 0 as
/// well, 1/60 s stands in.
float DragPower(float maxPower, float dragPixels, float screenHeight, float seconds, float frameSeconds);

/// The drag line's deviation from the vertical: atan(dy / dx) in degrees,
/// folded (above 0 loses 90, below 0 gains 90). Up-left gives a positive
/// angle, up-right a negative one. A vertical line (dx = 0) gives 0, and so
/// does a drag of no length at all (dx = dy = 0); an exactly horizontal line
/// (dy = 0) gives 0 too.
float FoldedSlopeAngle(float dx, float dy);

/// |angle| capped at limit, keeping the side (0 and above count as positive).
float ClampAngle(float angle, float limit);

}  // namespace Arena::ThrowMath
