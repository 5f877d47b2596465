// Killed sessions keep what they wrote. Each session is the game's own run
// (the command line parsed and run as the arena program does) in a child
// process, on a scene whose one component writes progress every few frames
// and logs each batch once it is written. A SIGKILL at a random moment ends
// it. Then the store must open cleanly (nothing moved aside) and hold every
// value the session's trace shows as written; the next session must go on
// from the values the store holds.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "launcher/CommandLine.h"
#include "launcher/Runner.h"
#include "platform/core/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

// Every `every` frames: level n (through the progress store), gold 10n, a
// float, and a key of its own for this n; then the log line "wrote n".
class CrashWriter : public Behaviour {
 public:
  int every = 3;
  void Reflect(Fields& f) override {
    Behaviour::Reflect(f);
    f("every", every);
  }
  void Update() override {
    if (++frames_ % every != 0) return;
    const int n = GameData::Level + 1;
    GameData::Level = n;
    GameData::GoldCount = n * 10;
    PlayerPrefs::SetFloat("crash.half", n * 0.5f);
    PlayerPrefs::SetString("crash.k" + std::to_string(n), "v" + std::to_string(n));
    Debug::Log("wrote " + std::to_string(n));
  }

 private:
  int frames_ = 0;
};
ARENA_REGISTER_COMPONENT(CrashWriter)

constexpr int kSessions = 100;

struct Written {
  int lastLogged = 0;                           // n of the last "wrote n" line
  int firstLogged = 0;                          // n of the first one
  std::map<std::string, nlohmann::json> last;   // key -> last traced value
  std::vector<std::pair<std::string, nlohmann::json>> own;  // crash.k<n> writes
};

// The complete lines of a killed session's trace (a line cut by the kill is
// the only one that may not parse, and only at the very end).
Written ReadTrace(const std::string& path) {
  Written w;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // cut by the kill
    auto line = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
    EXPECT_FALSE(line.is_discarded()) << path << ": a whole line that is not JSON: " << text.substr(start, end - start);
    start = end + 1;
    if (line.is_discarded()) continue;
    const std::string kind = line.value("kind", "");
    if (kind == "prefs") {
      const std::string key = line.value("key", "");
      w.last[key] = line["value"];
      if (key.rfind("crash.k", 0) == 0) w.own.emplace_back(key, line["value"]);
    } else if (kind == "log") {
      const std::string t = line.value("text", "");
      if (t.rfind("wrote ", 0) == 0) {
        w.lastLogged = std::stoi(t.substr(6));
        if (!w.firstLogged) w.firstLogged = w.lastLogged;
      }
    }
  }
  return w;
}

pid_t StartSession(const std::string& fixtures, const std::string& prefs, const std::string& trace) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: quiet, then the program's own path from the command line on.
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, STDOUT_FILENO);
  dup2(devnull, STDERR_FILENO);
  Assets::SetRoot(fixtures);
  // The fixture folder has scenes only: the shipped settings come from the source tree.
  const std::string settings = std::string(ARENA_SOURCE_DIR) + "/config/settings.toml";
  const char* argv[] = {"arena", "--headless", "--scene", "CrashWriter", "--prefs", prefs.c_str(),
                        "--trace", trace.c_str(), "--seconds", "100000", "--settings", settings.c_str()};
  std::string error;
  auto options = ParseCommandLine(12, argv, error);
  _exit(options ? RunGame(*options) : 2);
}

}  // namespace

TEST(CrashTest, KilledSessionsKeepEveryValueTheyWroteAndTheStoreOpensCleanly) {
  const std::string fixtures = std::string(ARENA_SOURCE_DIR) + "/tests/fixtures/crash";
  ASSERT_TRUE(fs::exists(fixtures + "/scenes/CrashWriter.json"));
  char tmpl[] = "/tmp/arena-crash-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string prefs = dir + "/prefs.sqlite";
  const std::string trace = dir + "/trace.jsonl";

  // Seeded so a failure can be replayed: ARENA_CRASH_SEED=N.
  unsigned seed = 20240611;
  if (const char* s = std::getenv("ARENA_CRASH_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  std::mt19937 rng(seed);
  // Most kills land while values are being written; some during start-up.
  std::uniform_int_distribution<int> delayUs(0, 150000);

  int stored = 0;  // "level" after the last session
  int sessionsThatWrote = 0;
  long long valuesChecked = 0;
  std::vector<int> logged;  // every n some session logged as written
  for (int i = 0; i < kSessions; ++i) {
    SCOPED_TRACE("session " + std::to_string(i) + " (seed " + std::to_string(seed) + ")");
    // A session killed before it opened its trace must not leave the last one's.
    fs::remove(trace);
    pid_t pid = StartSession(fixtures, prefs, trace);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A session that ended on its own failed before the kill (bad scene, store).
    ASSERT_TRUE(WIFSIGNALED(status)) << "the session exited with " << WEXITSTATUS(status);

    Written w = ReadTrace(trace);
    ASSERT_TRUE(PlayerPrefs::Open(prefs));
    EXPECT_EQ(PlayerPrefs::LastAsidePath(), "") << "the store was damaged and moved aside";
    if (w.lastLogged > 0) {
      ++sessionsThatWrote;
      // Each session goes on from what the store held after the last one.
      EXPECT_EQ(w.firstLogged, stored + 1);
    }
    const int level = PlayerPrefs::GetInt("level", 0);
    // The batch after the last logged one may have been cut anywhere, so
    // "level" is the last logged n or one more (level goes first).
    const int floor = w.lastLogged > 0 ? w.lastLogged : stored;
    EXPECT_GE(level, floor);
    EXPECT_LE(level, floor + 1);
    for (auto& [key, value] : w.last) {
      ++valuesChecked;
      if (value.is_number_integer()) EXPECT_GE(PlayerPrefs::GetInt(key, -1), value.get<int>()) << key;
      else if (value.is_number()) EXPECT_GE(PlayerPrefs::GetFloat(key, -1.0f), value.get<float>()) << key;
      else EXPECT_EQ(PlayerPrefs::GetString(key, "<missing>"), value.get<std::string>()) << key;
    }
    for (auto& [key, value] : w.own) {
      ++valuesChecked;
      EXPECT_EQ(PlayerPrefs::GetString(key, "<missing>"), value.get<std::string>()) << key;
    }
    // Every key of its own that any session logged is still there (a batch
    // cut before its log line may lack its key: nothing claimed it).
    for (int n = w.firstLogged; n > 0 && n <= w.lastLogged; ++n) logged.push_back(n);
    for (int n : logged) {
      if (PlayerPrefs::GetString("crash.k" + std::to_string(n), "<missing>") != "v" + std::to_string(n)) {
        ADD_FAILURE() << "crash.k" << n << " was logged as written and is gone";
        break;
      }
    }
    stored = level;
    PlayerPrefs::Close();
    if (HasFailure()) {
      std::printf("crash test: the last session's files are kept in %s\n", dir.c_str());
      return;
    }
  }
  std::printf("crash test: %d sessions, %d of them wrote, level %d, %lld traced values checked\n", kSessions,
              sessionsThatWrote, stored, valuesChecked);
  EXPECT_GE(sessionsThatWrote, kSessions / 2) << "too few kills landed while values were written";
  std::error_code ec;
  fs::remove_all(dir, ec);
}
