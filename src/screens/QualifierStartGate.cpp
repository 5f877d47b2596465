/*
 * Derives the visibility of the button and the hint from GameData::Qualifier, in Start and again
 * every frame, so neither needs to be told when a run begins or ends.
 */
#include "screens/QualifierStartGate.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(QualifierStartGate)

void QualifierStartGate::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("startButton", startButton);
  f("lockedHint", lockedHint);
}

void QualifierStartGate::Apply() {
  bool entered = GameData::Qualifier != 0;
  // The current state is compared first, so SetActive runs only on a change and not every frame.
  if (startButton && startButton->activeSelf() != entered) startButton->SetActive(entered);
  if (lockedHint && lockedHint->activeSelf() == entered) lockedHint->SetActive(!entered);
}

}  // namespace Arena
