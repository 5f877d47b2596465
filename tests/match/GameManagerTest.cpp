// The level holder and the start-up of "Main".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "MatchFixture.h"

using namespace Arena;
using namespace Arena::Testing;
using Strings = std::vector<std::string>;

namespace {

using LevelHolder = MatchFixture;

// Holds just a sound registry that knows BGM2 and a GameManager without fields, so the rows the
// holder ends up with come from ReadCSV and not from the scene.
nlohmann::json MainLike() {
  return nlohmann::json::parse(R"({"name": "Main", "objects": [
    {"name": "Sound", "components": [{"type": "AudioManager", "fields": {"sounds": [{"name": "BGM2", "clip": "BGM2"}]}}]},
    {"name": "Holder", "components": [{"type": "GameManager"}]}]})");
}

TEST_F(LevelHolder, StartDutiesInOrder) {
  ReadCSV::singleton->levelList = Levels(3);
  // SetUp left seven rows here; emptying them means the 3 rows expected at the end can only come
  // from levelList.
  GameManager::instance->levels.clear();
  // Nonzero beforehand, so the closing qualifier=0 and isQualifier=0 show a real reset.
  GameData::Qualifier = 2;
  GameData::IsQualifier = 1;
  LoadJson(MainLike());
  // Drops what the set-up and the load traced, so the list compared below covers the first frame
  // alone.
  lines.clear();
  Frames(1);
  // Four kinds are folded into one list in trace order, so the comparison also checks the order
  // between kinds. Lines of other kinds are ignored.
  Strings seen;
  for (auto& j : lines) {
    if (j["kind"] == "ad") seen.push_back("ad " + j["call"].get<std::string>());
    if (j["kind"] == "log") seen.push_back(j["text"]);
    if (j["kind"] == "sound") seen.push_back("sound " + j["name"].get<std::string>());
    if (j["kind"] == "prefs") seen.push_back(j["key"].get<std::string>() + "=" + j["value"].dump());
  }
  EXPECT_EQ(seen, (Strings{"ad HideMediumBanner", "Sdk Init fail!", "ad ShowBanner", "Sdk Init fail!",
                           "显示底部广告，隐藏中间广告", "sound BGM2", "新用户第一次进行游戏。", "IsFirstGame=1",
                           "qualifier=0", "isQualifier=0"}));
  EXPECT_EQ(GameManager::instance->levels.size(), 3u);
}

TEST_F(LevelHolder, SecondStartIsNoLongerTheFirstGame) {
  GameData::IsFirstGame = 1;
  LoadJson(MainLike());
  lines.clear();
  Frames(1);
  // No prefs line at all is expected: the mark is already set, and the qualifier values, untouched
  // here, are not traced either.
  EXPECT_TRUE(Texts("prefs", "key").empty());
  auto logs = Texts("log", "text");
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "新用户第一次进行游戏。"), 0);
}

TEST_F(LevelHolder, TableStaysReadableAfterItsSceneIsGone) {
  ReadCSV::singleton->levelList = Levels(4);
  LoadJson(MainLike());
  Frames(1);
  GameManager* first = GameManager::instance.get();
  EXPECT_TRUE(GameManager::instance.IsLive());
  // An empty scene replaces "Main". The field then still hands out the old holder, no longer live,
  // with its 4 rows intact.
  LoadJson({{"name", "Game1"}, {"objects", nlohmann::json::array()}});
  Frames(1);
  EXPECT_FALSE(GameManager::instance.IsLive());
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(GameManager::instance->levels.size(), 4u);
  // The next "Main" takes over.
  LoadJson(MainLike());
  EXPECT_NE(GameManager::instance.get(), first);
}

TEST_F(LevelHolder, SecondLiveHolderLeavesTheFieldAlone) {
  LoadJson(MainLike());
  GameManager* first = GameManager::instance.get();
  // The first holder is still live here, unlike in the test above, so a newcomer must not take the
  // field over.
  GameObject::Create("Another")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::instance.get(), first);
}

// The real program, twice on one store: the second run reads what the first wrote.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads one JSON value per line. A file that cannot be opened gives an empty list, in which the
// zero counts expected of the second run would hold too; the single BGM2 expected there rules that
// out.
std::vector<nlohmann::json> TraceOf(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(MainScene, SecondRunReadsWhatTheFirstWrote) {
  // mkdtemp replaces the X's in place, so it needs a writable array.
  char tmpl[] = "/tmp/arena-main-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  const std::string prefs = dir + "/fresh.sqlite";
  auto run = [&](const std::string& trace) {
    // Both runs get the same store path, the only state carried from one to the other. Output goes
    // to a file that is shown if a run fails.
    std::string cmd = std::string(ARENA_BINARY_DIR) + "/arena --headless --frames 120 --prefs " + prefs +
                      " --trace " + trace + " > " + dir + "/out.txt 2>&1";
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run(dir + "/t1.jsonl"), 0) << Slurp(dir + "/out.txt");
  ASSERT_EQ(run(dir + "/t2.jsonl"), 0) << Slurp(dir + "/out.txt");

  auto count = [](const std::vector<nlohmann::json>& t, const char* kind, const char* member, const char* value) {
    return std::count_if(t.begin(), t.end(), [&](const nlohmann::json& j) {
      // contains comes before the lookup, because [] on a const json object requires the key to
      // exist.
      return j["kind"] == kind && j.contains(member) && j[member] == value;
    });
  };
  auto first = TraceOf(dir + "/t1.jsonl");
  auto second = TraceOf(dir + "/t2.jsonl");
  EXPECT_EQ(count(first, "sound", "name", "BGM2"), 1);
  EXPECT_EQ(count(first, "prefs", "key", "IsFirstGame"), 1);
  EXPECT_EQ(count(first, "log", "text", "新用户第一次进行游戏。"), 1);
  // The second run found IsFirstGame = 1 in the store: no mark, no message.
  EXPECT_EQ(count(second, "sound", "name", "BGM2"), 1);
  EXPECT_EQ(count(second, "prefs", "key", "IsFirstGame"), 0);
  EXPECT_EQ(count(second, "log", "text", "新用户第一次进行游戏。"), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
