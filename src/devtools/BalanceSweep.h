#pragma once
// The balance sweep (arena --balance N [--levels A-B] [--report DIR]): every
// level of the level table is played N times headless, the autoplayer
// against the rival, each run a child process of the arena program itself:
//
//   arena --scene <row's scene> --headless --autoplay --seed k --level L
//         --matches 1 --seconds <cap> --trace <tmp>/L-k.jsonl
//
// on hardware_concurrency() children at once. A child is a fork of the sweep
// (which has parsed the scene files and templates once, so the runs only
// build them) that parses that command line and runs the game as the arena
// program would; a test may name a stand-in program to start instead. Each child has its own
// preference store (--level makes a private one) and its own data folder
// (ARENA_DATA_DIR and XDG_DATA_HOME point into the sweep's temporary
// folder), so runs neither touch the player's progress nor each other. The
// result, the throws and the game time of each run come from its trace
// (BalanceReport.h); the sweep writes DIR/balance.csv and DIR/balance.png
// and prints the table.

#include <string>
#include <vector>

#include "devtools/BalanceReport.h"

namespace Arena::Balance {

struct SweepOptions {
  /// Runs per level, >= 1.
  int runs = 1;
  /// 1-based rows of the level table, both included; -1: from the first / to the last.
  int levelFrom = -1, levelTo = -1;
  /// Where balance.csv and balance.png go (created when missing).
  std::string reportDir = "balance-report";
  /// A program to start for each run (a test's stand-in); empty: each run is a fork of this process.
  std::string program;
  /// Child processes at once; 0: std::thread::hardware_concurrency().
  int workers = 0;
  /// Game seconds after which an undecided run stops.
  double maxSeconds = 900;
  /// Passed to every child after the sweep's own arguments (--settings, --autoplay-skill).
  std::vector<std::string> childArgs;
};

/// One run's command line after the program name.
std::vector<std::string> ChildArguments(const SweepOptions& o, const std::string& scene, int level, int seed,
                                        const std::string& tracePath);

/// Runs the sweep. Returns the exit code: 0 when the report was written, 1
/// when the level table cannot be read, a run fails to start or the report
/// cannot be written, 2 when --levels lies outside the table.
int RunSweep(const SweepOptions& o);

}  // namespace Arena::Balance
