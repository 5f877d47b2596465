#pragma once
// Lets a scene file include a template: when the object wakes it gets a copy
// of the template as its child, named like the template (no "(Clone)"), so
// paths into it are stable ("Hud/Hud/WinPanel/Next").
//
//   {"name": "Hud", "components": [{"type": "PrefabInstance", "fields": {"prefab": {"prefab": "Hud"}}}]}
//
// The copy wakes inside the owner's Awake and starts with the rest of the
// scene. References from the scene into the copy cannot be written in the
// file; components inside find what they need themselves.

#include "platform/core/Behaviour.h"

namespace Arena {

class PrefabInstance : public Behaviour {
 public:
  /// The template to copy.
  Ref<GameObject> prefab;

  void Reflect(Fields& f) override;
  /// Makes the copy (once; nothing without a template).
  void Awake() override;

  /// The copy, nullptr before Awake or without a template.
  GameObject* instance() const { return instance_.get(); }

 private:
  Ref<GameObject> instance_;
};

}  // namespace Arena
