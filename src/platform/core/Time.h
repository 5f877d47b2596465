#pragma once
// The game clock. Set by the engine at the start of each frame; inside
// FixedUpdate and physics callbacks deltaTime reads fixedDeltaTime.

namespace Arena {

struct Time {
  /// Seconds of game time at the start of this frame.
  static inline float time = 0.0f;
  /// Same as time, in double precision (what the routine scheduler uses).
  static inline double timeAsDouble = 0.0;
  /// Seconds since the last frame (fixedDeltaTime inside the fixed phase).
  static inline float deltaTime = 0.0f;
  /// The fixed physics step, 0.02 s.
  static inline float fixedDeltaTime = 0.02f;
  /// Game time of the current fixed step.
  static inline float fixedTime = 0.0f;
  /// Frames started since the engine was reset; the first frame is 1.
  static inline long long frameCount = 0;
  /// Wall-clock seconds since the program started.
  static float realtimeSinceStartup();
  /// CPU time the calling thread has used, microseconds (frame costs).
  static double threadCpuMicros();
};

}  // namespace Arena
