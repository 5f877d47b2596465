// What the main thread pays for progress writes in the durable store (WAL,
// synchronous=FULL, a frame's writes committed as one group by the writer).
// Frames paced about 1 ms apart so the writer's synced commits run beside
// them, as in play; every frame writes a key, every 30th frame 27 keys (a
// fresh store's first frame, a win). Every main-thread call is timed on its
// own: each set, and each frame end that hands the group over. The counters
// give the spread over all of them (p99_us, p999_us, max_us), over the sets
// and the frame ends alone, and how many commits the writer made.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace Arena;

namespace {

std::string TempStore() {
  char tmpl[] = "/tmp/arena-prefs-bench-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/prefs.sqlite";
}

void Percentiles(benchmark::State& state, const std::string& prefix, std::vector<double> us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * (us.size() - 1) + 0.5))]; };
  state.counters[prefix + "p50_us"] = at(0.50);
  state.counters[prefix + "p99_us"] = at(0.99);
  state.counters[prefix + "p999_us"] = at(0.999);
  state.counters[prefix + "max_us"] = us.back();
}

void BM_PrefsDurableFrames(benchmark::State& state) {
  Debug::SetEcho(false);
  const std::string path = TempStore();
  if (!PlayerPrefs::Open(path)) {
    state.SkipWithError("cannot open a store");
    return;
  }
  if (PlayerPrefs::SynchronousLevel() != 2) {
    state.SkipWithError("the store is not synchronous=FULL");
    return;
  }
  constexpr int kFrames = 5000;
  std::vector<double> sets, ends;
  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); };
  std::vector<std::string> keys;
  for (int k = 0; k < 27; ++k) keys.push_back("key" + std::to_string(k));
  for (auto _ : state) {
    auto next = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      const int n = f % 30 == 0 ? 27 : 1;
      for (int k = 0; k < n; ++k) {
        auto t0 = Clock::now();
        PlayerPrefs::SetInt(keys[k], f);
        sets.push_back(us(t0, Clock::now()));
      }
      auto t0 = Clock::now();
      PlayerPrefs::EndFrame();
      ends.push_back(us(t0, Clock::now()));
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
  }
  std::vector<double> all = sets;
  all.insert(all.end(), ends.begin(), ends.end());
  Percentiles(state, "", all);
  Percentiles(state, "set_", sets);
  Percentiles(state, "end_", ends);
  if (!PlayerPrefs::Flush()) state.SkipWithError("writes were not saved");
  state.counters["frames"] = kFrames;
  state.counters["commits"] = static_cast<double>(PlayerPrefs::Commits());
  state.counters["synchronous"] = PlayerPrefs::SynchronousLevel();
  PlayerPrefs::Close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsDurableFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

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
