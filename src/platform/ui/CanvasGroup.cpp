#include "platform/ui/CanvasGroup.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CanvasGroup)

bool CanvasGroup::AllowsInteraction(const GameObject* obj) {
  for (const GameObject* g = obj; g; g = g->parentObject()) {
    auto* cg = g->GetComponent<CanvasGroup>();
    if (!cg || !cg->enabled()) continue;
    if (!cg->interactable) return false;
    if (cg->ignoreParentGroups) return true;
  }
  return true;
}

void CanvasGroup::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("alpha", alpha);
  f("interactable", interactable);
  f("blocksRaycasts", blocksRaycasts);
  f("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace Arena
