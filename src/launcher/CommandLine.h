#pragma once
// The program's command line (see the README for the list of flags).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Arena {

struct LaunchOptions {
  bool headless = false;
  std::string scene = "Main";
  std::string prefsPath;     ///< empty: the default store in the data folder
  std::string settingsPath;  ///< empty: config/settings.toml
  std::optional<uint32_t> seed;
  long long frames = -1;     ///< stop after this many frames (-1: no limit)
  double seconds = -1;       ///< stop after this much game time (-1: no limit)
  std::string scriptPath;
  bool autoplay = false;
  float autoplaySkill = -1.0f;  ///< --autoplay-skill; negative: the autoplayer's default
  std::string tracePath;
  /// One --screenshot FILE@WHEN; the flag may be given any number of times.
  struct Shot {
    std::string path;
    long long frame = -1;  ///< FILE@FRAME
    double seconds = -1;   ///< FILE@SECONDSs: the first frame that ends at or after this game time
  };
  std::vector<Shot> screenshots;  ///< in the order given
  std::string dumpPath;
  long long dumpFrame = -1;
  int balanceRuns = 0;       ///< --balance N: the balance sweep instead of a game
  int levelFrom = -1, levelTo = -1;
  std::string reportDir;
  int level = -1;             ///< --level N: 1-based level row played (private store unless --prefs)
  int matches = 0;            ///< --matches N: stop after N decided matches, loading each next level
  std::string frameTimesPath; ///< --frame-times FILE: CPU and wall microseconds of every frame
  int untilLevel = -1;       ///< --until-level N: stop once level N (1-based) is won: GameData::Level >= N
  int windowWidth = 540;      ///< --window WxH: the window's first size
  int windowHeight = 960;
  bool help = false;
  bool version = false;       ///< --version: print VersionText() and exit
};

/// Parses argv. On a bad argument returns nullopt and sets error to one line.
std::optional<LaunchOptions> ParseCommandLine(int argc, const char* const* argv, std::string& error);
/// The usage text printed for --help and bad arguments.
const char* UsageText();
/// "arena <version>\n", the version of the build (project(VERSION) in CMakeLists.txt).
const char* VersionText();

}  // namespace Arena
