#pragma once
// A piece of behaviour or data attached to a GameObject.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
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

/// dynamic_cast<T*>(c), the same answer, remembered per dynamic type: an
/// object's components are searched by type all the time (GetComponent and
/// the walks of whole scenes for FindObjectOfType), and the cast's answer
/// depends on the component's dynamic type alone: null, or the T inside it
/// at a fixed offset. Each thread keeps its own small table per T; a type
/// that finds its slot taken by another is cast again (and takes it).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    struct Slot {
      const std::type_info* type;
      std::ptrdiff_t offset;
    };
    static constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
    static constexpr unsigned kBits = 4;
    static thread_local Slot slots[1u << kBits];
    const std::type_info* type = &typeid(*c);
    Slot& s = slots[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (s.type == type)
      return s.offset == kNotT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
    T* p = dynamic_cast<T*>(c);
    s = {type, p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : kNotT};
    return p;
  }
}

}  // namespace Arena
