/*
 * Registers a behaviour with the engine at awake, then passes its enable changes, routines and
 * delayed calls to the Engine singleton, which schedules them. A routine's state is shared between
 * routines_, the engine and the caller's handle. Named calls end in CallMethod, which looks the
 * name up in methods_.
 */
#include "platform/core/Behaviour.h"

#include <cassert>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Arena {

Behaviour::~Behaviour() = default;

void Behaviour::AwakeInternal() {
  Engine::Get().RegisterBehaviour(this);
  Awake();
}

void Behaviour::OnDestroyInternal() { OnDestroy(); }

// Runs only where a class has no override, and each default sets its own bit: a class overriding
// just Update ends with 1 | 4 = 5.
void Behaviour::FixedUpdate() { idlePhases_ |= kFixedPhase; }
void Behaviour::Update() { idlePhases_ |= kUpdatePhase; }
void Behaviour::LateUpdate() { idlePhases_ |= kLatePhase; }

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  ++enabledVersion_;
  // A graphic switched on or off changes what the UI draws and hits.
  if (Transform* t = transform()) t->Touch();
  GameObject* g = gameObject();
  // Before awake or on an inactive object only the flag and the version change; the engine is not
  // told.
  if (!g || !awoken_ || !g->activeInHierarchy()) return;
  if (value) Engine::Get().EnableBehaviour(this);
  else Engine::Get().DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
  GameObject* g = gameObject();
  return enabled_ && g && g->activeInHierarchy();
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
  auto h = routine.release();
  auto state = std::make_shared<CoroutineState>();
  state->handle = h;
  state->owner = this;
  h.promise().state = state.get();
  GameObject* g = gameObject();
  if (!g || !g->activeInHierarchy() || IsDestroyed()) {
    // The engine refuses routines on inactive objects; the frame is freed unrun.
    Debug::LogWarning("StartCoroutine: '" + (g ? g->name : std::string("?")) +
                      "' is inactive; the routine does not run");
    h.destroy();
    state->handle = {};
    state->stopped = true;
    return state;
  }
  routines_.push_back(state);
  Engine::Get().ScheduleRoutine(state);
  // First step runs now.
  CoroutineState* outer = Engine::Get().currentRoutine;
  // A routine's step may start another routine, so the outer one is put back after the inner step
  // returns.
  Engine::Get().currentRoutine = state.get();
  state->running = true;
  h.resume();
  state->running = false;
  Engine::Get().currentRoutine = outer;
  if (h.done()) state->done = true;
  // Finished or stopped during its first step: the frame can be destroyed only now that resume has
  // returned, and the cleared handle keeps holders of the state off it.
  if (state->done || state->stopped) {
    h.destroy();
    state->handle = {};
    state->done = true;
  }
  return state;
}

void Behaviour::StopCoroutine(const CoroutineHandle& routine) {
  if (routine) Engine::Get().StopRoutine(routine);
}

void Behaviour::StopAllCoroutines() {
  // The copy keeps the loop valid if stopping a routine changes routines_.
  auto copy = routines_;
  for (auto& r : copy) Engine::Get().StopRoutine(r);
  routines_.clear();
}

void Behaviour::Invoke(const std::string& method, float delay) { Engine::Get().AddInvoke(this, method, delay); }
void Behaviour::CancelInvoke() { Engine::Get().CancelInvokes(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { Engine::Get().CancelInvokes(this, &method); }
bool Behaviour::IsInvoking(const std::string& method) const { return Engine::Get().HasInvoke(this, method); }

bool Behaviour::CallMethod(const std::string& method) {
  auto it = methods_.find(method);
  if (it == methods_.end()) return false;
  auto fn = it->second;  // the call may expose or remove methods
  fn();
  return true;
}

}  // namespace Arena
