#pragma once
// Hides its object a fixed time after each showing.

#include "platform/core/Behaviour.h"

namespace Arena {

class HitShowObj : public Behaviour {
 public:
  /// Seconds the object stays shown.
  float time = 3.0f;

  void Reflect(Fields& f) override;
  /// Starts the hide timer (each showing starts its own).
  void OnEnable() override;

 private:
  Coroutine HideLater();
};

}  // namespace Arena
