// Killed sessions keep what they wrote. Each session is the game's own run
// (the command line parsed and run as the arena program does) in a child
// process, on a scene whose one component writes a batch of progress every
// few frames and logs it. A SIGKILL at a random moment ends it. Then the
// store must open cleanly (nothing moved aside) and hold every value the
// session's trace shows as written (a prefs line without "error" goes out
// only after its commit); each frame's batch is in the file whole or not at
// all, batches land in order, and the next session goes on from the file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  int firstLogged = 0;                          // n of the first "wrote n" line
  int lastLevel = 0;                            // the last "level" traced as written
  int failed = 0;                               // prefs lines with "error"
  std::map<std::string, nlohmann::json> last;   // key -> last value traced as written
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
      if (line.contains("error")) {
        ++w.failed;
        continue;
      }
      const std::string key = line.value("key", "");
      if (key == "level") w.lastLevel = line["value"].get<int>();
      w.last[key] = line["value"];
      if (key.rfind("crash.k", 0) == 0) w.own.emplace_back(key, line["value"]);
    } else if (kind == "log") {
      const std::string t = line.value("text", "");
      if (t.rfind("wrote ", 0) == 0 && !w.firstLogged) w.firstLogged = std::stoi(t.substr(6));
    }
  }
  return w;
}

// Until the session's trace shows its first frame (at most a few seconds).
void WaitForFirstFrame(const std::string& trace) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(trace);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("\"first_frame\"") != std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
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
  // Most kills land while values are being written: after the first frame
  // is in the trace, however long the start took on a busy machine; one in
  // five at any moment from the start on.
  std::uniform_int_distribution<int> delayUs(0, 150000);
  std::bernoulli_distribution duringStart(0.2);

  int stored = 0;  // "level" after the last session
  int sessionsThatWrote = 0;
  long long valuesChecked = 0;
  for (int i = 0; i < kSessions; ++i) {
    SCOPED_TRACE("session " + std::to_string(i) + " (seed " + std::to_string(seed) + ")");
    // A session killed before it opened its trace must not leave the last one's.
    fs::remove(trace);
    pid_t pid = StartSession(fixtures, prefs, trace);
    ASSERT_GT(pid, 0);
    if (!duringStart(rng)) WaitForFirstFrame(trace);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A session that ended on its own failed before the kill (bad scene, store).
    ASSERT_TRUE(WIFSIGNALED(status)) << "the session exited with " << WEXITSTATUS(status);

    Written w = ReadTrace(trace);
    ASSERT_TRUE(PlayerPrefs::Open(prefs)) << PlayerPrefs::LastOpenError();
    EXPECT_EQ(PlayerPrefs::LastAsidePath(), "") << "the store was damaged and moved aside";
    EXPECT_EQ(w.failed, 0) << "a write failed on a healthy disk";
    // Each session goes on from what the store held after the last one.
    if (w.firstLogged > 0) {
      EXPECT_EQ(w.firstLogged, stored + 1);
    }
    if (w.lastLevel > 0) ++sessionsThatWrote;
    const int level = PlayerPrefs::GetInt("level", 0);
    // Batches committed after the last traced one are there too: "level" is
    // at least what the trace says and the file never goes backwards.
    EXPECT_GE(level, std::max(stored, w.lastLevel));
    // A batch is one frame's group, one transaction: all of it or none.
    EXPECT_EQ(PlayerPrefs::GetInt("goldCount", -1), level * 10) << "a batch was cut";
    if (level > 0) {
      EXPECT_EQ(PlayerPrefs::GetFloat("crash.half", -1.0f), level * 0.5f) << "a batch was cut";
    }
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
    // Batches land in order: every batch up to the stored level is there.
    for (int n = 1; n <= level; ++n) {
      if (PlayerPrefs::GetString("crash.k" + std::to_string(n), "<missing>") != "v" + std::to_string(n)) {
        ADD_FAILURE() << "crash.k" << n << " is missing below level " << level;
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
