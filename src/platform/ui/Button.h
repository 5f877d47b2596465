#pragma once
// A pressable UI widget with a list of press handlers.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Arena {

/// Runs onClick when the pointer is pressed and released on it (a drag
/// that moves a scroll list in between cancels the click). Nothing runs while
/// it is not interactable.
class Button : public Selectable {
 public:
  UiEvent<> onClick;

  uint32_t pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
  void OnPointerClick(PointerEventData&) override;
  /// Presses it from code: onClick when active and interactable.
  void Press();

  void Reflect(Fields& f) override;
};

}  // namespace Arena
