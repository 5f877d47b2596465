/*
 * Checks the arena command line from both sides: ParseCommandLine called directly, and the built
 * program run as a child process. The direct tests go through Parse, which yields options, or
 * nothing plus a message in error. The program tests build a shell command, run it with
 * std::system, and judge it by its exit status and by the text or JSON trace it leaves in the temp
 * folder. They therefore need the arena binary to be built already under ARENA_BINARY_DIR.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "launcher/CommandLine.h"

using namespace Arena;

namespace {
// Takes the arguments by value so that it can put a program name in front, as main receives it.
// The length passed on includes that name.
std::optional<LaunchOptions> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "arena");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}
}  // namespace

TEST(CommandLine, GoodArguments) {
  std::string error;
  auto o = Parse({"--headless", "--scene", "Game2", "--seed", "42", "--frames", "600", "--trace", "t.jsonl",
                  "--dump-scene", "d.json@30", "--screenshot", "a@b.png@5", "--autoplay"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Game2");
  EXPECT_EQ(*o->seed, 42u);
  EXPECT_EQ(o->frames, 600);
  EXPECT_EQ(o->dumpPath, "d.json");
  EXPECT_EQ(o->dumpFrame, 30);
  ASSERT_EQ(o->screenshots.size(), 1u);
  EXPECT_EQ(o->screenshots[0].path, "a@b.png");
  EXPECT_EQ(o->screenshots[0].frame, 5);
  EXPECT_LT(o->screenshots[0].seconds, 0.0);
  // A strip of frames from one run: every flag is kept, in order.
  auto t = Parse({"--screenshot", "win.png@6.5s", "--screenshot", "a.png@10", "--screenshot", "b.png@7s"}, error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->screenshots.size(), 3u);
  EXPECT_EQ(t->screenshots[0].path, "win.png");
  EXPECT_DOUBLE_EQ(t->screenshots[0].seconds, 6.5);
  EXPECT_EQ(t->screenshots[0].frame, -1);
  EXPECT_EQ(t->screenshots[1].path, "a.png");
  EXPECT_EQ(t->screenshots[1].frame, 10);
  EXPECT_EQ(t->screenshots[2].path, "b.png");
  EXPECT_DOUBLE_EQ(t->screenshots[2].seconds, 7.0);
  // Back to the first parse, where --autoplay came without a skill.
  EXPECT_TRUE(o->autoplay);
  EXPECT_LT(o->autoplaySkill, 0.0f) << "no skill given: the autoplayer's default";
  auto s = Parse({"--autoplay-skill", "0.35"}, error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->autoplay) << "a skill implies autoplay";
  EXPECT_FLOAT_EQ(s->autoplaySkill, 0.35f);
  // --report is accepted here because --balance is present; on its own it is refused, as the table
  // of bad arguments shows.
  auto b = Parse({"--balance", "5", "--levels", "1-40", "--report", "out"}, error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->balanceRuns, 5);
  EXPECT_EQ(b->levelTo, 40);
}

// --level and --until-level count levels the same way, from 1: level 4 played
// until it is won is "--level 4 --until-level 4", and the help says so.
TEST(CommandLine, LevelAndUntilLevelBothCountFromOne) {
  std::string error;
  auto o = Parse({"--level", "4", "--until-level", "4"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->level, 4);
  EXPECT_EQ(o->untilLevel, 4);
  // Counting starts at 1, so 0 is refused rather than read as the first level.
  EXPECT_FALSE(Parse({"--until-level", "0"}, error));
  const std::string usage = UsageText();
  EXPECT_EQ(usage.find("0-based"), std::string::npos) << usage;
  for (const char* flag : {"--level N", "--until-level N"}) {
    // The trailing " N" keeps "--level N" from matching "--levels", and the two leading dashes
    // keep it from matching inside "--until-level N".
    const size_t at = usage.find(flag);
    ASSERT_NE(at, std::string::npos) << flag;
    // Cuts out the flag's own help line, so that a "1-based" elsewhere in the text cannot satisfy
    // the check. On a last line with no newline, substr simply stops at the end of the text.
    const std::string line = usage.substr(at, usage.find('\n', at) - at);
    EXPECT_NE(line.find("1-based"), std::string::npos) << line;
  }
}

TEST(CommandLine, BadArgumentsSayWhy) {
  struct Case {
    std::vector<const char*> args;
    // Only a part of the message, so its wording may grow around it.
    const char* mustContain;
  };
  // Each row should break one rule only, or the message could be about something else: "5-2" comes
  // with --balance so that just the backward range is wrong. "12x" shows that a number must be
  // read to its end, "20x20" that a well-formed window size can still be refused, and "--trace
  // --headless" that a following flag is not taken as a value.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--scene"}, "--scene needs a value"},
      {{"--seed", "-3"}, "--seed needs"},
      {{"--seed", "12x"}, "--seed needs"},
      {{"--frames", "10", "--seconds", "2"}, "cannot be used together"},
      {{"--frames", "ten"}, "--frames needs"},
      {{"--dump-scene", "nofile"}, "FILE@FRAME"},
      {{"--screenshot", "x.png@"}, "FILE@FRAME"},
      {{"--screenshot", "x.png@s"}, "FILE@FRAME"},
      {{"--screenshot", "x.png@-2s"}, "FILE@FRAME"},
      {{"--levels", "5-2", "--balance", "1"}, "--levels needs"},
      {{"--report", "dir"}, "belong to --balance"},
      {{"--trace", "--headless"}, "--trace needs a value"},
      {{"--window", "900"}, "--window needs WxH"},
      {{"--window", "20x20"}, "--window needs WxH"},
      {{"--autoplay-skill", "1.5"}, "--autoplay-skill needs a number from 0 to 1"},
      {{"--autoplay-skill", "good"}, "--autoplay-skill needs"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so a message left by an earlier row cannot pass for this one.
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.mustContain), std::string::npos) << error;
  }
}

// --version prints the version of the build, from project(VERSION), and
// nothing runs: no scene, no store.
TEST(Program, VersionPrintsTheProjectVersionAndExits) {
  std::string error;
  auto o = Parse({"--version"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->version);
  EXPECT_EQ(std::string(VersionText()), std::string("arena ") + ARENA_TEST_VERSION + "\n");
  EXPECT_NE(std::string(UsageText()).find("--version"), std::string::npos);
  const std::string out = ::testing::TempDir() + "/arena_version.txt";
  const std::string cmd = std::string(ARENA_BINARY_DIR) + "/arena --version > " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  // Reads the file byte by byte without skipping white space, so the closing newline is compared
  // too.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, std::string("arena ") + ARENA_TEST_VERSION + "\n");
}

// The program itself: a headless run of a small scene leaves a trace with the
// scene load and its log lines; bad arguments exit 2, a missing scene exits 1.
TEST(Program, HeadlessRunTracesSceneAndLogs) {
  std::string exe = std::string(ARENA_BINARY_DIR) + "/arena";
  std::string trace = ::testing::TempDir() + "/arena_smoke.jsonl";
  std::string cmd = exe + " --headless --scene Sandbox --frames 600 --trace " + trace + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(trace);
  std::string line;
  int scenes = 0, logs = 0;
  while (std::getline(in, line)) {
    // Throws on a line that is not JSON, which fails the test: the whole trace must parse.
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "scene" && j["name"] == "Sandbox") ++scenes;
    // rfind from position 0 tests for a prefix, so the beat's text may go on after it.
    if (j["kind"] == "log" && j["text"].get<std::string>().rfind("sandbox beat", 0) == 0) ++logs;
  }
  EXPECT_EQ(scenes, 1);
  EXPECT_EQ(logs, 9);  // one a second from the first frame's start, 10 s of game time
  // std::system returns a wait status, not the exit code, so a code other than 0 has to be taken
  // out with WEXITSTATUS.
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " --nope 2> /dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " --headless --scene NoSuchScene 2> /dev/null").c_str())), 1);
}

// Autoplay started in the menu presses Play by itself; with an input script
// the script presses the buttons, so the menu waits for it.
TEST(Program, AutoplayLeavesTheButtonsToAnInputScript) {
  const std::string exe = std::string(ARENA_BINARY_DIR) + "/arena";
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "/arena_idle_script.txt";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program reads it. Its one command moves the pointer and presses nothing, so the script cannot
  // start a match.
  std::ofstream(script) << "at 3.5 move 10 10\n";
  // Runs the program for 4 s and returns the names of the scenes it loaded, in order.
  auto scenes = [&](const std::string& extra) {
    const std::string trace = dir + "/arena_pilot.jsonl";
    // Both runs share one prefs path; removing the store lets the second start without the
    // progress of the first.
    std::remove((dir + "/arena_pilot.sqlite").c_str());
    const std::string cmd = exe + " --headless --autoplay --seconds 4 --prefs " + dir + "/arena_pilot.sqlite --trace " +
                            trace + " " + extra + " > /dev/null 2>&1";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns a
    // list.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::string> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "scene") out.push_back(j["name"]);
    }
    return out;
  };
  const auto alone = scenes("");
  // Must stop the test when it fails, since the next line reads the second entry.
  ASSERT_GE(alone.size(), 2u) << "the pilot pressed Play";
  EXPECT_EQ(alone[1], "Game1");
  EXPECT_EQ(scenes("--script " + script), std::vector<std::string>{"Main"});
}
