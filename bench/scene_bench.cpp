// What a scene switch pays to make the next scene's objects, per shipped
// scene: built from its file's json (what every load did before the built
// form was kept), and made from the kept built form (what a load of a scene
// built before does now, reading the file to see it is unchanged included);
// and the copy of each template a scene puts in at its start (Main is one
// copy of MainMenu, each match scene one of Hud). Nothing is woken: the
// objects are made and dropped, so only the loader and the copy are timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

using namespace Arena;

namespace {
const char* const kScenes[] = {"Main", "Game1", "Game2", "Game3", "Game4"};

template <class F>
void Timed(benchmark::State& state, F&& make) {
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto made = make();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
}

void BM_SceneFromJson(benchmark::State& state) {
  const std::string name = kScenes[state.range(0)];
  state.SetLabel(name);
  std::string error;
  auto doc = SceneLoader::SceneFile(name, error);
  if (!doc) {
    state.SkipWithError(error.c_str());
    return;
  }
  (void)SceneLoader::FromJson(*doc, name);  // the templates it names are built once, as in a run
  Timed(state, [&] { return SceneLoader::FromJson(*doc, name); });
}
BENCHMARK(BM_SceneFromJson)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SceneFromKeptForm(benchmark::State& state) {
  const std::string name = kScenes[state.range(0)];
  state.SetLabel(name);
  try {
    (void)SceneLoader::LoadFile(name);  // the first build keeps the built form
  } catch (const SceneError& e) {
    state.SkipWithError(e.what());
    return;
  }
  Timed(state, [&] { return SceneLoader::LoadFile(name); });
}
BENCHMARK(BM_SceneFromKeptForm)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A template copied under an inactive holder, so nothing of it wakes.
void BM_TemplateCopy(benchmark::State& state, const char* name) {
  Engine& e = Engine::Get();
  e.Reset();
  SceneManager::Install();
  e.ActivateScene(std::make_shared<Scene>());
  GameObject* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  GameObject* original = Prefabs::Get(name);
  if (!original) {
    state.SkipWithError("no such template");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    GameObject* copy = Instantiate(original, holder->transform(), false);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    e.DestroyImmediate(copy);
    state.ResumeTiming();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  e.Reset();
}
BENCHMARK_CAPTURE(BM_TemplateCopy, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TemplateCopy, Hud, "Hud")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
