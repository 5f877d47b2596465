#pragma once
// Fades and switches a whole UI subtree at once.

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

  void Reflect(Fields& f) override;
};

}  // namespace Arena
