#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "platform/core/Debug.h"
#include "platform/core/KnownCast.h"
#include "platform/core/Time.h"
#include "platform/trace/Trace.h"

namespace Arena {

namespace {
// Phases walk a copy of the module list: a module may be added while a phase
// runs (the tween list registers itself when a physics callback makes the
// first tween), which would move the list under the walk. Added modules take
// part from the next phase on.
std::vector<Module*> Snapshot(const std::vector<Module*>& modules) { return modules; }
}  // namespace


namespace {
// Game time comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;

// Depth first, this object first, descending only into objects active in the hierarchy.
void CollectActive(GameObject* g, std::vector<GameObject*>& out) {
  if (!g->activeInHierarchy()) return;
  out.push_back(g);
  for (auto& c : g->children()) CollectActive(c.get(), out);
}

// Every object of the subtree whose own flag is on (the parent of g was active).
void CollectSelfActive(GameObject* g, std::vector<GameObject*>& out) {
  if (!g->activeSelf()) return;
  out.push_back(g);
  for (auto& c : g->children()) CollectSelfActive(c.get(), out);
}

void CollectAll(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (auto& c : g->children()) CollectAll(c.get(), out);
}
}  // namespace

Engine& Engine::Get() {
  static Engine e;
  return e;
}

Engine::Engine() {
  persistent_ = std::make_shared<Scene>();
  persistent_->name = "DontDestroyOnLoad";
  persistent_->isLoaded = true;
}

void Engine::AddModule(Module* m) {
  if (std::find(modules_.begin(), modules_.end(), m) != modules_.end()) return;
  modules_.push_back(m);
  std::stable_sort(modules_.begin(), modules_.end(), [](Module* a, Module* b) { return a->order < b->order; });
}

void Engine::RemoveModule(Module* m) { modules_.erase(std::remove(modules_.begin(), modules_.end(), m), modules_.end()); }

void Engine::Reset() {
  if (active_) {
    for (Module* m : Snapshot(modules_)) m->OnSceneUnload();
    DestroyRoots(active_->roots);
    active_->isLoaded = false;
  }
  DestroyRoots(persistent_->roots);
  for (auto& r : routines_) StopRoutine(r);
  active_.reset();
  persistent_ = std::make_shared<Scene>();
  persistent_->name = "DontDestroyOnLoad";
  persistent_->isLoaded = true;
  fixed_.clear();
  updates_.clear();
  lates_.clear();
  ++listVersion_;
  pendingStart_.clear();
  routines_.clear();
  invokes_.clear();
  destroyQueue_.clear();
  hasPendingLoad_ = false;
  pendingLoad_.clear();
  lastLoadError_.clear();
  time_ = 0.0;
  frame_ = 0;
  fixedAccumulator_ = 0.0;
  Time::time = 0;
  Time::timeAsDouble = 0;
  Time::deltaTime = 0;
  Time::fixedTime = 0;
  Time::fixedTimeAsDouble = 0;
  Time::frameCount = 0;
  Trace::SetClock(0, 0);
  for (Module* m : Snapshot(modules_)) m->OnReset();
}

// ---------------------------------------------------------------------------
// The frame. This is the one place where the order of a frame is written.
void Engine::Frame(double dt) {
  dt = std::min(dt, maxFrameTime);
  frame_ += 1;
  time_ += dt;
  Time::frameCount = frame_;
  Time::timeAsDouble = time_;
  Time::time = static_cast<float>(time_);
  Time::deltaTime = static_cast<float>(dt);
  Trace::SetClock(frame_, time_);

  // 1. input
  for (Module* m : Snapshot(modules_)) m->OnInput();

  // 2. scene load asked for during the last frame (or by the input phase)
  if (hasPendingLoad_) DoSceneLoad();

  // 3. start
  RunPendingStarts();

  // 4. fixed steps: FixedUpdate, then physics and its callbacks
  fixedAccumulator_ += dt;
  const double step = Time::fixedDeltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= step && steps < maxFixedStepsPerFrame) {
    fixedAccumulator_ -= step;
    ++steps;
    Time::deltaTime = Time::fixedDeltaTime;
    // Summed in double: a float sum drifts by seconds over an hour of play.
    Time::fixedTimeAsDouble += Time::fixedDeltaTime;
    Time::fixedTime = static_cast<float>(Time::fixedTimeAsDouble);
    RunPhase(fixed_, liveFixed_, Behaviour::kFixedPhase);
    for (Module* m : Snapshot(modules_)) m->OnFixedStep(Time::fixedDeltaTime);
  }
  if (steps >= maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
  Time::deltaTime = static_cast<float>(dt);

  // 5. tweens and animators; whatever they or physics created starts now
  for (Module* m : Snapshot(modules_)) m->OnTweens(static_cast<float>(dt));
  RunPendingStarts();

  // 6. update, in awake order; behaviours created during the walk wait a frame
  RunPhase(updates_, liveUpdates_, Behaviour::kUpdatePhase);

  // 7. routines and delayed calls
  RunRoutines();
  RunInvokes();

  // 8. late
  RunPhase(lates_, liveLates_, Behaviour::kLatePhase);

  // 9. draw
  for (Module* m : Snapshot(modules_)) m->OnDraw();

  // 10. end of frame: destruction, list upkeep
  FlushDestroyQueue(false);
  for (Module* m : Snapshot(modules_)) m->OnFrameEnd();
  CompactLists();
}
// ---------------------------------------------------------------------------

// One per-frame step for every started, active and enabled behaviour of the
// list. A behaviour whose step is the do-nothing default leaves the list the
// first time it runs: most behaviours have one or two of the three steps.
void Engine::RunPhase(std::vector<Listed>& list, LiveSet& live, uint8_t phase) {
  auto runs = [](const Behaviour* b) { return b && b->started_ && b->isActiveAndEnabled(); };
  auto why = [](const Behaviour* b) {
    if (!b->started_) return Why::Unasked;
    if (!b->enabled_) return Why::Off;
    const GameObject* g = b->gameObject();
    return g && g->activeInHierarchy() ? Why::Runs : Why::Hidden;
  };
  auto step = [&](size_t i) {
    Behaviour* b = list[i].b;
    switch (phase) {
      case Behaviour::kFixedPhase: b->FixedUpdate(); break;
      case Behaviour::kUpdatePhase: b->Update(); break;
      default: b->LateUpdate(); break;
    }
    // Still listed means still alive (an immediate destroy unlists it).
    if (list[i].b == b && (b->idlePhases_ & phase)) {
      list[i].b = nullptr;
      listsDirty_ = true;
    }
  };
  const size_t n = list.size();
  const uint64_t hv = GameObject::hierarchyVersion(), ev = Behaviour::enabledVersion(), lv = listVersion_;
  const uint64_t sv = GameObject::shownVersion();
  if (live.hierarchy != hv || live.enabled != ev || live.list != lv) {
    // Gathered again, asking only the entries whose answer may have
    // changed since the last gather: one that ran, once anything changed;
    // one on a hidden object, once anything was shown (nothing else can
    // bring an object into the hierarchy); a disabled one, once any
    // behaviour was enabled. Hundreds sit under closed panels: their
    // behaviours and objects are not read again while only other things
    // change (balls thrown, objects hidden).
    //
    // What was shown is known where the hierarchy's log of growths tells
    // (GameObject::OnlyGrewWhere: every subtree shown, moved or joining a
    // loaded scene since): a hidden object can only have come into the
    // hierarchy below one of those roots as they stand now, so only the
    // behaviours found below them are asked. Beyond the log (too many
    // changes, or one in a scene being built), every hidden one is.
    const bool anyChange = live.hierarchy != hv || live.enabled != ev;
    const bool shown = live.shown != sv, enabled = live.enabled != ev;
    bool shownAll = false;
    if (shown) {
      shownSince_.clear();
      auto below = [this](GameObject* root) {
        std::vector<GameObject*> objs;
        CollectAll(root, objs);
        for (GameObject* g : objs)
          for (auto& c : g->components())
            if (auto* b = KnownCast<Behaviour>(c.get()); b && b->registered_) shownSince_.push_back(b);
        return true;
      };
      shownAll = live.unlogged != GameObject::shownUnlogged() || !GameObject::OnlyGrewWhere(live.hierarchy, below);
      if (!shownAll) std::sort(shownSince_.begin(), shownSince_.end());
    }
    live.places.clear();
    for (size_t i = 0; i < n; ++i) {
      Listed& e = list[i];
      if (!e.b) continue;
      bool ask = true;
      switch (e.why) {
        case Why::Runs: ask = anyChange; break;
        case Why::Hidden:
          ask = shown && (shownAll || std::binary_search(shownSince_.begin(), shownSince_.end(), e.b));
          break;
        case Why::Off: ask = enabled; break;
        case Why::Unasked: break;
      }
      if (ask) e.why = why(e.b);
      if (e.why == Why::Runs) live.places.push_back(static_cast<uint32_t>(i));
    }
    live.hierarchy = hv;
    live.enabled = ev;
    live.list = lv;
    live.shown = sv;
    live.unlogged = GameObject::shownUnlogged();
  }
  // The kept places hold while nothing changes; once a step changes
  // something, the rest of the list is asked one by one, as the step of
  // each behaviour comes. While the versions stay as they were when the
  // places were gathered, a kept place still runs: started only turns on,
  // enabling bumps the enabled version, activeInHierarchy keeps its answer
  // by the hierarchy version, and an object's components lose it only with
  // a hierarchy change. Only the entry itself may have gone (an immediate
  // destroy unlists it), so that is all that is asked, without reading the
  // behaviour and its object.
  size_t next = n;
  for (size_t k = 0; k < live.places.size(); ++k) {
    size_t i = live.places[k];
    if (list[i].b) step(i);
    if (GameObject::hierarchyVersion() != hv || Behaviour::enabledVersion() != ev || listVersion_ != lv) {
      next = i + 1;
      break;
    }
  }
  for (size_t i = next; i < n; ++i)
    if (runs(list[i].b)) step(i);
}

void Engine::Unlist(std::vector<Behaviour*>& gone) {
  // A whole scene goes at once: one walk of each list, not one per behaviour.
  if (gone.empty()) return;
  std::sort(gone.begin(), gone.end());
  for (auto* list : {&fixed_, &updates_, &lates_})
    for (Listed& e : *list)
      if (e.b && std::binary_search(gone.begin(), gone.end(), e.b)) e.b = nullptr;
  listsDirty_ = true;
}

void Engine::RunPendingStarts() {
  // Start may create objects that need Start too: loop until none is left.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      if (!b || b->started_) continue;
      if (!b->isActiveAndEnabled()) continue;  // re-queued when enabled again
      b->started_ = true;
      // On the step lists from now on; a behaviour that never starts (its
      // object stays hidden) costs the frame nothing.
      Enlist(b);
      b->Start();
    }
  }
  // Started later than behaviours that awoke after it: back into awake order.
  if (listsUnsorted_) {
    listsUnsorted_ = false;
    auto byAwake = [](const Listed& ex, const Listed& ey) {
      const Behaviour *x = ex.b, *y = ey.b;
      if (!x || !y) return x != nullptr && y == nullptr;  // removed ones last, dropped at the frame's end
      return x->awakeSerial_ < y->awakeSerial_;
    };
    for (auto* list : {&fixed_, &updates_, &lates_}) std::stable_sort(list->begin(), list->end(), byAwake);
    ++listVersion_;
  }
}

void Engine::RunRoutines() {
  const long long frame = frame_;
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    CoroutineHandle r = routines_[i];
    if (!r || r->done || r->stopped || !r->handle) continue;
    if (frame < r->wakeFrame) continue;
    bool ready = false;
    switch (r->wait) {
      case CoroutineState::Wait::None:
      case CoroutineState::Wait::Frame:
        ready = true;
        break;
      case CoroutineState::Wait::Seconds:
        ready = time_ + kTimeEpsilon >= r->wakeTime;
        break;
      case CoroutineState::Wait::Until:
        ready = r->until && r->until();
        break;
      case CoroutineState::Wait::Routine:
        ready = !r->inner || r->inner->done || r->inner->stopped;
        break;
    }
    if (!ready || r->stopped) continue;
    r->wait = CoroutineState::Wait::None;
    r->until = nullptr;
    r->inner.reset();
    CoroutineState* outer = currentRoutine;
    currentRoutine = r.get();
    r->running = true;
    r->handle.resume();
    r->running = false;
    currentRoutine = outer;
    if (r->handle.done() || r->stopped) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
      listsDirty_ = true;
    }
  }
}

void Engine::RunInvokes() {
  for (size_t i = 0; i < invokes_.size(); ++i) {
    InvokeEntry e = invokes_[i];
    if (e.frame == 0) continue;  // cancelled
    if (time_ + kTimeEpsilon < e.due) continue;
    invokes_[i].frame = 0;
    listsDirty_ = true;
    Behaviour* b = e.ref.get();
    if (!b) continue;
    if (!b->CallMethod(e.method))
      Debug::LogWarning("Invoke: " + b->TypeName() + " has no operation '" + e.method + "'");
  }
}

void Engine::ScheduleRoutine(const CoroutineHandle& r) { routines_.push_back(r); }

void Engine::StopRoutine(const CoroutineHandle& r) {
  if (!r || r->done) return;
  r->stopped = true;
  if (!r->running && r->handle) {
    r->handle.destroy();
    r->handle = {};
    r->done = true;
  }
  if (r->owner) {
    auto& v = r->owner->routines_;
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
  }
  listsDirty_ = true;
}

void Engine::AddInvoke(Behaviour* b, const std::string& method, float delay) {
  invokes_.push_back({b, Ref<Behaviour>(b), method, time_ + std::max(0.0f, delay), frame_ + 1});
}

void Engine::CancelInvokes(Behaviour* b, const std::string* method) {
  for (auto& e : invokes_)
    if (e.target == b && (!method || e.method == *method)) e.frame = 0;
  listsDirty_ = true;
}

bool Engine::HasInvoke(const Behaviour* b, const std::string& method) const {
  for (auto& e : invokes_)
    if (e.target == b && e.frame != 0 && e.method == method) return true;
  return false;
}

void Engine::RegisterBehaviour(Behaviour* b) {
  if (b->awakeSerial_ == 0) b->awakeSerial_ = ++awakeCount_;
}

void Engine::Enlist(Behaviour* b) {
  if (b->registered_) return;
  b->registered_ = true;
  // Behind one that awoke after it (a removed entry at a list's end hides
  // nothing: the latest serial listed is kept, not read from the list).
  if (b->awakeSerial_ < lastEnlisted_) listsUnsorted_ = true;
  lastEnlisted_ = std::max(lastEnlisted_, b->awakeSerial_);
  for (auto* list : {&fixed_, &updates_, &lates_}) list->push_back({b, Why::Unasked});
  ++listVersion_;
}

void Engine::EnableBehaviour(Behaviour* b) {
  if (b->onEnableCalled_ || !b->enabled_ || !b->isActiveAndEnabled()) return;
  b->onEnableCalled_ = true;
  b->OnEnable();
  if (!b->started_) pendingStart_.push_back(Ref<Behaviour>(b));
}

void Engine::DisableBehaviour(Behaviour* b) {
  if (!b->onEnableCalled_) return;
  b->onEnableCalled_ = false;
  b->OnDisable();
}

void Engine::ActivateTree(GameObject* root) {
  std::vector<GameObject*> objs;
  CollectActive(root, objs);
  WakeObjects(objs);
}

void Engine::WakeObjects(const std::vector<GameObject*>& objs) {
  // Every Awake first, then every OnEnable, both in tree order.
  std::vector<Ref<Component>> comps;
  for (GameObject* g : objs)
    for (auto& c : g->components()) comps.emplace_back(c);
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || c->awoken_ || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
    c->awoken_ = true;
    c->AwakeInternal();
  }
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->gameObject()) continue;
    if (auto* b = KnownCast<Behaviour>(c)) EnableBehaviour(b);
  }
}

void Engine::DeactivateTree(GameObject* root) {
  // The root itself was usually just switched off, so collect it by hand and
  // then every descendant that is active itself: all of them leave the hierarchy.
  std::vector<GameObject*> objs;
  if (root) {
    objs.push_back(root);
    for (auto& c : root->children()) CollectSelfActive(c.get(), objs);
  }
  // Each object's list as it stands when its turn comes (one room for all).
  std::vector<std::shared_ptr<Component>> comps;
  for (GameObject* g : objs) {
    comps.assign(g->components().begin(), g->components().end());
    for (auto& c : comps)
      if (auto* b = KnownCast<Behaviour>(c.get())) {
        DisableBehaviour(b);
        b->StopAllCoroutines();
      }
  }
}

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || obj->IsDestroyed()) return;
  if (dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Destroy: a Transform cannot be destroyed; destroy its GameObject");
    return;
  }
  destroyQueue_.push_back({obj->weak_from_this(), time_ + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* obj) {
  if (obj && !obj->IsDestroyed()) DestroyNow(obj);
}

void Engine::FlushDestroyQueue(bool all) {
  // Destroying may queue more (OnDestroy handlers); walk by index.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    if (!all && time_ + kTimeEpsilon < destroyQueue_[i].due) continue;
    auto obj = destroyQueue_[i].obj.lock();
    destroyQueue_[i].obj.reset();
    if (obj && !obj->IsDestroyed()) DestroyNow(obj.get());
  }
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](const DestroyEntry& e) { return e.obj.expired(); }),
                      destroyQueue_.end());
}

void Engine::DestroyRoots(const std::vector<std::shared_ptr<GameObject>>& sceneRoots) {
  // Last root first, each tree as DestroyObjectTree destroys it; the step
  // lists lose the whole scene's behaviours in one walk at the end (nothing
  // walks them in between).
  auto roots = sceneRoots;
  std::vector<Behaviour*> gone;
  std::vector<Behaviour*>* outer = unlistBatch_;
  unlistBatch_ = &gone;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectTree(it->get());
  unlistBatch_ = outer;
  if (outer) outer->insert(outer->end(), gone.begin(), gone.end());
  else Unlist(gone);
}

void Engine::DestroyNow(Object* obj) {
  if (auto* go = dynamic_cast<GameObject*>(obj)) DestroyObjectTree(go);
  else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponent(c);
}

void Engine::DestroyComponent(Component* c) {
  GameObject* g = c->gameObject();
  std::shared_ptr<Object> keep = c->shared_from_this();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    DisableBehaviour(b);
    b->StopAllCoroutines();
    CancelInvokes(b, nullptr);
  }
  if (c->awoken_) c->OnDestroyInternal();
  c->destroyed_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c); b && b->registered_) {
    std::vector<Behaviour*> gone{b};
    Unlist(gone);
  }
  if (g) {
    auto& v = g->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
    GameObject::TreeChanged(g);
    GameObject::HierarchyShrank();
  }
  c->go_ = nullptr;
}

void Engine::DestroyObjectTree(GameObject* go) {
  std::shared_ptr<Object> keep = go->shared_from_this();
  if (go->activeInHierarchy()) DeactivateTree(go);
  std::vector<GameObject*> all;
  CollectAll(go, all);
  // OnDestroy for every component that awoke, parents before children; each
  // object's list is taken as it stands when its turn comes.
  std::vector<std::shared_ptr<Component>> comps;
  for (GameObject* g : all) {
    comps.assign(g->components().begin(), g->components().end());
    for (auto& c : comps) {
      if (auto* b = KnownCast<Behaviour>(c.get())) {
        b->StopAllCoroutines();
        CancelInvokes(b, nullptr);
      }
      if (c->awoken_ && !c->destroyed_) c->OnDestroyInternal();
    }
  }
  comps.clear();
  std::vector<Behaviour*> gone;
  for (GameObject* g : all) {
    g->destroyed_ = true;
    for (auto& c : g->components()) {
      c->destroyed_ = true;
      if (auto* b = KnownCast<Behaviour>(c.get()); b && b->registered_) gone.push_back(b);
    }
  }
  GameObject::HierarchyShrank();
  // A whole scene going takes its behaviours off the step lists in one walk.
  if (unlistBatch_) unlistBatch_->insert(unlistBatch_->end(), gone.begin(), gone.end());
  else Unlist(gone);
  listsDirty_ = true;
  // Unlink from the owner: parent or scene (a scene's roots go last first).
  std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(keep);
  if (go->parent_) {
    auto& v = go->parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    GameObject::TreeChanged(go->parent_);
    go->parent_ = nullptr;
    GameObject::HierarchyShrank();
  } else if (go->scene_) {
    auto& v = go->scene_->roots;
    if (!v.empty() && v.back() == self) v.pop_back();
    else v.erase(std::remove(v.begin(), v.end(), self), v.end());
  }
  go->SetSceneRecursive(nullptr);
  // Components keep their fields (a strong class-wide reference may still read
  // them) but no longer reach their object.
  for (GameObject* g : all)
    for (auto& c : g->components()) c->go_ = nullptr;
}

void Engine::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (auto* list : {&fixed_, &updates_, &lates_})
    list->erase(std::remove_if(list->begin(), list->end(), [](const Listed& e) { return !e.b; }), list->end());
  ++listVersion_;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r || r->done; }),
                  routines_.end());
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& e) { return e.frame == 0; }),
                 invokes_.end());
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  GameObject* root = obj;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == persistent_.get()) return;
  std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(root->shared_from_this());
  if (root->scene_) {
    auto& v = root->scene_->roots;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
  }
  persistent_->AddRoot(self);
}

std::vector<GameObject*> Engine::LoadedRoots() const {
  std::vector<GameObject*> out;
  for (auto& r : persistent_->roots) out.push_back(r.get());
  if (active_)
    for (auto& r : active_->roots) out.push_back(r.get());
  return out;
}

void Engine::RequestSceneLoad(const std::string& name) {
  pendingLoad_ = name;
  hasPendingLoad_ = true;
}

void Engine::DoSceneLoad() {
  hasPendingLoad_ = false;
  std::string error;
  if (!LoadSceneNow(pendingLoad_, &error)) Debug::LogError(error);
}

bool Engine::LoadSceneNow(const std::string& name, std::string* errorOut) {
  std::string error;
  auto fail = [&] {
    if (error.empty()) error = "scene '" + name + "': no scene loader installed";
    lastLoadError_ = error;
    if (errorOut) *errorOut = error;
    return false;
  };
  if (!sceneFactory_ || (sceneCheck_ && !sceneCheck_(name, error))) return fail();
  // The old scene goes before the new one is built: the two never share the
  // memory, and every OnDestroy of the old scene runs before any Awake of
  // the new one (a class-wide field then holds a destroyed component, which
  // the new scene's live one takes over at its creation).
  UnloadActive();
  std::shared_ptr<Scene> scene = sceneFactory_(name, error);
  if (!scene) {
    WakeScene(std::make_shared<Scene>(), false);
    return fail();
  }
  WakeScene(std::move(scene));
  return true;
}

void Engine::ActivateScene(std::shared_ptr<Scene> scene) {
  UnloadActive();
  WakeScene(std::move(scene));
}

void Engine::UnloadActive() {
  if (active_) {
    for (Module* m : Snapshot(modules_)) m->OnSceneUnload();
    DestroyRoots(active_->roots);
    active_->isLoaded = false;
  }
  // Anything queued for destruction in the old scene is gone now.
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](const DestroyEntry& e) {
                                       auto o = e.obj.lock();
                                       return !o || o->IsDestroyed();
                                     }),
                      destroyQueue_.end());
  CompactLists();
  active_.reset();
}

void Engine::WakeScene(std::shared_ptr<Scene> scene, bool traced) {
  active_ = std::move(scene);
  active_->isLoaded = true;
  for (auto& r : active_->roots) r->SetSceneRecursive(active_.get());
  // Every Awake of the scene, then every OnEnable, in file order.
  std::vector<GameObject*> objs;
  for (auto& r : std::vector<std::shared_ptr<GameObject>>(active_->roots)) CollectActive(r.get(), objs);
  WakeObjects(objs);
  if (traced) Trace::Write("scene", {{"name", active_->name}});
}

}  // namespace Arena
