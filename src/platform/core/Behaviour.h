#pragma once
// A component with the engine's moments: Awake, OnEnable, Start, FixedUpdate,
// Update, LateUpdate, OnDisable, OnDestroy, contact and trigger callbacks,
// timed routines and delayed calls by name.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"

namespace Arena {

struct Collision;
class Collider;

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // The moments, in frame order (see Engine::Frame). Defaults do nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // FixedUpdate, Update and LateUpdate: see the private section.
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics notifications, after each fixed step, to every behaviour of both objects.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}

  bool enabled() const { return enabled_; }
  /// Disabling runs OnDisable and stops Update; routines keep running.
  void SetEnabled(bool value);
  /// Enabled and its object active in a scene.
  bool isActiveAndEnabled() const;
  /// Grows whenever any behaviour anywhere is enabled or disabled. With
  /// GameObject::hierarchyVersion it says when isActiveAndEnabled may have
  /// changed for any behaviour (the engine's step lists keep their answer).
  static uint64_t enabledVersion() { return enabledVersion_; }

  /// Starts a routine; its first step runs before this returns.
  CoroutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(const CoroutineHandle& routine);
  void StopAllCoroutines();

  /// Calls the operation registered under name after delay seconds of game
  /// time (0: in this frame's routines phase). An unknown name logs one line.
  void Invoke(const std::string& method, float delay);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  /// Calls the operation registered under name now; false when there is none.
  bool CallMethod(const std::string& method);

 protected:
  /// Makes an operation reachable by name (Invoke, buttons in scene files).
  void ExposeMethod(const std::string& name, std::function<void()> fn) { methods_[name] = std::move(fn); }

 private:
  friend class Engine;
  // The per-frame moments. A behaviour overrides the ones it needs (at any
  // access level). These defaults tell the engine that the behaviour has no
  // such step, and it stops asking; being private, no override can call them
  // by mistake.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  enum Phase : uint8_t { kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4 };
  uint8_t idlePhases_ = 0;  // phases whose default ran

  void AwakeInternal() override;
  void OnDestroyInternal() override;
  static inline uint64_t enabledVersion_ = 1;
  bool enabled_ = true;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool registered_ = false;     // on the step lists (from its first Start on)
  uint64_t awakeSerial_ = 0;     // the step lists keep awake order
  std::vector<CoroutineHandle> routines_;
  std::map<std::string, std::function<void()>> methods_;
};

}  // namespace Arena
