// Whole matches of each kind, played by the program itself: the shipped scene
// started on its own, headless, seeded, the player's side on autoplay, until a
// side has won. Everything is read back from the trace: the level hint, the
// points of each side, the turn hints and the rival's first throw after each
// hand-over, the result line and what a win stores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefs/PlayerPrefs.h"
#include "progress/GameData.h"

using namespace Arena;

namespace {

struct MatchRun {
  const char* scene;
  int level;        // stored Level before the match (its row: ball count, target)
  const char* skill;
  int seed;
  int target;       // the row's target score
  bool exactTarget; // the goal-ball and solo rooms decide at exactly the target
  bool turns;       // the rooms with turns show turn hints
  float pause;      // seconds between a turn hint and the hand-over
};

struct Outcome {
  std::string result;  // "玩家胜利", "Ai胜利" or "游戏失败"
  double resultAt = -1;
  int player = 0, ai = 0;  // points up to the result
  std::vector<std::string> turnHints;
  std::vector<double> turnHintAt;
  std::vector<double> rivalThrowAt;  // the rival picks its target ("目标下标：")
  std::string firstHint;
  bool levelWin = false;
  int storedLevel = -1;  // last write of "level"
  bool sceneLoaded = false;
};

// Points from the scoring frames in order: every score plays "Perfect"; the
// player's also plays "Clap" right after it. The ring room logs the points of
// each score first ("Room加分方法:n"); the others score 1.
Outcome Read(const std::string& path, const std::string& scene) {
  Outcome o;
  std::ifstream in(path);
  std::string line;
  int pending = 0;  // points of a score whose side is not known yet
  bool open = false;
  auto settle = [&](bool player) {
    if (!open) return;
    if (o.resultAt < 0) (player ? o.player : o.ai) += pending;
    open = false;
  };
  int nextPoints = 1;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    const std::string kind = j["kind"];
    const double t = j["t"];
    if (kind == "scene" && j["name"] == scene) o.sceneLoaded = true;
    if (kind == "sound" && j["action"] == "play") {
      if (j["name"] == "Perfect") {
        settle(false);
        pending = nextPoints;
        nextPoints = 1;
        open = true;
      } else if (j["name"] == "Clap") {
        settle(true);
      }
      continue;
    }
    if (open && kind != "haptic") settle(false);
    if (kind == "log") {
      const std::string text = j["text"];
      if (const auto at = text.find("加分方法:"); at != std::string::npos)
        nextPoints = std::stoi(text.substr(at + std::string("加分方法:").size()));
      if ((text == "玩家胜利" || text == "Ai胜利" || text == "游戏失败") && o.resultAt < 0) {
        o.result = text;
        o.resultAt = t;
      }
      if (text.rfind("目标下标：", 0) == 0) o.rivalThrowAt.push_back(t);
    } else if (kind == "hint") {
      const std::string text = j["text"];
      if (o.firstHint.empty()) o.firstHint = text;
      if (text == "Rival's Turn" || text == "Your Turn") {
        o.turnHints.push_back(text);
        o.turnHintAt.push_back(t);
      }
    } else if (kind == "event" && j["name"] == "LevelWin") {
      o.levelWin = true;
    } else if (kind == "prefs" && j["key"] == "level" && !j.contains("error")) {
      o.storedLevel = j["value"].get<int>();
    }
  }
  settle(false);
  return o;
}

void WriteLevel(const std::string& prefs, int level) {
  std::remove(prefs.c_str());
  ASSERT_TRUE(PlayerPrefs::Open(prefs));
  GameData::ReloadForTests();
  GameData::Level = level;
  PlayerPrefs::Close();
  GameData::ReloadForTests();
}

class FullMatch : public ::testing::TestWithParam<MatchRun> {};

TEST_P(FullMatch, PlaysToAResultThatFollowsTheRoomsRules) {
  const MatchRun& r = GetParam();
  const std::string dir = ::testing::TempDir();
  // One pair of files per case and process: ctest runs the cases side by
  // side, and other test runs on the machine share the temporary folder.
  const std::string stem = dir + "/match_" + r.scene + "_" + std::to_string(r.seed) + "_" + std::to_string(::getpid());
  const std::string prefs = stem + ".db";
  const std::string trace = stem + ".jsonl";
  WriteLevel(prefs, r.level);
  const std::string cmd = std::string(ARENA_BINARY_DIR) + "/arena --headless --scene " + r.scene +
                          " --autoplay --autoplay-skill " + r.skill + " --seed " + std::to_string(r.seed) +
                          " --seconds 150 --prefs " + prefs + " --trace " + trace + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const Outcome o = Read(trace, r.scene);

  ASSERT_TRUE(o.sceneLoaded);
  EXPECT_EQ(o.firstHint, "Level " + std::to_string(r.level + 1));
  ASSERT_FALSE(o.result.empty()) << "no side won within 150 s";

  // The result follows the points at the moment it was decided.
  const bool solo = std::string(r.scene) == "Game4";
  if (o.result == "玩家胜利") {
    if (r.exactTarget) {
      EXPECT_EQ(o.player, r.target);
    } else {
      EXPECT_GE(o.player, r.target);
    }
    EXPECT_TRUE(o.levelWin);
    EXPECT_EQ(o.storedLevel, r.level + 1) << "a win stores the next level";
  } else {
    EXPECT_EQ(o.result, solo ? "游戏失败" : "Ai胜利");
    if (solo) {
      EXPECT_LT(o.player, r.target) << "the solo match is lost when the balls run out first";
      EXPECT_EQ(o.ai, 0) << "the rival never throws in the solo room";
    } else if (r.exactTarget) {
      EXPECT_EQ(o.ai, r.target);
    } else {
      EXPECT_GE(o.ai, r.target);
    }
    EXPECT_FALSE(o.levelWin);
    EXPECT_EQ(o.storedLevel, -1) << "a loss stores no level";
  }

  if (!r.turns) {
    EXPECT_TRUE(o.turnHints.empty());
    if (solo) {
      EXPECT_TRUE(o.rivalThrowAt.empty());
    }
    return;
  }
  ASSERT_FALSE(o.turnHints.empty()) << "the seed was picked for a match with a hand-over";
  // Turn hints alternate from "Rival's Turn"; the rival throws only in its
  // own turns, its first throw one cast (the room's aiSpeed, 1.2 s) after the
  // hand-over, which the ring room holds back by its pause.
  for (size_t i = 0; i < o.turnHints.size(); ++i)
    EXPECT_EQ(o.turnHints[i], i % 2 == 0 ? "Rival's Turn" : "Your Turn") << i;
  for (size_t i = 0; i < o.turnHintAt.size(); i += 2) {
    const double handOver = o.turnHintAt[i] + r.pause;
    double first = -1;
    for (double t : o.rivalThrowAt)
      if (t >= o.turnHintAt[i]) {
        first = t;
        break;
      }
    if (first < 0) continue;  // the match ended before the rival threw
    EXPECT_NEAR(first, handOver + 1.2, 0.05) << "rival turn " << i / 2;
  }
  for (double t : o.rivalThrowAt) {
    bool inRivalTurn = false;
    for (size_t i = 0; i < o.turnHintAt.size(); i += 2) {
      const double end = i + 1 < o.turnHintAt.size() ? o.turnHintAt[i + 1] : 1e9;
      if (t > o.turnHintAt[i] && t <= end + r.pause + 0.05) inRivalTurn = true;
    }
    EXPECT_TRUE(inRivalTurn) << "the rival threw at " << t << " outside its turn";
  }
}

// Seeds and skills picked so that each kind shows its interesting path: the
// turn rooms hand over at least once, the goal-ball room and the solo room
// end both ways across their rows.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FullMatch,
    ::testing::Values(MatchRun{"Game1", 0, "0.1", 4, 2, false, true, 0.0f},
                      MatchRun{"Game2", 1, "0.7", 1, 1, true, false, 0.0f},
                      MatchRun{"Game2", 1, "0.7", 4, 1, true, false, 0.0f},
                      MatchRun{"Game3", 2, "0.1", 3, 4, false, true, 1.0f},
                      MatchRun{"Game4", 3, "0.1", 5, 2, true, false, 0.0f},
                      MatchRun{"Game4", 3, "0.0", 8, 2, true, false, 0.0f}),
    [](const ::testing::TestParamInfo<MatchRun>& info) {
      return std::string(info.param.scene) + "_seed" + std::to_string(info.param.seed);
    });

}  // namespace
