#pragma once

namespace Arena {

/// Who threw a ball. Every ball carries one, and targets report scores with it;
/// a room scores nothing for any other value.
enum class BallMaster { Player = 0, Ai = 1 };

}  // namespace Arena
