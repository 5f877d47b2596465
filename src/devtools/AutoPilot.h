#pragma once
// Under --autoplay from the main menu the game plays itself end to end: the throwers throw by
// themselves (AutoThrow), and this module presses the buttons a player would
// press between matches — Play in the main menu, NEXT on the win panel,
// CONTINUE after a qualifier match, TRY AGAIN on the final panel — through the
// same pointer path as the mouse (a press and a release on the button's
// centre), once the button has been on screen and pressable for a moment.
//
// Offers that cost an ad or gold (revive, double reward, the shop) are left
// alone, so an autoplayed session changes progress only the way plain play does.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace Arena {

class AutoPilot : public Module {
 public:
  /// The buttons pressed, by object name, in order of preference.
  static const std::vector<std::string>& ButtonNames();
  /// Seconds a button must have been shown and pressable before it is pressed.
  static constexpr float kSettleSeconds = 1.0f;

  /// Joins the frame (once; idempotent).
  static void Install();
  /// Asks the program to stop once GameData::Level has reached level (-1: never).
  static void StopAtLevel(int level);

  void OnInput() override;
  void OnReset() override;
  void OnSceneUnload() override;

 private:
  std::string watching_;  // path of the button being waited on
  double since_ = 0;      // game time it was first seen pressable
  int releaseIn_ = -1;    // frames until the release of a press under way
  float x_ = 0, y_ = 0;
  int stopAtLevel_ = -1;
};

}  // namespace Arena
