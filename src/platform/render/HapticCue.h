#pragma once
// What a window shows of a vibration (the desktop has no motor): the 3D view
// shakes a few pixels and a warm flash lines the edges of the game area, both
// fading with Haptics::CueStrength() over its 0.2 s. The UI stays still, so
// buttons never move under the pointer.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"

namespace Arena::HapticCue {

/// Largest offset of the 3D view at a full cue, game pixels.
inline constexpr float kShakePixels = 6.0f;
/// Width of the edge flash at a full cue, game pixels.
inline constexpr float kFlashPixels = 14.0f;
/// Opacity of the edge flash at a full cue.
inline constexpr float kFlashAlpha = 0.55f;

/// Offset of the 3D view in game pixels for a cue strength (0..1) at game
/// time t seconds; zero without a cue, never longer than kShakePixels * cue.
Vector2 Shake(float cue, double t);
/// The edge flash of a w x h game area (pixels, origin bottom-left): four
/// strips along the edges, or nothing without a cue.
std::vector<Quad2D> Flash(float cue, float w, float h);

}  // namespace Arena::HapticCue
