#pragma once

namespace Arena {

/// How the player's power and forward push map onto a throw: Game01 caps the
/// power at Player::maxClamped, Game02 at 2000, Game03 swaps power and forward
/// push (the drag drives the forward push, fowardPower the upward one).
enum class GameMode { Game01 = 0, Game02 = 1, Game03 = 2 };

}  // namespace Arena
