// The session tools of QA and benchmarks through the real program: a run of
// --matches N stops after exactly N results (every match with throws of the
// player's side, also after a scene switch in the middle of a drag), says on
// stderr when it stopped for another reason, and every --screenshot is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/JourneyFixture.h"

namespace Arena::Testing {
namespace {

class SessionTools : public JourneyFixture {
 protected:
  struct Match {
    std::string scene;
    std::string result;  // the room's result line, "" while undecided
    int playerThrows = 0;
  };
  /// The matches of the last run, from the trace: each match scene loaded
  /// starts one, its result line and the player's throws belong to it.
  std::vector<Match> Matches() const {
    std::vector<Match> out;
    for (const auto& l : lines_) {
      const std::string kind = l.value("kind", "");
      if (kind == "scene") {
        const std::string name = l.value("name", "");
        if (name.rfind("Game", 0) == 0) out.push_back({name, "", 0});
      } else if (out.empty()) {
        continue;
      } else if (kind == "throw" && l.value("side", "") == "Player") {
        ++out.back().playerThrows;
      } else if (kind == "log" && !l.contains("level")) {
        const std::string text = l.value("text", "");
        if (out.back().result.empty() && (text == "玩家胜利" || text == "Ai胜利" || text == "游戏失败"))
          out.back().result = text;
      }
    }
    return out;
  }
  int Decided() const {
    int n = 0;
    for (const Match& m : Matches()) n += m.result.empty() ? 0 : 1;
    return n;
  }
  void ExpectThePlayerThrewInEveryMatch() const {
    for (const Match& m : Matches())
      EXPECT_GT(m.playerThrows, 0) << m.scene << " (" << (m.result.empty() ? "undecided" : m.result)
                                   << "): the player's side made no throw";
  }
};

// The win of level 4 (the solo room) comes while the autoplayer's next drag
// is under way; the session then loads Game1. The pointer must not stay held
// there, or the player never throws again and the turn room never ends.
TEST_F(SessionTools, MatchesFromALevelStopAfterTheNthResultWithThrowsInEveryMatch) {
  for (const char* seed : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    ASSERT_EQ(RunArgs(std::string("--autoplay --level 4 --matches 3 --seconds 600 --seed ") + seed), 0) << Output();
    const auto matches = Matches();
    ASSERT_GE(matches.size(), 2u) << Output();
    EXPECT_EQ(matches.front().scene, "Game4");
    EXPECT_EQ(Decided(), 3) << Output();
    EXPECT_TRUE(matches.back().result.size() > 0) << "the run stops at the frame of the third result";
    ExpectThePlayerThrewInEveryMatch();
    EXPECT_LT(lines_.back().value("t", 1e9), 300.0) << "three matches, not the --seconds limit";
    EXPECT_EQ(Output().find("stopped by"), std::string::npos) << Output();
  }
}

// From the menu the session plays through several kinds of room and scene
// switches; it once stopped making throws after the first few and the run
// only ended at --seconds.
TEST_F(SessionTools, MatchesFromTheMenuPlayExactlyNAndTheLevelMovesOn) {
  ASSERT_EQ(RunArgs("--autoplay --seed 7 --seconds 3000 --matches 12"), 0) << Output();
  EXPECT_EQ(Decided(), 12) << Output();
  ExpectThePlayerThrewInEveryMatch();
  EXPECT_GE(Stored("level"), 6) << "most of twelve matches are won at the default skill";
  EXPECT_EQ(Output().find("stopped by"), std::string::npos) << Output();
}

TEST_F(SessionTools, MatchesCutShortByTheSecondsLimitSaySoOnStderr) {
  ASSERT_EQ(RunArgs("--autoplay --scene Game1 --matches 50 --seconds 20"), 0) << Output();
  EXPECT_LT(Decided(), 50);
  const std::string out = Output();
  EXPECT_NE(out.find("arena: --matches 50: stopped by the --seconds limit after " + std::to_string(Decided()) +
                     " decided matches"),
            std::string::npos)
      << out;
}

// Headless, each screenshot request is dropped with one warning in the frame
// it was due: three flags, three requests (only the last one used to count).
TEST_F(SessionTools, EveryScreenshotFlagIsTaken) {
  ASSERT_EQ(RunArgs("--scene Game1 --frames 200 --screenshot a.png@10 --screenshot b.png@1s --screenshot c.png@150"),
            0)
      << Output();
  std::vector<long long> frames;
  for (const auto& l : Trace("log"))
    if (l.value("text", "").rfind("screenshot: needs a window", 0) == 0) frames.push_back(l.value("frame", -1LL));
  EXPECT_EQ(frames, (std::vector<long long>{10, 60, 150}));
}

}  // namespace
}  // namespace Arena::Testing
