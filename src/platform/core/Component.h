#pragma once
// A piece of behaviour or data attached to a GameObject.

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Arena {

class GameObject;
class Transform;
class Fields;

/// Base of everything attached to a GameObject. The object owns its components.
class Component : public Object {
 public:
  /// The owning object; nullptr once it was destroyed.
  GameObject* gameObject() const { return go_; }
  /// The owning object's transform; nullptr once it was destroyed.
  Transform* transform() const;
  /// The owning object's tag ("" once destroyed).
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

  /// Scene-set fields: called by the scene loader, Instantiate and --dump-scene.
  /// Overrides call the base class first, then list their own fields in order.
  virtual void Reflect(Fields&) {}

  /// The registered type name ("Rigidbody"), or the C++ name when unregistered.
  std::string TypeName() const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

 protected:
  friend class GameObject;
  friend class Engine;
  // Called by the engine at the moments of the frame (see Engine::Frame).
  // Components that are not behaviours only get Awake and OnDestroy.
  virtual void AwakeInternal() {}
  virtual void OnDestroyInternal() {}
  bool awoken_ = false;

 private:
  GameObject* go_ = nullptr;
};

}  // namespace Arena
