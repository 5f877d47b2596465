#pragma once
// The rows of the four configuration tables (plain records, no behaviour).
// ReadCSV fills lists of them; copy a record to keep it.

#include <string>

namespace Arena {

/// One row of the item table. Row n is item n of both shop categories.
struct GunConfig {
  /// Price of the item in gold.
  int commodity = 0;
  /// Reward multiplier; the shop shows "x" + value, a win multiplies both equipped items' values.
  float Skin = 0.0f;
};

/// One row of the name table: a computer player's display name.
struct NameConfig {
  std::string name;
};

/// One row of the level table.
struct LevelConfig {
  /// The match scene to load; its digits (1 to 4) tell the kind of game.
  std::string gameName;
  /// 1-based number of the target layout shown in that scene.
  int childLevel = 0;
  /// Balls a thrower receives each time its turn begins.
  int ballCount = 0;
  /// Score needed to win, the same for both sides.
  int targetScore = 0;
};

/// One row of the continent table; row r belongs to continent r + 1.
struct ZhouConfig {
  /// The Level (0-based, before the win is counted) whose normal win completes this continent.
  int level = 0;
};

}  // namespace Arena
