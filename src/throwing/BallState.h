#pragma once

namespace Arena {

/// Where a ball is in its life: flying or bouncing, rolling, finished.
enum class BallState { Jump = 0, Roll = 1, Stop = 2 };

}  // namespace Arena
