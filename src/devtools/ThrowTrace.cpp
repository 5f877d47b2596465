#include "devtools/ThrowTrace.h"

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

void ThrowTrace::OnFrameEnd() {
  if (!Trace::Enabled()) return;
  Scene* scene = Engine::Get().activeScene();
  if (scene != scene_) {
    scene_ = scene;
    watched_.clear();
    for (Player* p : FindObjectsOfType<Player>(true)) watched_.push_back({Ref<CharacterControl>(p), "Player", p->ballCount});
    for (Ai* a : FindObjectsOfType<Ai>(true)) watched_.push_back({Ref<CharacterControl>(a), "Ai", a->ballCount});
  }
  for (Watched& w : watched_) {
    if (!w.thrower) continue;
    int now = w.thrower->ballCount;
    for (int i = now; i < w.lastCount; ++i) Trace::Write("throw", {{"side", w.side}});
    w.lastCount = now;
  }
}

void ThrowTrace::OnSceneUnload() {
  scene_ = nullptr;
  watched_.clear();
}

void ThrowTrace::OnReset() { OnSceneUnload(); }

}  // namespace Arena
