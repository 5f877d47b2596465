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
  Ref(const std::shared_ptr<T>& p) : p_(p) {}
  Ref(T* raw) {
    if (raw) p_ = std::static_pointer_cast<T>(std::const_pointer_cast<Object>(
                 static_cast<const Object*>(raw)->shared_from_this()));
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.weak()) {}

  /// The live object or nullptr.
  T* get() const {
    if (p_.expired()) return nullptr;
    auto s = p_.lock();
    if (!s || static_cast<const Object*>(s.get())->IsDestroyed()) return nullptr;
    return s.get();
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
  std::weak_ptr<T> p_;
};

}  // namespace Arena
