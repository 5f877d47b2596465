#pragma once
// The frame loop and the object lifecycle. One Engine per process.
//
// Engine::Frame runs the phases of one frame in this order (the only place
// the order is written down; everything else refers to it):
//
//   1. input       modules poll the platform (pointer, keys, web, ad SDK);
//                  the UI dispatches the pointer (button handlers run here)
//   2. scene load  a load asked for since the last phase 2 (during the last
//                  frame, or in phase 1 of this one) happens here: the old
//                  scene is destroyed, then the new one built and woken
//   3. start       Start of every enabled behaviour that has not started,
//                  including those created by a Start meanwhile
//   4. fixed       per 0.02 s of accumulated time (at most
//                  maxFixedStepsPerFrame steps): FixedUpdate, then the
//                  modules' fixed step (physics step, contact callbacks)
//   5. tweens      modules advance tweens and animators; handlers run here;
//                  then Start of anything created since phase 3 ended
//   6. update      Update of every enabled behaviour, in awake order
//   7. routines    coroutines whose wait is over resume; Invoke timers fire
//   8. late        LateUpdate
//   9. draw        modules draw 3D, then UI (skipped headless)
//  10. end         objects due for destruction go; modules' frame end
//
// A frame counts at most maxFrameTime seconds of game time (a stall, a
// window being dragged, a debugger pause), so one frame runs at most five
// fixed steps; the step cap holds when a frame may count more.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"

namespace Arena {

/// A platform layer that takes part in the frame (physics, tweens, input...).
class Module {
 public:
  virtual ~Module() = default;
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnTweens(float /*dt*/) {}
  virtual void OnDraw() {}
  virtual void OnFrameEnd() {}
  /// The active scene is about to be destroyed for a new one.
  virtual void OnSceneUnload() {}
  /// Engine::Reset: drop everything.
  virtual void OnReset() {}
  /// Lower runs first within a phase.
  int order = 0;
};

class Engine {
 public:
  static Engine& Get();

  /// Builds a scene by name or build index ("#3"); returns nullptr and sets
  /// error when it cannot. Installed by the scene layer.
  using SceneFactory = std::function<std::shared_ptr<Scene>(const std::string& name, std::string& error)>;

  /// Destroys every object and scene, clears pending work, zeroes the clock.
  void Reset();
  /// Runs one frame of dt seconds of game time (at most maxFrameTime).
  void Frame(double dt);
  /// The most game time one frame counts, seconds; a longer dt counts as this.
  double maxFrameTime = 0.1;
  /// The most fixed steps one frame runs; past it the accumulated time left
  /// over is cut to less than one step (the game slows rather than spirals).
  int maxFixedStepsPerFrame = 5;

  void AddModule(Module* m);
  void RemoveModule(Module* m);

  /// Tells, before the active scene goes, whether a scene can be loaded (its
  /// file is there and parses); false sets error and the active scene stays.
  using SceneCheck = std::function<bool(const std::string& name, std::string& error)>;

  /// Installs the factory and its check (none: every name passes).
  void SetSceneFactory(SceneFactory f, SceneCheck check = nullptr) {
    sceneFactory_ = std::move(f);
    sceneCheck_ = std::move(check);
  }
  /// Asks for a scene; it replaces the active scene in phase 2 of the next frame
  /// (or of this frame, when asked in phase 1). The last request before phase 2 wins.
  void RequestSceneLoad(const std::string& name);
  /// Replaces the active scene at once (start-up and tests): the check, then
  /// the old scene is destroyed (OnDestroy of its objects, persistent ones
  /// kept), then the new one built, then woken (every Awake, then OnEnable).
  /// False on error: a failed check leaves the old scene; a build that fails
  /// after it leaves an empty scene.
  bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
  /// Makes a scene that was built elsewhere the active one at once (the old
  /// scene is destroyed first, then the new one woken).
  void ActivateScene(std::shared_ptr<Scene> scene);
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  /// The error of the last failed load ("" when none).
  const std::string& lastLoadError() const { return lastLoadError_; }

  /// Marks obj for destruction at the end of the frame in which delay seconds have passed.
  void Destroy(Object* obj, float delay = 0.0f);
  /// Destroys at once (scene unload, tests). Not while the frame walks lists.
  void DestroyImmediate(Object* obj);
  /// Keeps obj's root object across scene loads.
  void DontDestroyOnLoad(GameObject* obj);

  /// Every loaded scene's root objects: persistent first, then active.
  std::vector<GameObject*> LoadedRoots() const;

  /// Game time of the current frame, double precision.
  double time() const { return time_; }
  long long frame() const { return frame_; }

  // Used by GameObject and Behaviour.
  void ActivateTree(GameObject* root);
  void DeactivateTree(GameObject* root);
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  /// Numbers a behaviour as it wakes: the step lists keep that order.
  void RegisterBehaviour(Behaviour* b);
  void ScheduleRoutine(const CoroutineHandle& r);
  void StopRoutine(const CoroutineHandle& r);
  void AddInvoke(Behaviour* b, const std::string& method, float delay);
  void CancelInvokes(Behaviour* b, const std::string* method);
  bool HasInvoke(const Behaviour* b, const std::string& method) const;

  /// The routine being resumed right now (nullptr outside routines).
  CoroutineState* currentRoutine = nullptr;

 private:
  Engine();
  void RunPendingStarts();
  void WakeObjects(const std::vector<GameObject*>& objs);
  void RunRoutines();
  void RunInvokes();
  void DoSceneLoad();
  /// Destroys the active scene's objects (persistent ones stay); no active scene after.
  void UnloadActive();
  /// Makes scene the active one and wakes its objects; traced: a "scene" line.
  void WakeScene(std::shared_ptr<Scene> scene, bool traced = true);
  void FlushDestroyQueue(bool all);
  void DestroyNow(Object* obj);
  void DestroyObjectTree(GameObject* go);
  /// Destroys a scene's roots, last first, unlisting their behaviours at once.
  void DestroyRoots(const std::vector<std::shared_ptr<GameObject>>& roots);
  std::vector<Behaviour*>* unlistBatch_ = nullptr;  // set while DestroyRoots runs
  void DestroyComponent(Component* c);
  void CompactLists();
  /// Puts a behaviour that starts on the step lists.
  void Enlist(Behaviour* b);

  std::vector<Module*> modules_;
  std::shared_ptr<Scene> active_;
  std::shared_ptr<Scene> persistent_;
  SceneFactory sceneFactory_;
  SceneCheck sceneCheck_;
  std::string pendingLoad_;
  bool hasPendingLoad_ = false;
  std::string lastLoadError_;

  // Behaviours that have started and may have a FixedUpdate, an Update or a
  // LateUpdate, each in awake order; b is nullptr once removed (destroyed,
  // or its default step ran). Each entry also keeps why it did not run as
  // of its list's last gather (see RunPhase), and moves with its behaviour.
  enum class Why : uint8_t {
    Unasked,  // new on the list: ask
    Runs,     // ask again once anything changes
    Hidden,   // its object is not active in the hierarchy: ask again once anything was shown
    Off,      // disabled: ask again once any behaviour was enabled or disabled
  };
  struct Listed {
    Behaviour* b = nullptr;
    Why why = Why::Unasked;
  };
  std::vector<Listed> fixed_, updates_, lates_;
  // Most listed behaviours sit on hidden objects (closed panels, spare
  // balls) most of the time. Each list keeps the places of the ones that
  // would run, with the versions that answer held for: while no object is
  // activated, moved or destroyed, no behaviour enabled or disabled and the
  // list unchanged, a walk visits only those.
  struct LiveSet {
    std::vector<uint32_t> places;
    uint64_t hierarchy = 0, enabled = 0, list = 0, shown = 0, unlogged = 0;
  };
  std::vector<Behaviour*> shownSince_;  // RunPhase's scratch: behaviours below what was shown
  LiveSet liveFixed_, liveUpdates_, liveLates_;
  uint64_t listVersion_ = 1;  // grows when a step list gains, loses or reorders places
  void RunPhase(std::vector<Listed>& list, LiveSet& live, uint8_t phase);
  /// Takes the behaviours off the step lists (sorts gone).
  void Unlist(std::vector<Behaviour*>& gone);
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<CoroutineHandle> routines_;
  struct InvokeEntry {
    Behaviour* target;
    Ref<Behaviour> ref;
    std::string method;
    double due;
    long long frame;
  };
  std::vector<InvokeEntry> invokes_;
  struct DestroyEntry {
    std::weak_ptr<Object> obj;
    double due;
  };
  std::vector<DestroyEntry> destroyQueue_;
  bool listsDirty_ = false;
  bool listsUnsorted_ = false;  // a behaviour joined behind one that awoke after it
  uint64_t awakeCount_ = 0;
  uint64_t lastEnlisted_ = 0;  // the latest awake serial on the step lists

  double time_ = 0.0;
  long long frame_ = 0;
  double fixedAccumulator_ = 0.0;
};

/// Marks obj (a GameObject or a Component) for destruction at the end of the
/// frame, or of the frame in which delay seconds have passed.
inline void Destroy(Object* obj, float delay = 0.0f) { Engine::Get().Destroy(obj, delay); }
template <class T>
inline void Destroy(const Ref<T>& obj, float delay = 0.0f) { Engine::Get().Destroy(obj.get(), delay); }
inline void DontDestroyOnLoad(GameObject* obj) { Engine::Get().DontDestroyOnLoad(obj); }

/// The first active component of type T in the loaded scenes (persistent scene first).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  // The answer depends on the hierarchy alone (objects, their activation
  // and components: see GameObject::hierarchyVersion), and game code asks
  // for the same type many times between two changes: kept per type. Most
  // changes cannot change it either: taking things away (hiding,
  // destroying) only matters when it takes the answer itself, and what
  // joined, was shown or moved only when it holds a T. So a kept answer
  // outlives the balls thrown meanwhile; anything else walks again.
  struct Kept {
    uint64_t version = 0;
    std::weak_ptr<Object> alive;
    T* found = nullptr;
  };
  static Kept kept[2];
  Kept& k = kept[includeInactive ? 1 : 0];
  const uint64_t now = GameObject::hierarchyVersion();
  if (k.version == now) return k.found;
  auto holdsNone = [](GameObject* root) { return root->GetComponentInChildren<T>(true) == nullptr; };
  auto stillThere = [&] {
    if (!k.found) return true;
    if (k.alive.expired()) return false;
    const GameObject* go = k.found->gameObject();
    if (!go || go->IsDestroyed()) return false;
    Engine& e = Engine::Get();
    if (go->scene() != e.persistentScene() && (!go->scene() || go->scene() != e.activeScene())) return false;
    return includeInactive || go->activeInHierarchy();
  };
  if (k.version != 0 && GameObject::OnlyGrewWhere(k.version, holdsNone) && stillThere()) {
    k.version = now;
    return k.found;
  }
  T* found = nullptr;
  for (GameObject* r : Engine::Get().LoadedRoots())
    if ((found = r->GetComponentInChildren<T>(includeInactive))) break;
  k = {now, found ? std::weak_ptr<Object>(found->weak_from_this()) : std::weak_ptr<Object>(), found};
  return found;
}
/// Every active component of type T in the loaded scenes.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* r : Engine::Get().LoadedRoots()) {
    auto v = r->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

}  // namespace Arena
