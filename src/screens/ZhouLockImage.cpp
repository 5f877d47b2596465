/*
 * Switches between alternative child objects by using the enum's value as the position in child,
 * hiding all of them first.
 */
#include "screens/ZhouLockImage.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ZhouLockImage)

void ZhouLockImage::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("child", child);
}

void ZhouLockImage::SetChild(ZhouImage zhou) {
  ChildClose();
  auto i = static_cast<size_t>(zhou);
  // A look without an object leaves everything hidden.
  if (i < child.size() && child[i]) child[i]->SetActive(true);
}

void ZhouLockImage::ChildClose() {
  for (auto& c : child)
    if (c) c->SetActive(false);
}

}  // namespace Arena
