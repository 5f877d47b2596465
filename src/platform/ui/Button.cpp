/*
 * Turns a pointer click or a call from code into onClick, both through the one check of state in
 * Press.
 */
#include "platform/ui/Button.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Button)

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::Reflect(Fields& f) {
  Selectable::Reflect(f);
  f("onClick", onClick);
}

}  // namespace Arena
