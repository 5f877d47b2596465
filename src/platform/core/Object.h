#pragma once
// Base of everything that lives in a scene, and the weak handle game code keeps.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Arena {

/// Base of game objects and components. Held by std::shared_ptr; destroyed
/// objects are marked and released at the end of the frame.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Process-unique id, never reused.
  int64_t GetInstanceID() const { return id_; }
  /// True once the object was destroyed (at the end of the frame Destroy was asked in).
  bool IsDestroyed() const { return destroyed_; }

  std::string name;

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroyed_ = false;

 private:
  int64_t id_;
};

/// Weak handle to an Object-derived T. Compares equal to nullptr once the
/// object is destroyed (or was never set), like the engine's "destroyed means
/// null" rule. The pointer it yields stays valid until the end of the frame.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
  Ref(T* raw) {
    if (raw) {
      p_ = std::static_pointer_cast<T>(
          std::const_pointer_cast<Object>(static_cast<const Object*>(raw)->shared_from_this()));
      raw_ = raw;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.weak()), raw_(o.raw_) {}

  /// The live object or nullptr. Objects are only released on the main
  /// thread, so a weak handle that has not expired still points at a live
  /// object: no strong reference is taken (asked for all the time, by every
  /// list and field).
  T* get() const {
    if (!raw_ || p_.expired()) return nullptr;
    return static_cast<const Object*>(raw_)->IsDestroyed() ? nullptr : raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  /// Strong pointer even to a destroyed object (nullptr only if released).
  std::shared_ptr<T> lock() const { return p_.lock(); }
  const std::weak_ptr<T>& weak() const { return p_; }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<T> p_;
  T* raw_ = nullptr;
};

}  // namespace Arena
