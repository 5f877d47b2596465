#pragma once
// The phone's vibration motor, as the game uses it: one default buzz.
//
// On the desktop there is no motor: a vibration is counted, written to the
// trace (kind "haptic") and leaves a short cue, read through CueStrength(),
// that the window renderer shows as a view shake and an edge flash.

namespace Arena::Haptics {

/// How long the visible cue of one vibration lasts, seconds of game time.
inline constexpr float kCueSeconds = 0.2f;

/// One default vibration: counted, traced as {"kind":"haptic"}, cue restarted.
void Vibrate();
/// Vibrations since the start (or the last Engine::Reset).
int Count();
/// Game time (seconds) of the last vibration; negative when there was none.
double LastTime();
/// The cue at the current game time: 1 at the vibration, falling linearly to 0
/// after kCueSeconds; 0 when there was none.
float CueStrength();

}  // namespace Arena::Haptics
