#pragma once

namespace Arena {

/// Whose character a CharacterObj dresses.
enum class CharacterEnum { Player = 0, Ai = 1 };

}  // namespace Arena
