#pragma once
// Fades and switches a whole UI subtree at once.

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

class CanvasGroup : public Behaviour {
 public:
  /// Multiplies the alpha of every graphic below (and of nested groups).
  float alpha = 1.0f;
  /// false: buttons and fields below do not react.
  bool interactable = true;
  /// false: the pointer passes through everything below.
  bool blocksRaycasts = true;
  /// Ignore the groups above this one.
  bool ignoreParentGroups = false;

  /// Whether the groups above obj (and on it) let selectables react.
  static bool AllowsInteraction(const GameObject* obj);
  /// The same answer from the groups on obj and above it, nearest first, as
  /// GroupsAbove collected them (the list holds while the hierarchy version
  /// stays the same; the groups' fields are read now).
  static bool AllowsInteraction(const std::vector<const CanvasGroup*>& groups);
  static std::vector<const CanvasGroup*> GroupsAbove(const GameObject* obj);

  void Reflect(Fields& f) override;
};

}  // namespace Arena
