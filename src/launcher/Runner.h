#pragma once
// One run of the game from the command line: set-up, the main loop, clean-up.

#include "launcher/CommandLine.h"

namespace Arena {

/// Runs the game as the options say. Returns the process exit code: 0 after a
/// normal end, 1 when a file failed to load (what and where on stderr).
int RunGame(const LaunchOptions& options);

}  // namespace Arena
