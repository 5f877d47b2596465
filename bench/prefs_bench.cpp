// Cost of one preference write (one committed SQLite transaction in WAL mode)
// and of a read from the in-memory copy. Each write is timed on its own, so
// the p50/p99 counters show the spread a frame would feel.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace Arena;

namespace {

std::string TempStore() {
  char tmpl[] = "/tmp/arena-prefs-bench-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/prefs.sqlite";
}

void Percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * (us.size() - 1) + 0.5))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

void BM_PrefsSetInt(benchmark::State& state) {
  Debug::SetEcho(false);
  std::string path = TempStore();
  PlayerPrefs::Open(path);
  std::vector<double> us;
  int i = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    PlayerPrefs::SetInt("goldCount", i++);
    auto t1 = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  Percentiles(state, us);
  PlayerPrefs::Close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime()->Iterations(20000);

void BM_PrefsGetInt(benchmark::State& state) {
  Debug::SetEcho(false);
  std::string path = TempStore();
  PlayerPrefs::Open(path);
  PlayerPrefs::SetInt("goldCount", 5);
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("goldCount"));
  PlayerPrefs::Close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
