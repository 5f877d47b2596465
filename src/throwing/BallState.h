#pragma once

namespace Arena {

/// Where a thrown ball is in its life. Stop is final: once a ball is in Stop
/// nothing moves it to another state.
enum class BallState {
  Jump = 0,  ///< flying or bouncing
  Roll = 1,  ///< has stayed in contact long enough; stillness is being sampled
  Stop = 2,  ///< finished; the ball is being removed or is gone
};

/// "Jump", "Roll" or "Stop" (what the rings write to the log).
inline const char* BallStateName(BallState s) {
  switch (s) {
    case BallState::Jump: return "Jump";
    case BallState::Roll: return "Roll";
    case BallState::Stop: return "Stop";
  }
  return "Jump";
}

}  // namespace Arena
