/*
 * Checks how ReadCSV fills its four lists when the component is created, and what is left in them
 * when a table is bad. UseResources writes a small assets folder and makes it the root; NewLoader
 * then adds the component, which reads at once, so the files have to be there first. The tables
 * are read in the order item, name, level, continent, and the first failure ends the reading with
 * one log line. The ShippedTables tests keep the normal root and check the content of the real
 * tables. The singleton is shared by all tests, so it is reset before and after each one.
 */
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Strings.h"
#include "platform/csv/CsvTable.h"
#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/trace/Trace.h"
#include "progress/ReadCSV.h"
#include "support/EngineFixture.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

class ReadCSVTest : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ReadCSV::singleton.ResetForTests();
    // Taken before UseResources can change the root. TearDown puts it back, or later tests would
    // look for assets in a deleted folder.
    oldRoot = Assets::Root();
    Trace::SetSink([this](const nlohmann::json& j) {
      if (j["kind"] == "log") logs.push_back(j["text"]);
    });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    Assets::SetRoot(oldRoot);
    // Stays empty in tests that never call UseResources, and then there is nothing to delete.
    if (!tmp.empty()) fs::remove_all(tmp);
    EngineFixture::TearDown();
    ReadCSV::singleton.ResetForTests();
  }
  // An assets folder holding only the given resources (nullopt: no such file).
  void UseResources(const std::map<std::string, std::optional<std::string>>& files) {
    // One folder serves the whole test. Later calls keep it and replace its contents.
    if (tmp.empty()) {
      char tmpl[] = "/tmp/arena-readcsv-XXXXXX";
      tmp = mkdtemp(tmpl);
    }
    // Files from an earlier call must go, or a table given as nullopt would still be found. The
    // loop over the failure cases depends on this.
    fs::remove_all(tmp + "/resources");
    fs::create_directories(tmp + "/resources");
    // Binary mode writes the bytes as given, so the \r\n line ends and the byte order mark in the
    // dialect test reach the parser unchanged.
    for (auto& [name, text] : files)
      if (text) std::ofstream(tmp + "/resources/" + name + ".csv", std::ios::binary) << *text;
    Assets::SetRoot(tmp);
  }
  // The tables have been read, or have failed, by the time this returns: the tests look at the
  // lists without running a frame.
  ReadCSV* NewLoader(const std::string& name = "Loader") {
    return GameObject::Create(name)->AddComponent<ReadCSV>();
  }
  std::string oldRoot, tmp;
  std::vector<std::string> logs;
};

// These four good tables have two rows each, so a 2 among the expected counts below means that the
// table was read to its end.
const char* kGun = "commodity,Skin\n0,1.0\n40,1.5\n";
const char* kNames = "name\nAda\n Bo \n";
const char* kLevels = "gameName,childLevel,ballCount,targetScore\nGame1,1,3,2\nGame4,2,7,3\n";
const char* kZhou = "level\n5\n12\n";

TEST_F(ReadCSVTest, PlaceholderBeforeAnyLoaderHasEmptyLists) {
  // Before any loader exists the singleton gives a placeholder and not null, so its lists can be
  // walked without a check.
  ASSERT_NE(ReadCSV::singleton.get(), nullptr);
  EXPECT_TRUE(ReadCSV::singleton.IsPlaceholder());
  EXPECT_TRUE(ReadCSV::singleton->gunConfigs.empty());
  EXPECT_TRUE(ReadCSV::singleton->nameList.empty());
  EXPECT_TRUE(ReadCSV::singleton->levelList.empty());
  EXPECT_TRUE(ReadCSV::singleton->zhouList.empty());
}

TEST_F(ReadCSVTest, ReadsFourTablesAtCreationByPosition) {
  UseResources({{"GunConfig", kGun}, {"NameConfig", kNames}, {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}});
  ReadCSV* r = NewLoader();
  EXPECT_EQ(ReadCSV::singleton.get(), r);
  ASSERT_EQ(r->gunConfigs.size(), 2u);
  EXPECT_EQ(r->gunConfigs[1].commodity, 40);
  EXPECT_EQ(r->gunConfigs[1].Skin, 1.5f);
  ASSERT_EQ(r->nameList.size(), 2u);
  EXPECT_EQ(r->nameList[1].name, " Bo ");  // text as is
  ASSERT_EQ(r->levelList.size(), 2u);
  EXPECT_EQ(r->levelList[1].gameName, "Game4");
  EXPECT_EQ(r->levelList[1].childLevel, 2);
  EXPECT_EQ(r->levelList[1].ballCount, 7);
  EXPECT_EQ(r->levelList[1].targetScore, 3);
  ASSERT_EQ(r->zhouList.size(), 2u);
  EXPECT_EQ(r->zhouList[1].level, 12);
  EXPECT_TRUE(logs.empty());
}

TEST_F(ReadCSVTest, DialectDetailsReachTheRecords) {
  // With ';' as separator "2,5e0" is a single field. The comment line and the empty line give no
  // record, " 5 " and "+7" are read as numbers, and a third column may be present or absent. "
  // #hash" begins with a space, so it is a name and not a comment.
  UseResources({{"GunConfig", "commodity;Skin;note\r\n# comment\r\n 5 ;2,5e0;extra,stuff\r\n\r\n+7;0.5\r\n"},
                {"NameConfig", "name\n\"Quoted, \"\"Name\"\"\"\n #hash\n"},
                {"LevelConfig", "gameName,childLevel,ballCount,targetScore\n"},
                {"ContinentConfig", "\xEF\xBB\xBFlevel,\n5,ignored\n"}});
  ReadCSV* r = NewLoader();
  ASSERT_EQ(r->gunConfigs.size(), 2u);
  EXPECT_EQ(r->gunConfigs[0].commodity, 5);
  // "2,5e0" in the classic locale: ',' groups digits, so this reads 25.
  EXPECT_EQ(r->gunConfigs[0].Skin, 25.0f);
  EXPECT_EQ(r->gunConfigs[1].commodity, 7);
  ASSERT_EQ(r->nameList.size(), 2u);
  EXPECT_EQ(r->nameList[0].name, "Quoted, \"Name\"");
  EXPECT_EQ(r->nameList[1].name, " #hash");
  // A table with a header and no rows does not stop the reading: the continent table after it
  // still gives its one row.
  EXPECT_TRUE(r->levelList.empty());
  ASSERT_EQ(r->zhouList.size(), 1u);
  // No level to play: the one line says so, and the program fails its load.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("LevelConfig has no rows"), std::string::npos) << logs[0];
  EXPECT_NE(Runtime::LoadFailure().find("LevelConfig has no rows"), std::string::npos);
  // The load failure belongs to the whole program, so it is cleared here and does not carry over
  // into the next test.
  Runtime::ClearLoadFailure();
}

// The four counts are the rows each list holds afterwards. The table that failed keeps the rows
// before the bad one, and the lists after it stay empty.
struct FailureCase {
  const char* name;
  std::map<std::string, std::optional<std::string>> files;
  size_t guns, names, levels, zhous;
};

TEST_F(ReadCSVTest, FirstFailureStopsItsTableAndTheRest) {
  // In the first case 10 is kept, abc stops the table and 20 is not reached, giving 1, 0, 0, 0. In
  // "short row" two levels stand before the row with three fields, giving 2, 2, 2, 0. 2147483648
  // is one more than a 32-bit int can hold.
  const FailureCase cases[] = {
      {"letters in the item table", {{"GunConfig", "commodity,Skin\n10,1\nabc,1\n20,1\n"}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 1, 0, 0, 0},
      {"bad float", {{"GunConfig", "commodity,Skin\n10,x1\n"}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 0, 0, 0, 0},
      {"no item table", {{"GunConfig", std::nullopt}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 0, 0, 0, 0},
      {"no name table", {{"GunConfig", kGun}, {"NameConfig", std::nullopt},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 2, 0, 0, 0},
      {"equal header names", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", "gameName,n,n,t\nGame1,1,3,2\n"}, {"ContinentConfig", kZhou}}, 2, 2, 0, 0},
      {"short row", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", "gameName,childLevel,ballCount,targetScore\nGame1,1,3,2\nGame2,1,3,2\nGame3,1,3\n"},
        {"ContinentConfig", kZhou}}, 2, 2, 2, 0},
      {"unclosed quote", {{"GunConfig", kGun}, {"NameConfig", "name\nA\n\"B\n"},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 2, 1, 0, 0},
      {"bad continent", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", "level\n5\n1.5\n"}}, 2, 2, 2, 1},
      {"integer overflow", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", "level\n2147483648\n"}}, 2, 2, 2, 0},
      // Values the game cannot show: each stops its table like a bad number.
      {"target score of 2147483647", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", "gameName,childLevel,ballCount,targetScore\nGame1,1,3,2\nGame2,1,3,2147483647\n"},
        {"ContinentConfig", kZhou}}, 2, 2, 1, 0},
      {"no balls", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", "gameName,childLevel,ballCount,targetScore\nGame1,1,0,2\n"}, {"ContinentConfig", kZhou}}, 2, 2, 0, 0},
      {"layout 0", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", "gameName,childLevel,ballCount,targetScore\nGame1,0,3,2\n"}, {"ContinentConfig", kZhou}}, 2, 2, 0, 0},
      {"a path for a scene", {{"GunConfig", kGun}, {"NameConfig", kNames},
        {"LevelConfig", "gameName,childLevel,ballCount,targetScore\n../../../etc/passwd,1,3,2\n"},
        {"ContinentConfig", kZhou}}, 2, 2, 0, 0},
      {"negative price", {{"GunConfig", "commodity,Skin\n-5,1\n"}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 0, 0, 0, 0},
      {"huge multiplier", {{"GunConfig", "commodity,Skin\n5,1e30\n"}, {"NameConfig", kNames},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 0, 0, 0, 0},
      {"name longer than a ranking row", {{"GunConfig", kGun}, {"NameConfig", "name\nAda\nBartholomew Maximilian the Third\n"},
        {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}}, 2, 1, 0, 0},
  };
  for (const FailureCase& c : cases) {
    // Names the base class on purpose. The fixture's own SetUp would run again and store the
    // temporary folder as oldRoot, and TearDown would then restore the wrong root.
    EngineFixture::SetUp();  // a clean engine and an empty active scene
    // Otherwise the singleton would still refer to the loader of the case before.
    ReadCSV::singleton.ResetForTests();
    logs.clear();
    UseResources(c.files);
    ReadCSV* r = NewLoader();
    EXPECT_EQ(ReadCSV::singleton.get(), r) << c.name;  // the takeover stands
    EXPECT_EQ(r->gunConfigs.size(), c.guns) << c.name;
    EXPECT_EQ(r->nameList.size(), c.names) << c.name;
    EXPECT_EQ(r->levelList.size(), c.levels) << c.name;
    EXPECT_EQ(r->zhouList.size(), c.zhous) << c.name;
    // Exactly one line: the tables after the failed one are not tried, so they add no messages of
    // their own.
    ASSERT_EQ(logs.size(), 1u) << c.name;
    // The same line is the program's load failure (exit 1).
    EXPECT_NE(logs[0].find(Runtime::LoadFailure()), std::string::npos) << c.name << ": " << logs[0];
    EXPECT_FALSE(Runtime::LoadFailure().empty()) << c.name;
    // Cleared for each case, so that the next one cannot pass on the text left by this one.
    Runtime::ClearLoadFailure();
  }
}

TEST_F(ReadCSVTest, SecondLiveLoaderKeepsItsOwnCopies) {
  UseResources({{"GunConfig", kGun}, {"NameConfig", kNames}, {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}});
  ReadCSV* first = NewLoader("A");
  // A loader created while another is live still reads the tables, but into its own lists. The
  // singleton stays with the first.
  ReadCSV* second = NewLoader("B");
  EXPECT_EQ(ReadCSV::singleton.get(), first);
  EXPECT_EQ(second->levelList.size(), 2u);
  EXPECT_NE(&second->levelList, &first->levelList);
}

TEST_F(ReadCSVTest, DestroyedLoaderStaysReadableUntilANewOneTakesOver) {
  UseResources({{"GunConfig", kGun}, {"NameConfig", kNames}, {"LevelConfig", kLevels}, {"ContinentConfig", kZhou}});
  GameObject* go = GameObject::Create("Loader");
  ReadCSV* first = go->AddComponent<ReadCSV>();
  // Destroy does not take effect until a frame has run, which is why Frames(1) comes before the
  // checks.
  Destroy(go);
  Frames(1);
  EXPECT_FALSE(ReadCSV::singleton.IsLive());
  // The singleton still gives the same pointer, and its lists can be read although the object has
  // left the scene.
  EXPECT_EQ(ReadCSV::singleton.get(), first);
  EXPECT_EQ(ReadCSV::singleton->levelList.size(), 2u);
  // A later scene's loader takes over and reads the tables again.
  UseResources({{"GunConfig", kGun}, {"NameConfig", kNames}, {"LevelConfig", "gameName,a,b,c\nGame2,1,1,1\n"},
                {"ContinentConfig", kZhou}});
  // The old loader is no longer live, so this one takes over, unlike the second loader in the test
  // above. The single row shows that the new files were read and the old list was not carried
  // over.
  ReadCSV* next = NewLoader();
  EXPECT_EQ(ReadCSV::singleton.get(), next);
  ASSERT_EQ(ReadCSV::singleton->levelList.size(), 1u);
  EXPECT_EQ(ReadCSV::singleton->levelList[0].gameName, "Game2");
}

TEST_F(ReadCSVTest, RegisteredForSceneFiles) { EXPECT_TRUE(ComponentRegistry::Has("ReadCSV")); }

TEST_F(ReadCSVTest, ReadTextAssetGivesTheWholeText) {
  UseResources({{"LevelConfig", kLevels}});
  auto holder = GameObject::CreateDetached("t");  // a template: its loader never awakes
  ReadCSV* r = holder->AddComponent<ReadCSV>();
  // The table exists in the folder, but reading is part of waking up, which a detached object does
  // not do.
  EXPECT_TRUE(r->levelList.empty());
  EXPECT_EQ(r->ReadTextAsset("LevelConfig"), kLevels);
  logs.clear();
  // A missing file gives an empty string and one log line. The caller cannot tell it from an empty
  // file by the text alone.
  EXPECT_EQ(r->ReadTextAsset("Nope"), "");
  EXPECT_EQ(logs.size(), 1u);
}

// The tables the game ships.
class ShippedTables : public ReadCSVTest {
 protected:
  // UseResources is not called, so the loader reads from the root that was set before the test. A
  // failed table leaves a log line, so an empty log means that none of them stopped early.
  ReadCSV* Load() {
    ReadCSV* r = NewLoader();
    EXPECT_TRUE(logs.empty()) << (logs.empty() ? "" : logs[0]);
    return r;
  }
};

TEST_F(ShippedTables, EveryTableParsesCompletely) {
  ReadCSV* r = Load();
  const std::pair<const char*, size_t> tables[] = {{"GunConfig", r->gunConfigs.size()},
                                                   {"NameConfig", r->nameList.size()},
                                                   {"LevelConfig", r->levelList.size()},
                                                   {"ContinentConfig", r->zhouList.size()}};
  for (auto [name, loaded] : tables) {
    // A loader that stops early keeps the rows it has, so its size alone would not show a cut. The
    // text is parsed again without the record checks and the row counts are compared.
    auto text = Resources::LoadText(name);
    ASSERT_TRUE(text) << name;
    Csv::Table t = Csv::ReadTable(*text);
    EXPECT_FALSE(t.error) << name << ": " << (t.error ? t.error->message : "");
    EXPECT_EQ(t.separator, ',') << name;
    EXPECT_EQ(loaded, t.rows.size()) << name;
  }
}

TEST_F(ShippedTables, ItemTable) {
  const auto& g = Load()->gunConfigs;
  ASSERT_GE(g.size(), 10u);  // ten cards per shop category
  EXPECT_EQ(g[0].commodity, 0);
  EXPECT_EQ(g[0].Skin, 1.0f);
  // Begins at 1 because each row is compared with the one before. Both columns must rise strictly,
  // so two equal prices fail.
  for (size_t i = 1; i < g.size(); ++i) {
    EXPECT_GT(g[i].commodity, g[i - 1].commodity) << i;
    EXPECT_GT(g[i].Skin, g[i - 1].Skin) << i;
  }
}

TEST_F(ShippedTables, NameTable) {
  const auto& n = Load()->nameList;
  ASSERT_GE(n.size(), 100u);
  std::set<std::string> seen;
  for (const NameConfig& c : n) {
    EXPECT_FALSE(c.name.empty());
    EXPECT_NE(c.name.front(), ' ') << c.name;
    EXPECT_NE(c.name.back(), ' ') << c.name;
    // insert reports false in second when the name is already in the set, which is how a repeated
    // name is found.
    EXPECT_TRUE(seen.insert(c.name).second) << "twice: " << c.name;
  }
}

TEST_F(ShippedTables, LevelTable) {
  const auto& l = Load()->levelList;
  ASSERT_GE(l.size(), 40u);
  std::map<int, std::set<int>> layouts;
  // The last target seen for each kind. Rows of different kinds may alternate, so each is compared
  // with the previous row of its own kind and not with the row above it.
  std::map<int, int> lastTarget;
  for (size_t i = 0; i < l.size(); ++i) {
    const LevelConfig& c = l[i];
    // The name is built again from the number to show that it holds nothing else: "Game04" could
    // not come back from to_string and would fail.
    int kind = Strings::StrToInt(c.gameName);
    EXPECT_EQ(c.gameName, "Game" + std::to_string(kind)) << i;
    // Stops the test here, because a kind outside 1 to 4 would add an entry to the maps and upset
    // the checks after the loop.
    ASSERT_TRUE(kind >= 1 && kind <= 4) << i << " " << c.gameName;
    EXPECT_GE(c.childLevel, 1) << i;
    EXPECT_LE(c.childLevel, 4) << i;
    layouts[kind].insert(c.childLevel);
    EXPECT_GE(c.ballCount, 1) << i;
    EXPECT_GE(c.targetScore, 1) << i;
    // Targets ramp up gently within each kind of match.
    if (lastTarget.count(kind)) {
      // After a target of 3 the next row of that kind may have 3 or 4, but not 2 or 5. The first
      // row of a kind has nothing to be compared with, and indexing the map for it would insert a
      // 0.
      EXPECT_GE(c.targetScore, lastTarget[kind]) << i;
      EXPECT_LE(c.targetScore, lastTarget[kind] + 1) << i;
    }
    lastTarget[kind] = c.targetScore;
    // Solo matches leave a spare ball: the target is reachable with a miss.
    if (kind == 4) {
      // A target of 3 needs at least 4 balls. The other kinds have no such rule here.
      EXPECT_GE(c.ballCount, c.targetScore + 1) << i;
    }
  }
  // Kinds outside 1 to 4 were stopped above, so four entries mean that each kind occurs.
  ASSERT_EQ(layouts.size(), 4u);  // every kind of match is played
  for (auto& [kind, set] : layouts) EXPECT_GE(set.size(), 2u) << "Game" << kind;
  // The first level is an easy one.
  EXPECT_LE(l[0].targetScore, 2);
}

TEST_F(ShippedTables, ContinentTableRisesAndHasTheRowAfterTheLast) {
  const auto& z = Load()->zhouList;
  ASSERT_GE(z.size(), 7u);  // six continents and the row after the last
  EXPECT_GT(z[0].level, 0);
  // Strictly rising: two continents with the same level would fail. Together with the check above,
  // this keeps every level greater than 0.
  for (size_t i = 1; i < z.size(); ++i) EXPECT_GT(z[i].level, z[i - 1].level) << i;
  // The extra row lies beyond any level a player reaches.
  EXPECT_GE(z.back().level, 10000);
}

}  // namespace
