// The store when something else is in the way: another program holding the
// file, a write transaction held elsewhere, a file or folder that cannot be
// written, a second game on the same store, a full disk. Also the grouped
// commit at the frame's end and the trace's order, with the writer on its
// thread and inline (the build without threads).
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/trace/Trace.h"
#include "support/OtherProgram.h"

using namespace Arena;
namespace fs = std::filesystem;
using Mode = PlayerPrefs::WriterMode;
using Testing::OtherProgram;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    built = PlayerPrefs::GetWriterMode();
    char tmpl[] = "/tmp/arena-store-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/sub/prefs.sqlite";
    fs::create_directories(dir + "/sub");
    Trace::SetSink([this](const nlohmann::json& j) { trace.push_back(j); });
  }
  void TearDown() override {
    PlayerPrefs::Close(0.5);
    PlayerPrefs::SetWriterMode(built);
    Trace::SetSink(nullptr);
    Trace::Close();
    if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  std::vector<nlohmann::json> Prefs(bool failed) const {
    std::vector<nlohmann::json> out;
    for (auto& j : trace)
      if (j["kind"] == "prefs" && j.contains("error") == failed) out.push_back(j);
    return out;
  }
  bool Logged(const std::string& part) const {
    for (auto& j : trace)
      if (j["kind"] == "log" && j.value("text", "").find(part) != std::string::npos) return true;
    return false;
  }
  // Sets over frames, the way the game does: writes, then the frame's end.
  void Frames(int n, const std::string& prefix, int valueSize = 0) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      Trace::SetClock(frame, frame / 60.0);
      if (valueSize) PlayerPrefs::SetString(prefix + std::to_string(i), std::string(valueSize, 'a' + i % 26));
      else PlayerPrefs::SetInt(prefix + std::to_string(i), i);
      PlayerPrefs::EndFrame();
    }
  }
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir + "/sub"))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path().string());
    return out;
  }
  Mode built = Mode::Thread;
  std::string dir, path, mounted;
  std::vector<nlohmann::json> trace;
  long long frame = 0;
};

class StoreModes : public StoreTest, public ::testing::WithParamInterface<Mode> {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    PlayerPrefs::SetWriterMode(GetParam());
  }
};

std::string ModeName(const ::testing::TestParamInfo<Mode>& p) { return p.param == Mode::Thread ? "Thread" : "Inline"; }

// A fresh store's first frame writes many keys: one commit for all of them,
// and reads see each value before it is committed.
TEST_P(StoreModes, OneFramesWritesAreOneCommit) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::SynchronousLevel(), 2) << "not synchronous=FULL";
  for (int i = 0; i < 27; ++i) {
    PlayerPrefs::SetInt("k" + std::to_string(i), i);
    EXPECT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i);
  }
  EXPECT_EQ(PlayerPrefs::Commits(), 0);
  ASSERT_TRUE(PlayerPrefs::Flush());
  EXPECT_EQ(PlayerPrefs::Commits(), 1);
  EXPECT_EQ(Prefs(false).size(), 27u);
  EXPECT_EQ(PlayerPrefs::Unsaved(), 0);
  ASSERT_TRUE(PlayerPrefs::Close());
  ASSERT_TRUE(PlayerPrefs::Open(path));
  for (int i = 0; i < 27; ++i) EXPECT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i);
}

// The trace file keeps its order: a frame's prefs lines stand at the frame's
// end, stamped with that frame, before anything written after that end.
TEST_P(StoreModes, TraceFileHasTheLinesAtTheFramesEnd) {
  const std::string file = dir + "/trace.jsonl";
  ASSERT_TRUE(Trace::Open(file));
  ASSERT_TRUE(PlayerPrefs::Open(path));
  Trace::SetClock(7, 0.5);
  Trace::Write("log", {{"text", "A"}});
  PlayerPrefs::SetInt("level", 3);
  Trace::Write("log", {{"text", "B"}});
  PlayerPrefs::EndFrame();
  Trace::SetClock(8, 0.6);
  Trace::Write("log", {{"text", "C"}});
  ASSERT_TRUE(PlayerPrefs::Flush());
  Trace::Close();
  std::ifstream in(file);
  std::vector<std::string> order;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    order.push_back(j["kind"] == "prefs" ? "prefs@" + std::to_string(j["frame"].get<int>()) : j["text"].get<std::string>());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "prefs@7", "C"}));
}

// Item: another program holds the database under locking_mode=EXCLUSIVE.
// That is no damage: Open waits a moment, says the store is in use, and
// leaves the file where it is; the other program's writes stay in it.
TEST_F(StoreTest, StoreLockedByAnotherProgramIsNotDamage) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("level", 98);
  ASSERT_TRUE(PlayerPrefs::Close());
  OtherProgram other(path, "PRAGMA locking_mode=EXCLUSIVE; INSERT INTO prefs VALUES('other', 0, 5);", "");
  ASSERT_TRUE(other.Hold());
  EXPECT_FALSE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::LastOpenFailure(), PlayerPrefs::OpenFailure::InUse);
  EXPECT_NE(PlayerPrefs::LastOpenError().find("in use by another program"), std::string::npos)
      << PlayerPrefs::LastOpenError();
  EXPECT_TRUE(AsideFiles().empty()) << "a file another program holds was moved";
  EXPECT_EQ(PlayerPrefs::LastAsidePath(), "");
  other.Release();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 98);
  EXPECT_EQ(PlayerPrefs::GetInt("other"), 5);
}

// Item: a plain BEGIN EXCLUSIVE held elsewhere. No frame waits for it, the
// writes wait in the queue (traced as not written, with one clear log
// line), and all of them land once the other program lets go.
TEST_P(StoreModes, WriteLockHeldElsewhereBlocksNoFrameAndLosesNothing) {
  OtherProgram other(path, "BEGIN EXCLUSIVE;", "COMMIT;");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("before", 1);
  ASSERT_TRUE(PlayerPrefs::Flush());
  ASSERT_TRUE(other.Hold());

  const auto t0 = std::chrono::steady_clock::now();
  Frames(20, "k");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The old store spent its 1 s busy wait on every one of these writes.
  EXPECT_LT(seconds, 2.0) << "the frames waited for the store";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i);

  EXPECT_FALSE(PlayerPrefs::Flush(1.0)) << "written while another program held the store";
  EXPECT_EQ(PlayerPrefs::Unsaved(), 20);
  EXPECT_TRUE(Logged("is in use by another program"));
  ASSERT_EQ(Prefs(true).size(), 20u);
  EXPECT_EQ(Prefs(true)[0]["error"], "busy");

  other.Release();
  ASSERT_TRUE(PlayerPrefs::Flush(10.0));
  EXPECT_EQ(PlayerPrefs::Unsaved(), 0);
  EXPECT_TRUE(Logged("takes writes again"));
  // Each write is traced once more, as written, after the commit that took it.
  EXPECT_EQ(Prefs(false).size(), 21u);
  ASSERT_TRUE(PlayerPrefs::Close());
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i);
}

// At the exit the queue gets a few seconds; what still cannot be saved is
// said, traced as failed, and Close reports it (the game exits 1).
TEST_F(StoreTest, CloseSaysWhatCouldNotBeSaved) {
  OtherProgram other(path, "BEGIN EXCLUSIVE;", "ROLLBACK;");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  ASSERT_TRUE(other.Hold());
  PlayerPrefs::SetInt("late", 1);
  EXPECT_FALSE(PlayerPrefs::Close(0.3));
  EXPECT_TRUE(Logged("1 writes could not be saved"));
  ASSERT_EQ(Prefs(true).size(), 1u);
  EXPECT_TRUE(Prefs(false).empty());
  other.Release();
}

// Item: a second game on the same store is told the game is running.
TEST_F(StoreTest, SecondProcessOnTheStoreIsToldTheGameIsRunning) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Trace::SetSink(nullptr);
    Debug::SetEcho(false);
    const bool opened = PlayerPrefs::Open(path);
    const bool told = PlayerPrefs::LastOpenFailure() == PlayerPrefs::OpenFailure::AlreadyRunning &&
                      PlayerPrefs::LastOpenError().find("already running (process " + std::to_string(getppid())) !=
                          std::string::npos;
    _exit(opened ? 3 : told ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: opened a store another game holds; 4: the wrong message";
  // Once the first one closes, the store is free again.
  ASSERT_TRUE(PlayerPrefs::Close());
  ASSERT_TRUE(PlayerPrefs::Open(path));
}

// Item: a file or folder that cannot be written is refused at Open, with a
// clear sentence, instead of losing every write of the session. As root the
// check runs in a child that has become another user.
struct Unwritable {
  const char* name;
  bool folder;  // the folder cannot be written (else the file)
};

class StoreUnwritable : public StoreTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(StoreUnwritable, IsRefusedAtOpen) {
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("level", 4);
  ASSERT_TRUE(PlayerPrefs::Close());
  const std::string sub = dir + "/sub";
  const bool root = geteuid() == 0;
  passwd* nobody = getpwnam("nobody");
  if (root && !nobody) GTEST_SKIP() << "no user 'nobody' to play another user";
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  if (GetParam().folder) {
    fs::permissions(path, fs::perms::all);
    fs::permissions(sub, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::remove(path + ".lock");
    if (!root) fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    fs::permissions(sub, fs::perms::all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    if (!root) fs::permissions(path, fs::perms::owner_read);
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Trace::SetSink(nullptr);
    Debug::SetEcho(false);
    if (root && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(9);
    const bool opened = PlayerPrefs::Open(path);
    if (opened) _exit(3);
    if (PlayerPrefs::LastOpenFailure() != PlayerPrefs::OpenFailure::NotWritable) _exit(4);
    if (PlayerPrefs::LastOpenError().find("cannot save progress") == std::string::npos) _exit(5);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: opened; 4: another failure; 5: the message; 9: setuid";
  fs::permissions(sub, fs::perms::all);
  fs::permissions(path, fs::perms::all);
  // Nothing was moved or changed.
  EXPECT_TRUE(AsideFiles().empty());
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreUnwritable,
                         ::testing::Values(Unwritable{"FileOfAnotherUser", false}, Unwritable{"ReadOnlyFolder", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Item: a full disk. Earlier progress stays, the writes wait with one clear
// line, no frame waits, and they land once there is room again.
TEST_P(StoreModes, FullDiskKeepsEverythingAndSavesLater) {
  const std::string small = dir + "/small";
  fs::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=200k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs is not permitted here (" << std::strerror(errno) << "); full-disk case not run";
  mounted = small;
  path = small + "/prefs.sqlite";
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("level", 7);
  ASSERT_TRUE(PlayerPrefs::Flush());
  {
    // Fill what is left.
    std::ofstream filler(small + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const auto t0 = std::chrono::steady_clock::now();
  Frames(6, "big", 20000);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
  EXPECT_FALSE(PlayerPrefs::Flush(1.0));
  EXPECT_TRUE(Logged("is full"));
  ASSERT_FALSE(Prefs(true).empty());
  EXPECT_EQ(Prefs(true)[0]["error"], "disk full");
  EXPECT_EQ(PlayerPrefs::GetString("big3").size(), 20000u);

  fs::remove(small + "/filler");
  ASSERT_TRUE(PlayerPrefs::Flush(15.0)) << "not saved once there was room";
  ASSERT_TRUE(PlayerPrefs::Close());
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PlayerPrefs::GetString("big" + std::to_string(i)).size(), 20000u) << i;
}

INSTANTIATE_TEST_SUITE_P(Writer, StoreModes, ::testing::Values(Mode::Thread, Mode::Inline), ModeName);

}  // namespace
