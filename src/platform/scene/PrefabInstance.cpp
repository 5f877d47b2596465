/*
 * On waking, copies the referenced template under its own transform and keeps a reference to that
 * copy, so a second Awake makes none.
 */
#include "platform/scene/PrefabInstance.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(PrefabInstance)

void PrefabInstance::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("prefab", prefab);
}

void PrefabInstance::Awake() {
  if (instance_) return;
  if (!prefab) {
    Debug::LogWarning("PrefabInstance on '" + gameObject()->name + "' has no template");
    return;
  }
  GameObject* copy = Instantiate(prefab.get(), transform());
  // Active components in the copy have already woken under the "(Clone)" name.
  copy->name = prefab->name;
  instance_ = copy;
}

}  // namespace Arena
