/*
 * Counts vibrations, captures their trace records and follows the fading cue over stepped frames,
 * with an engine reset at both ends to clear the shared state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/trace/Trace.h"

using namespace Arena;

TEST(Haptics, VibrationIsCountedTracedAndLeavesAShortCue) {
  Engine::Get().Reset();
  std::vector<nlohmann::json> lines;
  Trace::SetSink([&](const nlohmann::json& j) {
    if (j.value("kind", "") == "haptic") lines.push_back(j);
  });
  EXPECT_EQ(Haptics::Count(), 0);
  EXPECT_EQ(Haptics::CueStrength(), 0.0f);
  EXPECT_LT(Haptics::LastTime(), 0.0);

  Engine::Get().Frame(1.0 / 60);
  Haptics::Vibrate();
  Haptics::Vibrate();
  EXPECT_EQ(Haptics::Count(), 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 3u);  // frame, t, kind: no members of its own
  EXPECT_EQ(lines[0]["frame"], 1);
  EXPECT_EQ(Haptics::CueStrength(), 1.0f);

  // The cue fades linearly over 0.2 s: 6 frames leave 0.5, 12 leave 0.
  for (int i = 0; i < 6; ++i) Engine::Get().Frame(1.0 / 60);  // 0.1 s later
  EXPECT_NEAR(Haptics::CueStrength(), 0.5f, 1e-3f);
  for (int i = 0; i < 6; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(Haptics::CueStrength(), 0.0f);

  Engine::Get().Reset();
  EXPECT_EQ(Haptics::Count(), 0);
  EXPECT_EQ(Haptics::CueStrength(), 0.0f);
  // The sink refers to the local list, so it must go before the test returns.
  Trace::SetSink(nullptr);
}
