/*
 * Checks under which key each GameData property is stored, what it gives when that key is absent,
 * and when an assignment reaches the store. Every test gets its own store file in a temporary
 * folder, and a trace sink collects the writes and log lines. The looping tests walk the table in
 * IntCases, which keeps read and write keys apart because one property uses two. Restart plays the
 * part of a new process: it closes the store, opens it again and only then reloads GameData.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

// Each test starts on a new, empty store, as a fresh installation would.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/arena-gamedata-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/prefs.sqlite";
    ASSERT_TRUE(PlayerPrefs::Open(path));
    // GameData is static and still holds the values of the test before. The reload has to follow
    // Open, since it reads from the open store.
    GameData::ReloadForTests();
    // The sink keeps this, so TearDown has to remove it before the fixture object is gone.
    Trace::SetSink([this](const nlohmann::json& j) {
      if (j["kind"] == "prefs") writes.push_back(j);
      if (j["kind"] == "log") logs.push_back(j["text"]);
    });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    // The store's file lies inside dir, so it is closed before the folder is deleted.
    PlayerPrefs::Close();
    GameData::ReloadForTests();
    fs::remove_all(dir);
  }
  // A new process on the same store.
  void Restart() {
    // Several tests come here straight after an assignment, with no Flush. What they assigned must
    // still survive the close.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path));
    GameData::ReloadForTests();
  }
  std::string dir, path;
  std::vector<nlohmann::json> writes;
  std::vector<std::string> logs;
};

struct IntCase {
  const char* name;
  GameData::Property<int>* prop;
  // Null, like writeKey, for the two properties that live in memory only.
  const char* readKey;
  const char* writeKey;  // nullptr: memory only
  // What Get returns when the read key is absent: 0, except 1 for ZhouIndex and 100 for ZhouNum.
  int missing;
};

// The storage table, as the save files know it.
const std::vector<IntCase>& IntCases() {
  // Upper and lower case count in the keys: UsedIndex is stored as usedIndex, but UsedIndex2Random
  // keeps its capital. IsQualifier is the one row whose two keys differ.
  static const std::vector<IntCase> cases = {
      {"Level", &GameData::Level, "level", "level", 0},
      {"IndexGame1", &GameData::IndexGame1, "IndexGame1", "IndexGame1", 0},
      {"IndexGame2", &GameData::IndexGame2, "IndexGame2", "IndexGame2", 0},
      {"IndexGame3", &GameData::IndexGame3, "IndexGame3", "IndexGame3", 0},
      {"IndexGame4", &GameData::IndexGame4, "IndexGame4", "IndexGame4", 0},
      {"InterstitialShow", &GameData::InterstitialShow, "interstitialShow", "interstitialShow", 0},
      {"UsedIndex", &GameData::UsedIndex, "usedIndex", "usedIndex", 0},
      {"UsedIndex2", &GameData::UsedIndex2, "usedIndex2", "usedIndex2", 0},
      {"UsedIndex2Random", &GameData::UsedIndex2Random, "UsedIndex2Random", "UsedIndex2Random", 0},
      {"GoldCount", &GameData::GoldCount, "goldCount", "goldCount", 0},
      {"ShowCharacterIndex", &GameData::ShowCharacterIndex, nullptr, nullptr, 0},
      {"ShowCharacterIndex2", &GameData::ShowCharacterIndex2, nullptr, nullptr, 0},
      {"TrophyCount", &GameData::TrophyCount, "trophyCount", "trophyCount", 0},
      {"IsChange", &GameData::IsChange, "isChange", "isChange", 0},
      {"Qualifier", &GameData::Qualifier, "qualifier", "qualifier", 0},
      {"IsQualifier", &GameData::IsQualifier, "IsQualifier", "isQualifier", 0},
      {"QualifierLevel", &GameData::QualifierLevel, "QualifierLevel", "QualifierLevel", 0},
      {"ZhouIndex", &GameData::ZhouIndex, "ZhouIndex", "ZhouIndex", 1},
      {"IsFirstGame", &GameData::IsFirstGame, "IsFirstGame", "IsFirstGame", 0},
      {"ZhouNum", &GameData::ZhouNum, "ZhouNum", "ZhouNum", 100},
      {"IsZhouLock", &GameData::IsZhouLock, "IsZhouLock", "IsZhouLock", 0},
  };
  return cases;
}

TEST_F(GameDataTest, FreshInstallGivesDefaultsAndWritesNothing) {
  for (const IntCase& c : IntCases()) EXPECT_EQ(c.prop->Get(), c.missing) << c.name;
  EXPECT_EQ(GameData::IsZhouLockNumber.Get(), 0.0f);
  EXPECT_TRUE(writes.empty());
  // An empty trace could also mean a write that is still queued. Closing and reopening the store
  // would bring such a write out, so the keys are checked after it.
  Restart();
  for (const std::string& key : GameData::StorageKeys()) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(GameDataTest, EachAssignmentWritesItsKeyAtOnce) {
  // The value rises with each row, so a property that wrote an old value or one belonging to its
  // neighbour would be noticed.
  int value = 7;
  for (const IntCase& c : IntCases()) {
    writes.clear();
    *c.prop = value;
    EXPECT_EQ(c.prop->Get(), value) << c.name;
    // The write is queued at once; its trace line follows the commit.
    EXPECT_EQ(PlayerPrefs::Unsaved(), c.writeKey ? 1 : 0) << c.name;
    ASSERT_TRUE(PlayerPrefs::Flush());
    if (c.writeKey) {
      ASSERT_EQ(writes.size(), 1u) << c.name;
      EXPECT_EQ(writes[0]["key"], c.writeKey) << c.name;
      EXPECT_EQ(writes[0]["value"], value) << c.name;
      // The fallback -1 is never assigned in this loop, so a missing key cannot pass for a match.
      EXPECT_EQ(PlayerPrefs::GetInt(c.writeKey, -1), value) << c.name;
    } else {
      EXPECT_TRUE(writes.empty()) << c.name;
    }
    ++value;
  }
}

TEST_F(GameDataTest, ValuesComeBackAfterRestartFromTheirReadKeys) {
  int value = 11;
  // Level gets 11, IndexGame1 gets 12, and so on to 31 for IsZhouLock.
  for (const IntCase& c : IntCases()) *c.prop = value++;
  GameData::IsZhouLockNumber = 0.1f;
  Restart();
  value = 11;
  for (const IntCase& c : IntCases()) {
    // The count has to go on for the memory-only rows too, so it is raised before they are
    // skipped. Otherwise every later row would be compared with its neighbour's number.
    int expected = value++;
    if (c.writeKey == nullptr) continue;
    // IsQualifier was given 26, which went to isQualifier. The load looks under IsQualifier, finds
    // nothing and gives 0.
    if (std::string(c.readKey) != c.writeKey) expected = c.missing;  // IsQualifier, below
    EXPECT_EQ(c.prop->Get(), expected) << c.name;
  }
  EXPECT_EQ(GameData::IsZhouLockNumber.Get(), 0.1f);
}

TEST_F(GameDataTest, LoadReadsTheStoredKeysExactly) {
  // Adding 1000 keeps a stored value apart from the default: ZhouNum must come back as 1100, not
  // 100.
  for (const IntCase& c : IntCases())
    if (c.readKey) {
      PlayerPrefs::SetInt(c.readKey, 1000 + c.missing);
    }
  PlayerPrefs::SetFloat("IsZhouLockNumber", 0.75f);
  PlayerPrefs::SetInt("Level", 99);  // not "level"
  // The values above went into PlayerPrefs directly, and GameData does not see them until it loads
  // again.
  GameData::ReloadForTests();
  for (const IntCase& c : IntCases())
    if (c.readKey) {
      EXPECT_EQ(c.prop->Get(), 1000 + c.missing) << c.name;
    }
  EXPECT_EQ(GameData::IsZhouLockNumber.Get(), 0.75f);
  // The previews start from the stored equipped items.
  EXPECT_EQ(GameData::ShowCharacterIndex.Get(), GameData::UsedIndex.Get());
  EXPECT_EQ(GameData::ShowCharacterIndex2.Get(), GameData::UsedIndex2.Get());
}

TEST_F(GameDataTest, LevelSurvivesRestart) {
  GameData::Level = 5;
  Restart();
  EXPECT_EQ(GameData::Level, 5);
  GameData::Level = GameData::Level + 1;
  Restart();
  EXPECT_EQ(GameData::Level, 6);
}

TEST_F(GameDataTest, IsQualifierIsWrittenToALowerCaseKeyAndReadFromAnother) {
  GameData::IsQualifier = 1;
  EXPECT_EQ(GameData::IsQualifier, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("isQualifier"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("IsQualifier"));
  Restart();
  EXPECT_EQ(GameData::IsQualifier, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("isQualifier"), 1);
  // A value under the read key (written by an older build, say) is what loads.
  PlayerPrefs::SetInt("IsQualifier", 1);
  Restart();
  EXPECT_EQ(GameData::IsQualifier, 1);
}

TEST_F(GameDataTest, PreviewIndexIsMemoryOnly) {
  // Equipped and preview values all differ (2 and 4 against 3 and 5), so after the restart it is
  // clear which of them the previews took.
  GameData::UsedIndex = 2;
  GameData::UsedIndex2 = 4;
  // Commits the two equipped items so that their trace lines come before the clear. Left in the
  // queue, they would show up later as if the previews had been written.
  ASSERT_TRUE(PlayerPrefs::Flush());
  writes.clear();
  GameData::ShowCharacterIndex = 3;
  GameData::ShowCharacterIndex2 = 5;
  ASSERT_TRUE(PlayerPrefs::Flush());
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(GameData::ShowCharacterIndex, 3);
  Restart();
  EXPECT_EQ(GameData::ShowCharacterIndex, 2);
  EXPECT_EQ(GameData::ShowCharacterIndex2, 4);
}

TEST_F(GameDataTest, FloatKeepsItsFraction) {
  GameData::IsZhouLockNumber = 0.1f;
  EXPECT_EQ(PlayerPrefs::GetFloat("IsZhouLockNumber"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetInt("IsZhouLockNumber", -1), -1);  // a float key, not an int one
  Restart();
  EXPECT_EQ(GameData::IsZhouLockNumber, 0.1f);
}

TEST_F(GameDataTest, NothingIsValidatedOrClamped) {
  GameData::GoldCount = -50;
  GameData::UsedIndex = 12345;
  GameData::ZhouIndex = 0;
  Restart();
  EXPECT_EQ(GameData::GoldCount, -50);
  EXPECT_EQ(GameData::UsedIndex, 12345);
  EXPECT_EQ(GameData::ZhouIndex, 0);
}

TEST_F(GameDataTest, LoadIsOncePerProcess) {
  // Reading here makes sure the load has happened before the direct write below.
  EXPECT_EQ(GameData::Level, 0);
  // Written behind GameData's back: not seen until the next process.
  PlayerPrefs::SetInt("level", 9);
  EXPECT_EQ(GameData::Level, 0);
  GameData::ReloadForTests();
  EXPECT_EQ(GameData::Level, 9);
}

TEST_F(GameDataTest, ShopKeysAreComposedFromPrefixAndNumber) {
  struct C {
    std::string prefix;
    int n;
    const char* key;
  };
  // The name prefixes end in a space and the lock prefixes do not: number 0 gives "CommodityA 0",
  // number 3 gives "CommodityLockA3".
  const C cases[] = {
      {GameData::kCommodityName, 0, "CommodityA 0"},   {GameData::kCommodityName, 9, "CommodityA 9"},
      {GameData::kCommodityName2, 12, "CommodityB 12"}, {GameData::kCommodityLock, 3, "CommodityLockA3"},
      {GameData::kCommodityLock2, 1, "CommodityLockB1"},
  };
  for (const C& c : cases) {
    EXPECT_EQ(GameData::ShopKey(c.prefix, c.n), c.key);
    EXPECT_FALSE(GameData::IsStorageKey(c.key)) << c.key;
  }
  // A diverted key leaves a log line, as the next test shows, so an empty log means these keys
  // were used as composed.
  EXPECT_TRUE(logs.empty());
  // The shop keys share the name space with the progress keys.
  PlayerPrefs::SetInt(GameData::ShopKey(GameData::kCommodityName, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityA 0"), 1);
  // Without the space it is a different key. It was never set, so GetInt gives 0.
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityA0"), 0);
}

TEST_F(GameDataTest, AShopPrefixThatWouldHitAProgressKeyIsDiverted) {
  // IndexGame1 is a progress key, so the shop gets a key with a suffix instead of overwriting it.
  // IndexGame5 is not in the storage table and is returned unchanged.
  EXPECT_EQ(GameData::ShopKey("IndexGame", 1), "IndexGame1#shop");
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_EQ(GameData::ShopKey("IndexGame", 5), "IndexGame5");
}

}  // namespace
