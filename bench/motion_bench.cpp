// Cost of the tweens phase: one frame with N endless tweens, and one frame
// with N character animators (5 parts each, cross-fading pulses).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

using namespace Arena;

namespace {

// Each run starts from an empty scene, as the runs for 10, 100 and 1000 share one engine in one
// process.
void FreshScene() {
  Engine::Get().Reset();
  Engine::Get().ActivateScene(std::make_shared<Scene>());
}

void BM_FrameWithTweens(benchmark::State& state) {
  Debug::SetEcho(false);
  FreshScene();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("T" + std::to_string(i))->transform();
    // Endless loops keep both tweens alive however many frames the benchmark asks for, so the load
    // per frame stays at 2n.
    DOPath(t, {{1, 0, 0}, {1, 0, 1}}, 3.0f).SetLoops(-1, LoopType::Yoyo);
    DOScaleY(t, 0.2f, 2.0f).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1)).SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) Engine::Get().Frame(1.0 / 60);
  // Items are tweens, two per object: Arg(100) counts 200 for each frame.
  state.SetItemsProcessed(state.iterations() * n * 2);
  Engine::Get().Reset();
}
BENCHMARK(BM_FrameWithTweens)->Arg(10)->Arg(100)->Arg(1000);

void BM_FrameWithAnimators(benchmark::State& state) {
  Debug::SetEcho(false);
  FreshScene();
  const int n = static_cast<int>(state.range(0));
  std::vector<Animator*> animators;
  for (int i = 0; i < n; ++i) {
    GameObject* root = GameObject::Create("Figure" + std::to_string(i));
    GameObject* body = GameObject::Create("Body", root->transform());
    for (const char* part : {"Head", "ArmL", "ArmR"}) GameObject::Create(part, body->transform());
    Animator* a = root->AddComponent<Animator>();
    a->SetController("Crowd");
    animators.push_back(a);
  }
  // Drives the cheer cycle: 120 frames of 1/60 s are two seconds, and the flag is true for 12 of
  // them. Figure 0 cheers in frames 0 to 11, figure 1 seven frames earlier in its cycle, from
  // frame 113 to 124. The SetBool calls are inside the measured loop.
  long long frame = 0;
  for (auto _ : state) {
    // Every figure cheers once every two seconds, staggered.
    for (int i = 0; i < n; ++i) animators[i]->SetBool("isCheer", (frame + i * 7) % 120 < 12);
    Engine::Get().Frame(1.0 / 60);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * n);
  Engine::Get().Reset();
}
BENCHMARK(BM_FrameWithAnimators)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
