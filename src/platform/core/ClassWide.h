#pragma once
// A class-wide reference to "the one in use" of a component class
// (GameManager::instance, ReadCSV::singleton, ...).
//
// Before any component exists it holds a placeholder of the class (never a
// null pointer). A component takes the field over at its creation when the
// field holds no live component: the placeholder, or one destroyed with its
// scene. A second live one leaves it alone. The field keeps a strong hold, so
// a component destroyed with its scene stays readable, lists intact, until a
// new live one takes over.
//
//   static inline ClassWide<GameManager> instance;
//   void Awake() override { instance.TakeOver(this); }
//   GameManager::instance->levels

#include <memory>

#include "platform/core/GameObject.h"

namespace Arena {

template <class T>
class ClassWide {
 public:
  /// The held object: the live one, the last one destroyed, or the placeholder.
  T* get() const {
    if (!held_) held_ = std::make_shared<T>();  // placeholder on first use
    return held_.get();
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  /// True when the held object is a component alive in a scene.
  bool IsLive() const { return held_ && held_.get() != placeholder() && !held_->IsDestroyed() && held_->gameObject(); }
  bool IsPlaceholder() const { return !held_ || held_.get() == placeholder(); }
  /// Takes the field over for c unless another live component holds it. Returns true when taken.
  bool TakeOver(T* c) {
    if (IsLive() && held_.get() != c) return false;
    held_ = std::static_pointer_cast<T>(std::const_pointer_cast<Object>(
        static_cast<const Object*>(c)->shared_from_this()));
    return true;
  }
  /// Back to a fresh placeholder (tests).
  void ResetForTests() { held_.reset(); }

 private:
  const T* placeholder() const {
    // The placeholder is the object made by get() before any takeover; it was
    // never attached to a GameObject and is not destroyed.
    return held_ && !held_->gameObject() && !held_->IsDestroyed() ? held_.get() : nullptr;
  }
  mutable std::shared_ptr<T> held_;
};

}  // namespace Arena
