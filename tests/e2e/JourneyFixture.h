#pragma once
// Whole-game journeys: the real arena program, headless, on the shipped
// scenes, driven by an input script from a fresh preference file. Everything
// is read back as a player or QA would: the trace, the preference file after
// the run, and the scene tree dumped at the last frame.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Arena::Testing {

class JourneyFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Values in the preference file before the first run (integer keys).
  void Seed(const std::vector<std::pair<std::string, int>>& values);
  /// What the preference file holds after a run; fallback when the key is missing.
  int Stored(const std::string& key, int fallback = -1);
  float StoredFloat(const std::string& key, float fallback = -1.0f);

  /// A settings file like the shipped one, with lines replaced ("key = value"
  /// lines whose key matches); returns its path.
  std::string Settings(const std::vector<std::pair<std::string, std::string>>& replace);

  /// Runs the program headless for frames frames (1/60 s each) on the script,
  /// with extra arguments; the scene tree is dumped after the last frame.
  /// Returns the exit code; the trace and the dump are read afterwards.
  int Run(const std::string& script, int frames, const std::string& extra = "");
  /// Runs the program headless on this store and trace with these arguments
  /// only (no script, no frame limit, no dump unless asked). The exit code.
  int RunArgs(const std::string& args);
  /// The program's output, for failure messages.
  std::string Output() const;

  // ----- the trace of the last run --------------------------------------------
  std::vector<nlohmann::json> Trace(const std::string& kind) const;
  /// Names of the scenes loaded, in order.
  std::vector<std::string> Scenes() const;
  /// Every value written to key, in order.
  std::vector<nlohmann::json> Writes(const std::string& key) const;
  /// Game time of the first log line with exactly text at or after from; -1 if none.
  double LoggedAt(const std::string& text, double from = 0) const;
  int Logged(const std::string& text) const;
  /// Game times of the hints with exactly text.
  std::vector<double> HintsAt(const std::string& text) const;
  std::vector<std::string> Events() const;
  /// Facade or SDK ad lines with this call name (SDK lines when sdk).
  std::vector<nlohmann::json> Ads(const std::string& call, bool sdk) const;
  bool SoundPlayed(const std::string& name) const;

  // ----- the scene tree at the last frame ---------------------------------------
  /// The dumped object at path ("Menu/MainMenu/Pages/MainPage/PlayButton"), or null.
  const nlohmann::json* Object(const std::string& path) const;
  /// The fields of a component of the object at path, or null.
  const nlohmann::json* Fields(const std::string& path, const std::string& type) const;
  /// The text of the Text component at path ("" when missing).
  std::string Label(const std::string& path) const;
  /// Active in the hierarchy at the last frame: the object and all its parents.
  bool Shown(const std::string& path) const;

  /// Script lines that click path every step seconds from from to to (a
  /// click on an object not on screen does nothing, so repeating it waits
  /// for the moment the object shows).
  static std::string ClickEvery(const std::string& path, double from, double to, double step = 0.5);
  /// Script lines of throws that miss: a quick drag to the right edge, low
  /// on the screen, every second from from to to.
  static std::string MissesEvery(double from, double to);

  std::string dir_, prefs_, trace_, dump_, out_;
  std::vector<nlohmann::json> lines_;
  nlohmann::json tree_;
};

}  // namespace Arena::Testing
