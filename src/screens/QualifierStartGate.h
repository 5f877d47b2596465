#pragma once
// Offers the qualifier's start button only while a run is entered
// (GameData::Qualifier != 0): QualifierUi::StartButton does not check the
// run itself. Sits on an always-active object beside the button.

#include "platform/core/Behaviour.h"

namespace Arena {

class QualifierStartGate : public Behaviour {
 public:
  /// The start button's object.
  Ref<GameObject> startButton;
  /// Shown while no run is entered (a hint to pay first); may be unset.
  Ref<GameObject> lockedHint;

  void Reflect(Fields& f) override;
  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
};

}  // namespace Arena
