#pragma once
// Copies of objects and templates.

#include <memory>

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
/// Many copies of one original (a list's rows from their template): each
/// copy is what Instantiate(original, parent) makes, but the original's
/// fields are read once, at the first copy, and every later copy takes them
/// from that reading. So the original's field values must stay as they are
/// while the copier is used (a template never wakes; copies whose references
/// all point inside their own tree cannot reach it). A component added to or
/// removed from the original's tree is seen: the next copy reads it again.
class Copier {
 public:
  explicit Copier(GameObject* original);
  ~Copier();
  Copier(const Copier&) = delete;
  Copier& operator=(const Copier&) = delete;
  GameObject* Make(Transform* parent);

 private:
  struct Kept;
  GameObject* original_;
  std::unique_ptr<Kept> kept_;
};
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
