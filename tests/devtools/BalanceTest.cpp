// The balance sweep: reading a run's trace, the figures per level, the CSV and
// the chart, and a whole sweep over child processes (a stand-in program that
// checks how it was started and writes a made-up match).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devtools/BalanceChart.h"
#include "devtools/BalanceReport.h"
#include "devtools/BalanceSweep.h"
#include "devtools/LevelTable.h"

namespace Arena::Balance {
namespace {

namespace fs = std::filesystem;

// Follows the balance sweep stage by stage: trace text becomes a RunResult, results become
// LevelFigures, and figures become a CSV and a chart. RunSweep then joins the stages over child
// processes, and is judged by its return value (0 done, 1 a run failed, 2 levels refused) and by
// the report it leaves. Tests that write files share BalanceFiles, which gives each one a fresh
// temporary directory and removes it afterwards.
struct TraceCase {
  const char* name;
  std::vector<std::string> lines;
  bool decided, won;
  int throws, rivalThrows;
  double duration;
};

class ReadTraceCases : public ::testing::TestWithParam<TraceCase> {};

TEST_P(ReadTraceCases, ResultThrowsAndGameTime) {
  const TraceCase& c = GetParam();
  std::stringstream in;
  for (auto& l : c.lines) in << l << "\n";
  RunResult r = ReadTrace(in);
  EXPECT_EQ(r.decided, c.decided);
  EXPECT_EQ(r.won, c.won);
  EXPECT_EQ(r.throws, c.throws);
  EXPECT_EQ(r.rivalThrows, c.rivalThrows);
  EXPECT_NEAR(r.duration, c.duration, 1e-9);
}

// Time is counted from this line at 0.5, so a result at 40.5 means a duration of 40.0. Without a
// result the last line with a time counts: 6 in "look-alikes" gives 5.5.
const std::string kScene = R"({"frame":1,"t":0.5,"kind":"scene","name":"Game1"})";
const std::string kThrow = R"({"frame":5,"t":2,"kind":"throw","side":"Player"})";
const std::string kAiThrow = R"({"frame":6,"t":3,"kind":"throw","side":"Ai"})";
// The text goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string Log(const std::string& text, double t) {
  return R"({"frame":9,"t":)" + std::to_string(t) + R"(,"kind":"log","text":")" + text + R"("})";
}

INSTANTIATE_TEST_SUITE_P(
    Balance, ReadTraceCases,
    ::testing::Values(
        TraceCase{"win", {kScene, kThrow, kAiThrow, kThrow, Log("玩家胜利", 40.5)}, true, true, 2, 1, 40.0},
        TraceCase{"rival wins", {kScene, kAiThrow, Log("Ai胜利", 10.5)}, true, false, 0, 1, 10.0},
        TraceCase{"solo loss", {kScene, kThrow, Log("游戏失败", 20.5)}, true, false, 1, 0, 20.0},
        // Only the first result counts, and nothing after it.
        TraceCase{"first result", {kScene, Log("Ai胜利", 5.5), kThrow, Log("玩家胜利", 9)}, true, false, 0, 0, 5.0},
        // Other lines with the same words do not decide: an engine warning, a longer text.
        TraceCase{"look-alikes",
                  {kScene, R"({"t":3,"kind":"log","text":"玩家胜利","level":"warning"})", Log("玩家胜利!", 4),
                   R"({"t":6,"kind":"event","name":"玩家胜利"})"},
                  false, false, 0, 0, 5.5},
        TraceCase{"undecided", {kScene, kThrow, "garbage {", "", Log("加分", 30.5)}, false, false, 1, 0, 30.0},
        TraceCase{"empty", {}, false, false, 0, 0, 0.0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "rival wins" becomes
      // "rival_wins". Names must still differ after the replacement.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(BalanceFigures, UndecidedRunsAreNoWinsAndOnlyDecidedRunsHaveADuration) {
  std::vector<RunResult> runs{{true, true, 4, 3, 30.0}, {true, false, 6, 5, 50.0}, {false, false, 8, 7, 900.0}};
  LevelFigures f = Summarise(7, "Game3", 3, runs);
  // Wins and throws are divided by all three runs: 1/3, (4+6+8)/3 = 6 and (3+5+7)/3 = 5. Duration
  // takes the two decided runs, (30+50)/2 = 40; the 900 s of the undecided one would swamp it.
  EXPECT_EQ(f.runs, 3);
  EXPECT_EQ(f.decided, 2);
  EXPECT_EQ(f.wins, 1);
  EXPECT_NEAR(f.winRate(), 1.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(f.meanThrows, 6.0);
  EXPECT_DOUBLE_EQ(f.meanRivalThrows, 5.0);
  EXPECT_DOUBLE_EQ(f.meanDuration, 40.0);
  // A level without runs has a rate of 0, not the result of 0/0.
  EXPECT_DOUBLE_EQ(Summarise(1, "Game1", 1, {}).winRate(), 0.0);
}

TEST(BalanceLevelTable, KindsFromTheSceneDigits) {
  EXPECT_EQ(LevelTable::KindOf("Game1"), 1);
  EXPECT_EQ(LevelTable::KindOf("Game4"), 4);
  // A digit beyond the four kinds and a name without a digit both give 0, which the CSV writes as
  // "unknown".
  EXPECT_EQ(LevelTable::KindOf("Game7"), 0);
  EXPECT_EQ(LevelTable::KindOf("Main"), 0);
  EXPECT_STREQ(LevelTable::KindName(2), "goal");
  std::string error;
  auto rows = LevelTable::Load(error);
  ASSERT_EQ(rows.size(), 48u) << error;
  EXPECT_EQ(rows[0].gameName, "Game1");
  EXPECT_EQ(rows[3].gameName, "Game4");
}

class BalanceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/arena-balance-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed cleanup instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(BalanceFiles, CsvHasOneRowPerLevelAndSceneNamesCannotBreakIt) {
  std::vector<LevelFigures> levels{Summarise(1, "Game1", 1, {{true, true, 3, 2, 12.0}, {true, false, 5, 4, 20.0}}),
                                   Summarise(2, "Odd,\"name", 0, {})};
  std::string error;
  ASSERT_TRUE(WriteCsv((dir / "b.csv").string(), levels, error)) << error;
  // Row 1 has one win in two runs, 0.500, with throws (3+5)/2 = 4 and duration (12+20)/2 = 16. In
  // row 2 the comma and the quote each turn into an underscore, which keeps the columns in step.
  EXPECT_EQ(Read(dir / "b.csv"),
            "level,kind,win_rate,mean_throws,mean_duration,scene,runs,decided,mean_rival_throws\n"
            "1,turns,0.500,4.00,16.00,Game1,2,2,3.00\n"
            "2,unknown,0.000,0.00,0.00,Odd__name,0,0,0.00\n");
  // WriteCsv does not create the missing directory; it returns false.
  EXPECT_FALSE(WriteCsv((dir / "missing" / "b.csv").string(), levels, error));
}

TEST(BalanceChart, BarsStandAsHighAsTheWinRateInTheColourOfTheirKind) {
  std::vector<LevelFigures> levels;
  const double rates[] = {1.0, 0.5, 0.0, 0.25};
  for (int i = 0; i < 4; ++i) {
    LevelFigures f;
    f.level = i + 1;
    f.kind = i + 1;
    f.runs = f.decided = 4;
    // The rates are quarters and there are four runs, so the cast loses nothing: 4, 2, 0 and 1
    // wins.
    f.wins = static_cast<int>(rates[i] * 4);
    levels.push_back(f);
  }
  levels[1].decided = 3;  // one run of level 2 never ended
  Picture p = DrawChart(levels, 4);
  ASSERT_GE(p.width, 640);
  ASSERT_EQ(p.barCentres.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    int x = p.barCentres[i];
    // Rows count downwards, so a higher bar has a smaller top. The probes sit 2 pixels inside and
    // 3 above it, clear of the edge itself.
    int top = p.plotBottom - static_cast<int>(rates[i] * p.plotHeight);
    if (rates[i] > 0) {
      EXPECT_EQ(p.At(x, top + 2), KindColor(i + 1)) << "inside bar " << i;
    }
    EXPECT_NE(p.At(x, top - 3), KindColor(i + 1)) << "above bar " << i;
  }
  // Level 2's undecided quarter stands on its bar in grey, from 50 % to 75 %.
  const int x = p.barCentres[1];
  // 5/8 is 62.5 %, the middle of the grey part, and 7/8 is 87.5 %, well above it.
  const unsigned grey = p.At(x, p.plotBottom - p.plotHeight * 5 / 8);
  EXPECT_NE(grey, KindColor(2));
  EXPECT_NE(grey, p.At(x, p.plotBottom - p.plotHeight * 7 / 8)) << "the grey part ends at 75 %";
  EXPECT_EQ(p.At(p.barCentres[0] + 1, p.plotBottom - p.plotHeight * 5 / 8), KindColor(1));
  // The four kinds have four different colours.
  EXPECT_NE(KindColor(1), KindColor(2));
  EXPECT_NE(KindColor(3), KindColor(4));
}

TEST_F(BalanceFiles, ASweepRunsEveryLevelTheGivenTimesAndWritesTheReport) {
  SweepOptions o;
  o.runs = 3;
  o.levelFrom = 1;
  o.levelTo = 3;
  o.reportDir = (dir / "report").string();
  // Resolved against the working directory, so the tests have to be started where this relative
  // path exists.
  o.program = fs::absolute("tests/devtools/fixtures/balance_child.sh").string();
  o.workers = 4;
  // Two of the three seeds are odd, so levels 1 and 2 show 2/3 = 0.667. On level 3 one of those
  // two never ends, leaving 1/3 = 0.333 with 2 decided.
  ASSERT_EQ(RunSweep(o), 0);
  // See the stand-in: odd seeds win; level 3 seed 3 never ends.
  EXPECT_EQ(Read(dir / "report" / "balance.csv"),
            "level,kind,win_rate,mean_throws,mean_duration,scene,runs,decided,mean_rival_throws\n"
            "1,turns,0.667,3.00,12.00,Game1,3,3,1.00\n"
            "2,goal,0.667,3.00,22.00,Game2,3,3,2.00\n"
            "3,rings,0.333,3.33,31.50,Game3,3,2,3.00\n");
  std::string png = Read(dir / "report" / "balance.png");
  // The length is checked first because substr throws when it starts past the end of the string.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(BalanceFiles, LevelsOutsideTheTableAreRefused) {
  SweepOptions o;
  o.levelFrom = 40;
  o.levelTo = 49;
  o.reportDir = (dir / "report").string();
  o.program = "/bin/false";
  // Level 40 exists but 49 lies beyond the 48 rows, and that refuses the whole range. The program
  // would make a run fail with 1, so the 2 shows that the range was judged first.
  EXPECT_EQ(RunSweep(o), 2);
  EXPECT_FALSE(fs::exists(dir / "report" / "balance.csv"));
}

TEST_F(BalanceFiles, AFailingRunFailsTheSweepWithoutAReport) {
  SweepOptions o;
  o.levelFrom = o.levelTo = 1;
  o.reportDir = (dir / "report").string();
  o.program = "/bin/false";
  EXPECT_EQ(RunSweep(o), 1);
  EXPECT_FALSE(fs::exists(dir / "report" / "balance.csv"));
}

// Without a program named, the runs are forks of the sweep's own process:
// they must play exactly what the arena program started afresh plays.
TEST_F(BalanceFiles, ForkedRunsReportWhatStartedProgramsReport) {
  SweepOptions o;
  o.runs = 2;
  o.levelFrom = 1;
  o.levelTo = 4;  // one level of every kind
  o.workers = 4;
  o.reportDir = (dir / "forked").string();
  ASSERT_EQ(RunSweep(o), 0);
  o.reportDir = (dir / "started").string();
  o.program = std::string(ARENA_BINARY_DIR) + "/arena";
  ASSERT_EQ(RunSweep(o), 0);
  const std::string forked = Read(dir / "forked" / "balance.csv");
  // The heading and four levels make 5 lines. Without this count, two empty reports would pass as
  // equal.
  EXPECT_EQ(std::count(forked.begin(), forked.end(), '\n'), 5) << forked;
  EXPECT_EQ(forked, Read(dir / "started" / "balance.csv"));
}

TEST(BalanceSweep, EachRunIsAHeadlessAutoplayedSingleMatchOfItsLevel) {
  SweepOptions o;
  o.maxSeconds = 300;
  o.childArgs = {"--settings", "s.toml"};
  // Level and seed are neighbouring integers, easily swapped: the 6 must come out after --level
  // and the 4 after --seed. The extra childArgs come last.
  EXPECT_EQ(ChildArguments(o, "Game2", 6, 4, "/tmp/t.jsonl"),
            (std::vector<std::string>{"--scene", "Game2", "--headless", "--autoplay", "--seed", "4", "--level", "6",
                                      "--matches", "1", "--seconds", "300.00", "--trace", "/tmp/t.jsonl",
                                      "--settings", "s.toml"}));
}

}  // namespace
}  // namespace Arena::Balance
