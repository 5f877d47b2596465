/*
 * Turns the program's arguments into a LaunchOptions value, or into one error message.
 * ParseCommandLine walks the arguments once, left to right, and stops at the first one it cannot
 * accept. Options with a value fetch it through a local helper that moves the loop index on, and
 * numbers go through small parsers that demand a full match before the range is checked. Rules
 * that involve two options wait until the loop has ended, so the order of the arguments does not
 * matter to them.
 */
#include "launcher/CommandLine.h"

#include <charconv>
#include <cstring>
#include <utility>

#ifndef ARENA_VERSION
#error "ARENA_VERSION comes from project(VERSION) (src/launcher/CMakeLists.txt)"
#endif

namespace Arena {

namespace {
// Succeeds only if the number uses up the whole string, so "12x", "+5" and " 5" all fail, as does
// a value too large for long long. Since "12x" still writes 12 to out, callers must look at the
// result before using it.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The same full-match rule as ParseInt; from_chars ignores the locale, so the decimal separator is
// a dot on every system.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "FILE@FRAME"
bool ParseAtFrame(const std::string& s, std::string& file, long long& frame) {
  size_t at = s.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  file = s.substr(0, at);
  return ParseInt(s.substr(at + 1), frame) && frame >= 0;
}

// "FILE@FRAME" or "FILE@SECONDSs" (game time; a window's frame rate varies,
// so a moment of play is easier to name by its time)
bool ParseAtFrameOrTime(const std::string& s, std::string& file, long long& frame, double& seconds) {
  size_t at = s.rfind('@');
  if (at != std::string::npos && at > 0 && s.size() > at + 2 && s.back() == 's') {
    file = s.substr(0, at);
    return ParseDouble(s.substr(at + 1, s.size() - at - 2), seconds) && seconds >= 0;
  }
  // Here seconds keeps the value the caller gave it, just as frame does in the branch above.
  return ParseAtFrame(s, file, frame);
}
}  // namespace

// This text is kept by hand apart from the parser, so a new option has to be added in both places.
const char* UsageText() {
  return "usage: arena [options]\n"
         "  --headless               no window, no audio device, fixed 1/60 s frames\n"
         "  --scene NAME             start in NAME instead of \"Main\"\n"
         "  --prefs FILE             preference store (default: $XDG_DATA_HOME/arena/prefs.sqlite)\n"
         "  --settings FILE          settings file (default: $XDG_CONFIG_HOME/arena/settings.toml, else the shipped one)\n"
         "  --seed N                 random seed\n"
         "  --frames N               stop after N frames\n"
         "  --seconds S              stop after S seconds of game time\n"
         "  --script FILE            timed input script\n"
         "  --autoplay               the player's side throws by itself\n"
         "  --autoplay-skill S       the autoplayer's skill, 0 (wild) to 1 (steady); implies --autoplay\n"
         "  --screenshot FILE@FRAME  write a PNG of frame FRAME (FILE@6.5s: the first frame at 6.5 s of game time);\n"
         "                           give it again for more pictures of the same run\n"
         "  --trace FILE             JSON-lines trace of everything observable\n"
         "  --dump-scene FILE@FRAME  the scene tree with its fields as JSON\n"
         "  --balance N              play every level N times headless and report\n"
         "  --levels A-B             levels of the balance sweep (default: all)\n"
         "  --report DIR             where the balance sweep writes its CSV and chart\n"
         "  --level N                play level N (1-based row of the level table); a private\n"
         "                           preference store unless --prefs is given\n"
         "  --matches N              stop after N decided matches, going on to the next level\n"
         "                           (or at --seconds/--frames, whichever comes first)\n"
         "  --frame-times FILE       CPU, wall and GL-work microseconds of every frame\n"
         "  --until-level N          stop once level N is won (1-based, as --level counts)\n"
         "  --window WxH             first size of the window (default 540x960)\n"
         "  --version                the game's version\n"
         "  --help                   this text\n";
}

// The pieces are joined as adjacent literals, so ARENA_VERSION must expand to a quoted string.
const char* VersionText() { return "arena " ARENA_VERSION "\n"; }

// On failure the result is empty and error holds the message; on success error is left untouched.
// Help and version only set flags, so a bad argument after them still fails. When an option is
// repeated the last value wins, except for screenshots, which add up.
std::optional<LaunchOptions> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  LaunchOptions o;
  bool sawFrames = false, sawSeconds = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) -> bool {
      // A following argument that begins with "--" is taken as the next option, so "--scene
      // --headless" reports a missing value instead of using "--headless" as the scene name. A
      // single dash gets through, which leaves "-5" to the range checks.
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--scene") { if (!value(o.scene)) return std::nullopt; }
    else if (a == "--prefs") { if (!value(o.prefsPath)) return std::nullopt; }
    else if (a == "--settings") { if (!value(o.settingsPath)) return std::nullopt; }
    else if (a == "--script") { if (!value(o.scriptPath)) return std::nullopt; }
    else if (a == "--trace") { if (!value(o.tracePath)) return std::nullopt; }
    else if (a == "--report") { if (!value(o.reportDir)) return std::nullopt; }
    else if (a == "--frame-times") { if (!value(o.frameTimesPath)) return std::nullopt; }
    else if (a == "--level" || a == "--matches") {
      long long n;
      if (!value(v)) return std::nullopt;
      // The upper limit also keeps the value within int for the cast below.
      if (!ParseInt(v, n) || n < 1 || n > 1000000) { error = a + " needs a whole number >= 1, got '" + v + "'"; return std::nullopt; }
      (a == "--level" ? o.level : o.matches) = static_cast<int>(n);
    }
    else if (a == "--seed") {
      long long n;
      if (!value(v)) return std::nullopt;
      // The largest accepted seed is the largest uint32_t, so the cast loses nothing.
      if (!ParseInt(v, n) || n < 0 || n > 0xffffffffLL) { error = "--seed needs a whole number from 0 to 4294967295, got '" + v + "'"; return std::nullopt; }
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.frames) || o.frames < 0) { error = "--frames needs a whole number >= 0, got '" + v + "'"; return std::nullopt; }
      // A separate flag, because 0 is an accepted count and could not show whether the option was
      // given.
      sawFrames = true;
    } else if (a == "--autoplay-skill") {
      if (!value(v)) return std::nullopt;
      double skill;
      if (!ParseDouble(v, skill) || skill < 0 || skill > 1) { error = "--autoplay-skill needs a number from 0 to 1, got '" + v + "'"; return std::nullopt; }
      o.autoplay = true;
      o.autoplaySkill = static_cast<float>(skill);
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      if (!ParseDouble(v, o.seconds) || o.seconds < 0) { error = "--seconds needs a number >= 0, got '" + v + "'"; return std::nullopt; }
      sawSeconds = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      LaunchOptions::Shot shot;
      if (!ParseAtFrameOrTime(v, shot.path, shot.frame, shot.seconds)) { error = "--screenshot needs FILE@FRAME or FILE@SECONDSs, got '" + v + "'"; return std::nullopt; }
      o.screenshots.push_back(std::move(shot));
    } else if (a == "--dump-scene") {
      if (!value(v)) return std::nullopt;
      if (!ParseAtFrame(v, o.dumpPath, o.dumpFrame)) { error = "--dump-scene needs FILE@FRAME, got '" + v + "'"; return std::nullopt; }
    } else if (a == "--balance") {
      long long n;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < 1 || n > 100000) { error = "--balance needs a number of runs >= 1, got '" + v + "'"; return std::nullopt; }
      o.balanceRuns = static_cast<int>(n);
    } else if (a == "--until-level") {
      long long n;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < 1 || n > 1000000) { error = "--until-level needs a level number >= 1, got '" + v + "'"; return std::nullopt; }
      o.untilLevel = static_cast<int>(n);
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      size_t x = v.find('x');
      long long w, h;
      // The order matters: w and h have no value until both ParseInt calls succeed, and || stops
      // at the first failure before the range tests read them.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 100 ||
          h < 100 || w > 8192 || h > 8192) {
        error = "--window needs WxH between 100 and 8192, got '" + v + "'";
        return std::nullopt;
      }
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      size_t dash = v.find('-');
      long long lo, hi;
      // "3-7" gives 3 and 7, and "5-5" selects a single level. A leading dash leaves an empty
      // first part, which ParseInt refuses.
      if (dash == std::string::npos || !ParseInt(v.substr(0, dash), lo) || !ParseInt(v.substr(dash + 1), hi) || lo < 1 || hi < lo) {
        error = "--levels needs A-B with 1 <= A <= B, got '" + v + "'";
        return std::nullopt;
      }
      o.levelFrom = static_cast<int>(lo);
      o.levelTo = static_cast<int>(hi);
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (sawFrames && sawSeconds) {
    error = "--frames and --seconds cannot be used together";
    return std::nullopt;
  }
  // Accepted values of --balance and --levels start at 1, so 0 can stand for "not given" in both
  // tests.
  if ((o.levelFrom > 0 || !o.reportDir.empty()) && o.balanceRuns == 0) {
    error = "--levels and --report belong to --balance";
    return std::nullopt;
  }
  return o;
}

}  // namespace Arena
