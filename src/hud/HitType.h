#pragma once

namespace Arena {

/// The kind of a floating hint; each kind has its own template and path.
enum class HitType { Score = 0, Gold = 1, ChangeCharacter = 2, NotTheBall = 3, Level = 4 };

}  // namespace Arena
