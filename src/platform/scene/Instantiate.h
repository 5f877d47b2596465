#pragma once
// Copies of objects and templates.

#include "platform/core/GameObject.h"

namespace Arena {

/// A deep copy of original (any object: a scene object or a template) under
/// parent, or a root of the active scene when parent is nullptr. References
/// that point inside the copied tree are remapped to the copy; others are
/// kept. The copy keeps original's local transform (worldPositionStays false).
/// When the copy is active in a scene its components awake before this returns.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
/// Same, then places the copy at a world position and rotation.
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
/// Copies the component's object; returns the copy's matching component.
template <class T>
T* Instantiate(T* original, Transform* parent = nullptr) {
  if (!original || !original->gameObject()) return nullptr;
  GameObject* src = original->gameObject();
  int index = 0;
  for (auto& c : src->components()) {
    if (c.get() == original) break;
    ++index;
  }
  GameObject* copy = Instantiate(src, parent);
  return copy ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}

}  // namespace Arena
