// The game log held in stdout's buffer (headless runs): the lines come out in
// the order they were logged, warnings and errors after the game lines before
// them, and a failed engine check loses none of the lines logged before it.
// Each case runs in a child process whose stdout and stderr are one file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Debug.h"

using namespace Arena;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs body in a child with stdout and stderr both appended to one file;
// returns the child's wait status and what the file holds.
std::pair<int, std::string> InChild(const std::function<void(const std::string& out)>& body) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("arena-debuglog-" + std::to_string(getpid()))).string();
  std::filesystem::remove(path);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) _exit(3);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    body(path);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string text = ReadAll(path);
  std::filesystem::remove(path);
  return {status, text};
}

TEST(DebugLogTest, BufferedLinesKeepTheirOrderWithWarningsAndErrors) {
  auto [status, text] = InChild([](const std::string& out) {
    Debug::SetBuffered(true);
    Debug::Log("one");
    Debug::Log("two");
    // Held until something sends them out.
    if (ReadAll(out).find("two") != std::string::npos) _exit(4);
    Debug::LogWarning("careful");
    Debug::Log("three");
    Debug::LogError("broken");
    Debug::Log("four");
    Debug::Flush();
    if (ReadAll(out).find("four") == std::string::npos) _exit(5);
    Debug::Log("five");
  });
  ASSERT_TRUE(WIFEXITED(status)) << text;
  ASSERT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text, "one\ntwo\nwarning: careful\nthree\nerror: broken\nfour\nfive\n");
}

TEST(DebugLogTest, AFailedEngineCheckSendsOutTheLinesBeforeIt) {
  auto [status, text] = InChild([](const std::string&) {
    Debug::SetBuffered(true);
    Debug::Log("before the fault");
    ::Arena::detail::AssertFailed("x", "bad call", "here.cpp", 1);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_EQ(text.rfind("before the fault\nengine misuse: bad call", 0), 0u) << text;
}

TEST(DebugLogTest, UnbufferedLinesGoOutOneByOne) {
  auto [status, text] = InChild([](const std::string& out) {
    Debug::Log("at once");
    if (ReadAll(out) != "at once\n") _exit(4);
  });
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
}

}  // namespace
