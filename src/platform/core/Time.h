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
  /// Game time of the current fixed step (the sum of the steps run so far).
  static inline float fixedTime = 0.0f;
  /// Same as fixedTime, in double precision (where the sum is kept).
  static inline double fixedTimeAsDouble = 0.0;
  /// Frames started since the engine was reset; the first frame is 1.
  static inline long long frameCount = 0;
  /// Wall-clock seconds since the program started.
  static float realtimeSinceStartup();
  /// CPU time the calling thread has used, microseconds (frame costs).
  static double threadCpuMicros();
};

/// Window mode's frame times from the wall clock: each frame gets the wall
/// time since the last frame that ran. A frame that would be shorter than
/// minFrame is not run (Next gives a negative value) and its time goes to the
/// next frame, so no wall time is lost from game time. The engine limits a
/// frame's time (Engine::maxFrameTime).
class FrameClock {
 public:
  /// now: wall seconds (any steady origin) at the start of the first frame.
  explicit FrameClock(double now) : last_(now) {}
  /// The frame time to run now, seconds, or a negative value: not yet.
  double Next(double now) {
    const double dt = now - last_;
    if (dt < minFrame) return -1.0;
    last_ = now;
    return dt;
  }
  double minFrame = 1e-4;

 private:
  double last_;
};

}  // namespace Arena
