// Cost of the frame loop itself: an empty frame with 1000 live behaviours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/Engine.h"

using namespace Arena;

namespace {
class Idle : public Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

void BM_EmptyFrame1000Behaviours(benchmark::State& state) {
  Engine& e = Engine::Get();
  e.Reset();
  e.ActivateScene(std::make_shared<Scene>());
  for (int i = 0; i < 1000; ++i) GameObject::Create("Idle")->AddComponent<Idle>();
  // One frame runs before sampling, so work done only in the first frame after the objects are
  // added stays out of the percentiles.
  e.Frame(1.0 / 60.0);
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    e.Frame(1.0 / 60.0);
    // The clock is read before push_back runs, so growth of the vector is not part of a sample.
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  // Integer division keeps the index in range: 500 samples read us[495].
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  e.Reset();
}
BENCHMARK(BM_EmptyFrame1000Behaviours)->MinTime(0.5);
}  // namespace

BENCHMARK_MAIN();
