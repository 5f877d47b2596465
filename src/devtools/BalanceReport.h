#pragma once
// What the balance sweep makes of its runs: one run's result read from its
// trace, the figures per level, and the CSV file.

#include <iosfwd>
#include <string>
#include <vector>

namespace Arena::Balance {

/// One headless match, as its trace tells it.
struct RunResult {
  /// A result line was logged ("玩家胜利", "Ai胜利" or "游戏失败").
  bool decided = false;
  /// The player won ("玩家胜利").
  bool won = false;
  /// "throw" lines of each side up to the result (all of them when undecided).
  int throws = 0;
  int rivalThrows = 0;
  /// Game seconds from the start of the match scene to the result (to the
  /// last line when undecided).
  double duration = 0.0;
};

/// Reads a JSON-lines trace; lines that do not parse are skipped. The first
/// result line decides the run; what comes after it does not count.
RunResult ReadTrace(std::istream& in);

/// The figures of one level over its runs.
struct LevelFigures {
  int level = 0;          ///< 1-based row of the level table
  std::string scene;      ///< the row's match scene
  int kind = 0;           ///< the scene's digit (see LevelTable::KindOf)
  int runs = 0;
  int decided = 0;        ///< runs with a result; the others ran out of time
  int wins = 0;
  double meanThrows = 0;  ///< the player's throws per run
  double meanRivalThrows = 0;
  double meanDuration = 0;  ///< game seconds per decided run (0 when none)
  /// wins / runs (an undecided run is no win); 0 without runs.
  double winRate() const { return runs ? static_cast<double>(wins) / runs : 0.0; }
};

/// Sums the runs of one level.
LevelFigures Summarise(int level, const std::string& scene, int kind, const std::vector<RunResult>& runs);

/// Writes the CSV: a header, then one row per level:
/// level,kind,win_rate,mean_throws,mean_duration,scene,runs,decided,mean_rival_throws.
/// False (and error set) when the file cannot be written.
bool WriteCsv(const std::string& path, const std::vector<LevelFigures>& levels, std::string& error);

}  // namespace Arena::Balance
