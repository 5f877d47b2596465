#pragma once
// Headless play of a run of matches for QA, benchmarks and the balance sweep
// (--matches N). A match is decided when the room logs its result: "玩家胜利"
// (the player won), "Ai胜利" or "游戏失败" (the player lost). After each
// decided match the session loads the scene of the level the player is on
// now (a win has advanced GameData::Level; a loss replays the level), at the
// end of the frame of the result; after the N-th it asks the program to stop.
//
// It reads the results from the log lines as they are traced (it installs
// the trace's line sink), so it works with or without a trace file.

#include <string>

#include "platform/core/Engine.h"

namespace Arena {

class MatchSession : public Module {
 public:
  /// The result lines of the rooms.
  static constexpr const char* kWin = "玩家胜利";
  static constexpr const char* kRivalWin = "Ai胜利";
  static constexpr const char* kSoloLoss = "游戏失败";

  /// Plays `matches` decided matches (>= 1), then Runtime::Quit().
  static void Start(int matches);
  /// Decided matches so far, and how many of them the player won.
  static int decided();
  static int won();

  void OnFrameEnd() override;
  void OnReset() override;

 private:
  void OnLine(const std::string& text);
  int target_ = 0;
  int decided_ = 0;
  int won_ = 0;
  bool pending_ = false;  // a result was logged in this frame
};

}  // namespace Arena
