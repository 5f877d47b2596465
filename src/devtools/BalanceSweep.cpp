#include "devtools/BalanceSweep.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "devtools/BalanceChart.h"
#include "devtools/LevelTable.h"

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

// Runs one child to its end; its stdout is dropped, its stderr kept in errPath.
// Returns the exit status (-1 when it could not be started or was killed).
int RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& dataDir,
             const std::string& errPath) {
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
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  std::string program = o.program;
  if (program.empty()) {
    std::error_code ec;
    program = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
      std::fprintf(stderr, "arena: balance: cannot find the arena program: %s\n", ec.message().c_str());
      return 1;
    }
  }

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

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex printing;
  auto started = std::chrono::steady_clock::now();
  auto work = [&] {
    for (size_t i; !failed && (i = next.fetch_add(1)) < jobs.size();) {
      const Job& j = jobs[i];
      std::string stem = std::to_string(j.level) + "-" + std::to_string(j.seed);
      fs::path trace = tmp / (stem + ".jsonl"), err = tmp / (stem + ".err"), data = tmp / stem;
      std::error_code mk;
      fs::create_directories(data, mk);
      int status = RunChild(program, ChildArguments(o, j.scene, j.level, j.seed, trace.string()), data.string(),
                            err.string());
      if (status != 0) {
        std::lock_guard<std::mutex> lock(printing);
        std::fprintf(stderr, "arena: balance: level %d seed %d (%s) ended with status %d: %s\n", j.level, j.seed,
                     j.scene.c_str(), status, FirstLine(err.string()).c_str());
        failed = true;
        continue;
      }
      std::ifstream in(trace);
      results[i] = ReadTrace(in);
      std::error_code rm;
      fs::remove_all(data, rm);
      fs::remove(trace, rm);
      fs::remove(err, rm);
    }
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) threads.emplace_back(work);
  for (auto& t : threads) t.join();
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
