/*
 * Turns drops of the throwers' ball counters into trace lines. At the end of a traced frame each
 * counter is compared with the value kept from the last look, and the list of throwers is rebuilt
 * when the active scene has changed.
 */
#include "devtools/ThrowTrace.h"

#include "platform/core/KnownCast.h"
#include "platform/trace/Trace.h"
#include "throwing/Ai.h"
#include "throwing/Player.h"

namespace Arena {

void ThrowTrace::Install() {
  static ThrowTrace module;
  static bool added = false;
  if (added) return;
  added = true;
  module.order = 90;
  Engine::Get().AddModule(&module);
}

void ThrowTrace::Collect(const GameObject* g, std::vector<Watched>& players, std::vector<Watched>& rivals) {
  for (const auto& c : g->components()) {
    if (auto* p = KnownCast<Player>(c.get())) players.push_back({Ref<CharacterControl>(p), "Player", p->ballCount});
    else if (auto* a = KnownCast<Ai>(c.get())) rivals.push_back({Ref<CharacterControl>(a), "Ai", a->ballCount});
  }
  for (const auto& child : g->children()) Collect(child.get(), players, rivals);
}

void ThrowTrace::OnFrameEnd() {
  if (!Trace::Enabled()) return;
  Scene* scene = Engine::Get().activeScene();
  if (scene != scene_) {
    scene_ = scene;
    watched_.clear();
    // Every player, then every rival, each in scene order, as
    // FindObjectsOfType<Player>(true) and FindObjectsOfType<Ai>(true) list
    // them: one walk of the loaded scenes for both.
    std::vector<Watched> rivals;
    for (GameObject* root : Engine::Get().LoadedRoots()) Collect(root, watched_, rivals);
    watched_.insert(watched_.end(), rivals.begin(), rivals.end());
  }
  for (Watched& w : watched_) {
    if (!w.thrower) continue;
    int now = w.thrower->ballCount;
    // A counter going from 5 to 3 writes two lines. A refill from 0 to 5 writes none and only
    // moves the kept value.
    for (int i = now; i < w.lastCount; ++i) Trace::Write("throw", {{"side", w.side}});
    w.lastCount = now;
  }
}

void ThrowTrace::OnSceneUnload() {
  // Forgetting the scene forces a new look-up, even if the next scene lands at the same address.
  scene_ = nullptr;
  watched_.clear();
}

void ThrowTrace::OnReset() { OnSceneUnload(); }

}  // namespace Arena
