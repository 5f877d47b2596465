// The arena program and its progress store when something else has it: the
// program refuses to start (exit 1, one plain sentence) rather than reset,
// share or silently lose the player's progress; a clean stop signal saves
// every queued write before the exit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"
#include "support/OtherProgram.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StoreStart : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/arena-start-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::permissions(dir, fs::perms::all);  // a child that became another user works here too
    fs::create_directories(dir + "/store");
    prefs = dir + "/store/prefs.sqlite";
  }
  void TearDown() override {
    PlayerPrefs::Close();
    std::error_code ec;
    fs::permissions(dir + "/store", fs::perms::all, ec);
    fs::remove_all(dir);
  }
  // Starts the program; its stderr goes to errFile. asUser: run as that user.
  pid_t Start(const std::vector<std::string>& args, const std::string& errFile, const passwd* asUser = nullptr) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int out = open("/dev/null", O_WRONLY);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("ARENA_DATA_DIR", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    if (asUser && (setgid(asUser->pw_gid) != 0 || setuid(asUser->pw_uid) != 0)) _exit(99);
    const std::string exe = std::string(ARENA_BINARY_DIR) + "/arena";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(98);
  }
  // Runs the program to its end: the exit code, and stderr in err.
  int Run(const std::vector<std::string>& args, std::string& err, const passwd* asUser = nullptr) {
    const std::string errFile = dir + "/stderr" + std::to_string(++runs) + ".txt";
    pid_t pid = Start(args, errFile, asUser);
    int status = 0;
    waitpid(pid, &status, 0);
    err = ReadAll(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void SeedLevel(int level) {
    ASSERT_TRUE(PlayerPrefs::Open(prefs));
    PlayerPrefs::SetInt("level", level);
    ASSERT_TRUE(PlayerPrefs::Close());
  }
  bool NothingMovedAside() const {
    for (auto& e : fs::directory_iterator(dir + "/store"))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) return false;
    return true;
  }
  std::string dir, prefs;
  int runs = 0;
};

TEST_F(StoreStart, StoreHeldByAnotherProgramIsNamedAndLeftAlone) {
  SeedLevel(98);
  Testing::OtherProgram other(prefs, "PRAGMA locking_mode=EXCLUSIVE; UPDATE prefs SET value = 98;", "");
  ASSERT_TRUE(other.Hold());
  std::string err;
  EXPECT_EQ(Run({"--headless", "--frames", "2", "--prefs", prefs}, err), 1) << err;
  EXPECT_NE(err.find("arena: not starting: the progress store " + prefs + " is in use by another program"),
            std::string::npos)
      << err;
  EXPECT_TRUE(NothingMovedAside());
  other.Release();
  ASSERT_TRUE(PlayerPrefs::Open(prefs));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 98) << "level 98 became a fresh store";
}

// One game per store. The second is told so; the first, stopped by SIGTERM,
// saves every write it queued (its trace says which) and exits 0.
TEST_F(StoreStart, SecondGameIsToldAndTheFirstSavesEverythingOnSigterm) {
  const std::string trace = dir + "/first.jsonl";
  pid_t first = Start({"--headless", "--seconds", "100000", "--prefs", prefs, "--trace", trace}, dir + "/first.txt");
  ASSERT_GT(first, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadAll(trace).find("\"first_frame\"") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(ReadAll(trace).find("\"first_frame\""), std::string::npos) << ReadAll(dir + "/first.txt");

  std::string err;
  EXPECT_EQ(Run({"--headless", "--frames", "2", "--prefs", prefs}, err), 1) << err;
  EXPECT_NE(err.find("arena: not starting: the game is already running (process " + std::to_string(first) + ")"),
            std::string::npos)
      << err;

  ASSERT_EQ(kill(first, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(dir + "/first.txt");

  ASSERT_TRUE(PlayerPrefs::Open(prefs)) << PlayerPrefs::LastOpenError();
  std::ifstream in(trace);
  int written = 0;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] != "prefs") continue;
    EXPECT_FALSE(j.contains("error")) << line;
    if (j["value"].is_number_integer()) {
      ++written;
      EXPECT_EQ(PlayerPrefs::GetInt(j["key"].get<std::string>(), -12345), j["value"].get<int>()) << line;
    }
  }
  EXPECT_GT(written, 0) << "the menu's start writes progress";
}

// A store the player cannot write (another user's file) is refused at the
// start, not discovered at the first win.
TEST_F(StoreStart, StoreThatCannotBeWrittenIsRefused) {
  SeedLevel(3);
  const passwd* nobody = nullptr;
  if (geteuid() == 0) {
    nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user 'nobody' to play another user";
    fs::permissions(prefs, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  } else {
    fs::permissions(prefs, fs::perms::owner_read);
  }
  std::string err;
  EXPECT_EQ(Run({"--headless", "--frames", "2", "--prefs", prefs}, err, nobody), 1) << err;
  EXPECT_NE(err.find("arena: not starting: cannot save progress: " + prefs), std::string::npos) << err;
  fs::permissions(prefs, fs::perms::all);
  ASSERT_TRUE(PlayerPrefs::Open(prefs));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
}

}  // namespace
