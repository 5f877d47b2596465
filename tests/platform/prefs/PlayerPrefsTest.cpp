/*
 * Checks the key-value store from the caller's side: typed values, defaults, deletes, trace lines,
 * and what Open does with files it did not write. PlayerPrefs is static and shared by the whole
 * process, so the fixture closes it around each test and gives the test its own folder. A typical
 * test opens the store, sets values, closes it and opens it again, so that the later reads come
 * from the file and not from memory. Log and prefs lines arrive through the trace sink, and
 * several tests count them. Some tests build the file themselves, with raw bytes or plain SQLite
 * calls, before Open sees it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/trace/Trace.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards; the store is closed around it.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    char tmpl[] = "/tmp/arena-prefs-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a literal.
    dir = mkdtemp(tmpl);
    // The "sub" folder is not created here: Open has to make it. Tests that plant a file first
    // create it themselves.
    path = dir + "/sub/prefs.sqlite";
    Trace::SetSink([this](const nlohmann::json& j) { trace.push_back(j); });
  }
  void TearDown() override {
    // The sink's lambda holds this fixture, so it must be gone before the fixture is destroyed.
    Trace::SetSink(nullptr);
    PlayerPrefs::Close();
    fs::remove_all(dir);
  }
  int ErrorLines() const {
    int n = 0;
    // Every line must carry "kind", because operator[] on a const json cannot add a missing key;
    // "level" may be absent and is read with a default.
    for (auto& j : trace)
      if (j["kind"] == "log" && j.value("level", "") == "error") ++n;
    return n;
  }
  std::string dir, path;
  std::vector<nlohmann::json> trace;
};

TEST_F(PrefsTest, TypesRoundTripAcrossReopen) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("i", -7);
  PlayerPrefs::SetFloat("f", 0.1f);
  // A whole number is the hard case for a float: it must not come back from the file as an int,
  // which the GetInt below would show by returning 2 and not -1.
  PlayerPrefs::SetFloat("whole", 2.0f);
  PlayerPrefs::SetString("s", "Zürich \"quoted\"");
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("i"), -7);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "Zürich \"quoted\"");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  // An empty string is a stored value, so the default "x" must not replace it.
  EXPECT_EQ(PlayerPrefs::GetString("empty", "x"), "");
  // A key holding another type reads as the default, also after a reload.
  EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
  // The int -7 is not converted to -7.0; the caller gets its own default.
  EXPECT_EQ(PlayerPrefs::GetFloat("i", 9.5f), 9.5f);
  EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
  // A set of another type replaces the value.
  PlayerPrefs::SetInt("f", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("f"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", -1.0f), -1.0f);
}

TEST_F(PrefsTest, DefaultsForMissingKeys) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("none", 100), 100);
  EXPECT_EQ(PlayerPrefs::GetFloat("none"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("none"), "");
  EXPECT_EQ(PlayerPrefs::GetString("none", "dflt"), "dflt");
  EXPECT_FALSE(PlayerPrefs::HasKey("none"));
  // Reading never creates a key.
  PlayerPrefs::Close();
  // Looking again after a reopen also catches a default such as 100 that had been written to the
  // file.
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

TEST_F(PrefsTest, KeysAreExactAndCaseSensitive) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("isQualifier", 1);
  PlayerPrefs::SetInt("CommodityA 0", 1);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("isQualifier"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("IsQualifier"));
  EXPECT_FALSE(PlayerPrefs::HasKey("ISQUALIFIER"));
  EXPECT_FALSE(PlayerPrefs::HasKey("CommodityA0"));
  EXPECT_FALSE(PlayerPrefs::HasKey("CommodityA 0 "));
  // A different case makes a second key, so both values stand side by side: 1 and 5.
  PlayerPrefs::SetInt("IsQualifier", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("isQualifier"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("IsQualifier"), 5);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("c", 3);
  PlayerPrefs::DeleteKey("a");
  // Deleting an absent key must leave the others alone, as "b" shows after the reopen.
  PlayerPrefs::DeleteKey("missing");
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  // At this point "b" and "c" came from the file, so the next reopen shows that their rows went
  // too, not just the values in memory.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

// Once the commit is known: one line per write, in the order of the sets,
// without "error".
TEST_F(PrefsTest, EveryWriteIsTracedAfterItsCommit) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  // Drops whatever opening wrote, so that indexes 0 to 4 match the five writes below.
  trace.clear();
  PlayerPrefs::SetInt("level", 5);
  PlayerPrefs::SetFloat("IsZhouLockNumber", 0.1f);
  PlayerPrefs::SetString("name", "You");
  PlayerPrefs::DeleteKey("gone");
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1) << "reads see every write at once";
  ASSERT_TRUE(PlayerPrefs::Flush());
  // Deletes count as writes, even that of the absent "gone": three sets, one DeleteKey and one
  // DeleteAll make five lines.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[0]["kind"], "prefs");
  EXPECT_EQ(trace[0]["key"], "level");
  EXPECT_EQ(trace[0]["value"], 5);
  // The trace carries the short decimal of the float. Plain widening of 0.1f to double would give
  // 0.10000000149 and fail here.
  EXPECT_EQ(trace[1]["value"].get<double>(), 0.1);
  EXPECT_EQ(trace[2]["value"], "You");
  EXPECT_EQ(trace[3]["key"], "gone");
  EXPECT_TRUE(trace[3]["value"].is_null());
  // DeleteAll names no key, which tells its line apart from that of a DeleteKey, where only the
  // value is null.
  EXPECT_TRUE(trace[4]["key"].is_null());
  for (auto& j : trace) EXPECT_FALSE(j.contains("error")) << j.dump();
}

// The child commits, then kills itself with no chance to close anything;
// the parent must read every committed value.
TEST_F(PrefsTest, SurvivesKillRightAfterTheCommit) {
  // An SQLite connection must not be carried across a fork, and the child would have no writer
  // thread, so nothing may be open here.
  PlayerPrefs::Close();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Trace::SetSink(nullptr);
    // The child leaves through _exit and never through an ASSERT or a return: either would run
    // TearDown in the child and delete the folder the parent still has to read. The codes tell the
    // steps apart: 3 for Open, 5 for Flush, 4 for a kill that did not work.
    if (!PlayerPrefs::Open(path)) _exit(3);
    PlayerPrefs::SetInt("level", 41);
    PlayerPrefs::SetFloat("IsZhouLockNumber", 0.25f);
    PlayerPrefs::SetString("s", "kept");
    PlayerPrefs::SetInt("level", 42);
    // Flush returning true is the promise under test; without it the kill could rightly lose the
    // values.
    if (!PlayerPrefs::Flush()) _exit(5);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The child never closed the store, so this also shows that a dead process does not keep it
  // locked.
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 42);
  EXPECT_EQ(PlayerPrefs::GetFloat("IsZhouLockNumber"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
  EXPECT_EQ(ErrorLines(), 0);
}

// Lists the files in one folder, not its subfolders, that Open has renamed out of the way. The
// folder must exist, or the iterator throws.
std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path().string());
  return out;
}

TEST_F(PrefsTest, GarbageFileIsMovedAsideAndStoreStartsFresh) {
  fs::create_directories(fs::path(path).parent_path());
  {
    std::ofstream f(path, std::ios::binary);
    // 300 times 32 bytes makes 9600, well above the 1000 that the size check below asks for. The
    // enclosing block closes the stream, so all of it is in the file before Open.
    for (int i = 0; i < 300; ++i) f << "garbage bytes, not a database \x01\xff";
  }
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 0);
  // Open succeeds, yet the loss is reported with exactly one error line; the count is still 1
  // after the second, normal open.
  EXPECT_EQ(ErrorLines(), 1);
  auto aside = AsideFiles(fs::path(path).parent_path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0], PlayerPrefs::LastAsidePath());
  // The moved file is left as it was.
  EXPECT_GT(fs::file_size(aside[0]), 1000u);
  // The fresh store works and persists.
  PlayerPrefs::SetInt("level", 3);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
  EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(PrefsTest, ForeignDatabaseIsMovedAside) {
  fs::create_directories(fs::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // This is a sound SQLite file, but it has no prefs table and its application_id is still 0, so
  // nothing marks it as ours.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('x')", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_EQ(AsideFiles(fs::path(path).parent_path()).size(), 1u);
  PlayerPrefs::SetInt("a", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

// A first start that found the new file busy leaves our table with a blank
// header: the next start takes it as ours and marks it.
TEST_F(PrefsTest, UnmarkedStoreWithOurTableIsOurs) {
  fs::create_directories(fs::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The 0 is the row's kind, which GetInt accepts below: the kind numbers are part of the file
  // format, and changing them would make old stores unreadable.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                         "INSERT INTO prefs VALUES('level', 0, 6)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 6);
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_TRUE(AsideFiles(fs::path(path).parent_path()).empty());
  ASSERT_TRUE(PlayerPrefs::Close());
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // SQLite gives a new file an application_id of 0, so any other value was set by Open.
  EXPECT_NE(sqlite3_column_int(st, 0), 0) << "not marked as ours";
  // The statement has to go first, since sqlite3_close refuses while one is still alive.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(PrefsTest, EmptyFileIsTakenOverWithoutComplaint) {
  fs::create_directories(fs::path(path).parent_path());
  // Leaves a file of zero bytes, which SQLite itself takes as a new, empty database; unlike the
  // garbage file it must not be moved aside.
  std::ofstream(path).close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_TRUE(AsideFiles(fs::path(path).parent_path()).empty());
}

TEST_F(PrefsTest, DefaultPathFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer from getenv; later oldXdg serves only to tell
  // whether the variable was set.
  std::string keepXdg = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
  EXPECT_EQ(PlayerPrefs::DefaultPath(), dir + "/xdg/arena/prefs.sqlite");
  ASSERT_TRUE(PlayerPrefs::Open());
  EXPECT_TRUE(fs::exists(dir + "/xdg/arena/prefs.sqlite"));
  PlayerPrefs::Close();
  unsetenv("XDG_DATA_HOME");
  // Only the text is compared. Opening this path would touch the real store of whoever runs the
  // tests.
  EXPECT_EQ(PlayerPrefs::DefaultPath(), std::string(std::getenv("HOME")) + "/.local/share/arena/prefs.sqlite");
  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

TEST_F(PrefsTest, UnopenedStoreKeepsValuesInMemoryAndWarnsOnce) {
  // SetUp left the store closed and no Open follows, so both writes go to memory alone, and the
  // second adds no further warning.
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  int warnings = 0;
  for (auto& j : trace)
    if (j["kind"] == "log" && j.value("level", "") == "warning") ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
