/*
 * Decides from the groups on an object and its ancestors whether it may react, and lists a group's
 * settings for Fields.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CanvasGroup)

bool CanvasGroup::AllowsInteraction(const GameObject* obj) { return AllowsInteraction(GroupsAbove(obj)); }

bool CanvasGroup::AllowsInteraction(const std::vector<const CanvasGroup*>& groups) {
  // The order matters: a group's own interactable is tested before its ignoreParentGroups can end
  // the walk, so a blocked group still blocks. A disabled group is passed over with both settings.
  for (const CanvasGroup* cg : groups) {
    if (!cg->enabled()) continue;
    if (!cg->interactable) return false;
    if (cg->ignoreParentGroups) return true;
  }
  return true;
}

std::vector<const CanvasGroup*> CanvasGroup::GroupsAbove(const GameObject* obj) {
  std::vector<const CanvasGroup*> out;
  for (const GameObject* g = obj; g; g = g->parentObject())
    if (auto* cg = g->GetComponent<CanvasGroup>()) out.push_back(cg);
  return out;
}

void CanvasGroup::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("alpha", alpha);
  f("interactable", interactable);
  f("blocksRaycasts", blocksRaycasts);
  f("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace Arena
