#include "devtools/BalanceSweep.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "devtools/BalanceChart.h"
#include "devtools/LevelTable.h"
#include "launcher/CommandLine.h"
#include "launcher/Runner.h"
#include "platform/core/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

extern char** environ;

namespace Arena::Balance {

namespace fs = std::filesystem;

namespace {

struct Job {
  int level;  // 1-based row
  int seed;
  std::string scene;
};

std::string FormatSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

// Starts one run: program (the stand-in a test names) with args, or, with
// no program, a fork of this process that parses args as the arena program
// does and runs the game. Its stdout is dropped, its stderr kept in errPath,
// ARENA_DATA_DIR and XDG_DATA_HOME name dataDir. Returns the child's pid, -1
// when it could not be started.
pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& dataDir,
                 const std::string& errPath) {
  if (program.empty()) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ARENA_DATA_DIR", dataDir.c_str(), 1);
    setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
    std::vector<const char*> argv{"arena"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string error;
    auto options = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
      std::fprintf(stderr, "arena: %s\n", error.c_str());
      std::fflush(stderr);
      _exit(2);
    }
    const int rc = RunGame(*options);
    std::fflush(nullptr);
    // Not exit(): this process's static objects hold the sweep's own state
    // (threads among it) that the run never made.
    _exit(rc);
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "ARENA_DATA_DIR=", 15) == 0 || std::strncmp(*e, "XDG_DATA_HOME=", 14) == 0) continue;
    env.emplace_back(*e);
  }
  env.push_back("ARENA_DATA_DIR=" + dataDir);
  env.push_back("XDG_DATA_HOME=" + dataDir);
  std::vector<char*> envp, argv;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  for (auto& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Parses the scene files of the sweep's levels, the build list (a run reads
// it ahead after its first frame) and every template once, here, so that
// each forked run finds them parsed (a parse is used again only while its
// file holds the same text). Then builds each level's scene once and drops
// it unwoken: its built form is kept with its parse and the templates it
// names are built, so a run's first scene is made from the built form
// (nothing of it awoke: no game step ran, no class-wide field was taken).
void ParseOnce(const std::vector<LevelConfig>& table, int from, int to) {
  SceneLoader::ParseFailure failure;
  std::set<std::string> scenes;
  for (int level = from; level <= to; ++level) scenes.insert(table[level - 1].gameName);
  const std::set<std::string> levelScenes = scenes;
  for (const std::string& scene : SceneManager::BuildList()) scenes.insert(scene);
  for (const std::string& scene : scenes) SceneLoader::ParsedFile(Assets::Path("scenes/" + scene + ".json"), failure);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Assets::Path("prefabs/"), ec))
    if (e.path().extension() == ".json")
      SceneLoader::ParsedFile(Assets::Path("prefabs/" + e.path().stem().string() + ".json"), failure);
  for (const std::string& scene : levelScenes) {
    try {
      (void)SceneLoader::LoadFile(scene);
    } catch (const SceneError&) {
      // The run reports it.
    }
  }
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::vector<std::string> ChildArguments(const SweepOptions& o, const std::string& scene, int level, int seed,
                                        const std::string& tracePath) {
  std::vector<std::string> a{"--scene",   scene,          "--headless", "--autoplay",
                             "--seed",    std::to_string(seed),         "--level",
                             std::to_string(level),       "--matches",  "1",
                             "--seconds", FormatSeconds(o.maxSeconds),  "--trace",
                             tracePath};
  a.insert(a.end(), o.childArgs.begin(), o.childArgs.end());
  return a;
}

int RunSweep(const SweepOptions& o) {
  std::string error;
  std::vector<LevelConfig> table = LevelTable::Load(error);
  if (table.empty()) {
    std::fprintf(stderr, "arena: balance: cannot read the level table: %s\n", error.c_str());
    return 1;
  }
  const int rows = static_cast<int>(table.size());
  const int from = o.levelFrom > 0 ? o.levelFrom : 1;
  const int to = o.levelTo > 0 ? o.levelTo : rows;
  if (from > rows || to > rows) {
    std::fprintf(stderr, "arena: balance: --levels %d-%d lies outside the level table (levels 1-%d)\n", from, to, rows);
    return 2;
  }
  // Empty: the runs are forks of this process.
  const std::string& program = o.program;

  std::error_code ec;
  fs::create_directories(o.reportDir, ec);
  if (ec) {
    std::fprintf(stderr, "arena: balance: cannot create %s: %s\n", o.reportDir.c_str(), ec.message().c_str());
    return 1;
  }
  std::string pattern = (fs::temp_directory_path(ec) / "arena-balance-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "arena: balance: cannot make a temporary folder: %s\n", std::strerror(errno));
    return 1;
  }
  const fs::path tmp = pattern;

  std::vector<Job> jobs;
  for (int level = from; level <= to; ++level)
    for (int k = 1; k <= o.runs; ++k) jobs.push_back({level, k, table[level - 1].gameName});
  std::vector<RunResult> results(jobs.size());
  int workers = o.workers > 0 ? o.workers : static_cast<int>(std::thread::hardware_concurrency());
  workers = std::max(1, std::min(workers, static_cast<int>(jobs.size())));
  std::printf("balance: %zu runs (levels %d-%d, %d each) on %d workers\n", jobs.size(), from, to, o.runs, workers);
  std::fflush(stdout);

  // The runs go on `workers` child processes at once; this process only
  // starts them and reads their traces, on its one thread, so a fork copies
  // nothing half done.
  if (program.empty()) ParseOnce(table, from, to);
  struct Running {
    size_t job;
    fs::path trace, err, data;
  };
  std::map<pid_t, Running> running;
  size_t next = 0;
  bool failed = false;
  auto started = std::chrono::steady_clock::now();
  while (true) {
    while (!failed && next < jobs.size() && static_cast<int>(running.size()) < workers) {
      const size_t i = next++;
      const Job& j = jobs[i];
      std::string stem = std::to_string(j.level) + "-" + std::to_string(j.seed);
      Running r{i, tmp / (stem + ".jsonl"), tmp / (stem + ".err"), tmp / stem};
      std::error_code mk;
      fs::create_directories(r.data, mk);
      pid_t pid = StartChild(program, ChildArguments(o, j.scene, j.level, j.seed, r.trace.string()), r.data.string(),
                             r.err.string());
      if (pid < 0) {
        std::fprintf(stderr, "arena: balance: level %d seed %d (%s) could not be started: %s\n", j.level, j.seed,
                     j.scene.c_str(), std::strerror(errno));
        failed = true;
        break;
      }
      running.emplace(pid, std::move(r));
    }
    if (running.empty()) break;
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const Running r = std::move(it->second);
    running.erase(it);
    const Job& j = jobs[r.job];
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) {
      std::fprintf(stderr, "arena: balance: level %d seed %d (%s) ended with status %d: %s\n", j.level, j.seed,
                   j.scene.c_str(), code, FirstLine(r.err.string()).c_str());
      failed = true;
      continue;
    }
    std::ifstream in(r.trace);
    results[r.job] = ReadTrace(in);
    std::error_code rm;
    fs::remove_all(r.data, rm);
    fs::remove(r.trace, rm);
    fs::remove(r.err, rm);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::error_code rm;
  fs::remove_all(tmp, rm);
  if (failed) return 1;

  std::vector<LevelFigures> figures;
  for (int level = from; level <= to; ++level) {
    std::vector<RunResult> runs;
    for (size_t i = 0; i < jobs.size(); ++i)
      if (jobs[i].level == level) runs.push_back(results[i]);
    const std::string& scene = table[level - 1].gameName;
    figures.push_back(Summarise(level, scene, LevelTable::KindOf(scene), runs));
  }

  std::printf("%-6s %-6s %-7s %8s %8s %9s %9s\n", "level", "kind", "scene", "win", "throws", "seconds", "undecided");
  double gameSeconds = 0;
  for (const LevelFigures& f : figures) {
    std::printf("%-6d %-6s %-7s %7.0f%% %8.1f %9.1f %9d\n", f.level, LevelTable::KindName(f.kind), f.scene.c_str(),
                100.0 * f.winRate(), f.meanThrows, f.meanDuration, f.runs - f.decided);
    gameSeconds += f.meanDuration * f.decided;
  }
  std::printf("balance: %.1f s of play in %.1f s\n", gameSeconds, wall);

  const std::string csv = (fs::path(o.reportDir) / "balance.csv").string();
  const std::string png = (fs::path(o.reportDir) / "balance.png").string();
  if (!WriteCsv(csv, figures, error) || !WriteChart(png, figures, o.runs, error)) {
    std::fprintf(stderr, "arena: balance: %s\n", error.c_str());
    return 1;
  }
  std::printf("balance: wrote %s and %s\n", csv.c_str(), png.c_str());
  return 0;
}

}  // namespace Arena::Balance
