#pragma once
// Squash and stretch of the ball's mesh. The ball writes minNum (squashed) on
// each contact entry and maxNum (stretched) on each exit; this component keeps
// the deformer's axis upright however the ball spins, and can play a pulse.

#include "platform/core/Behaviour.h"

namespace Arena {

class SquashStretch;

class BallDeform : public Behaviour {
 public:
  /// The mesh deformer whose signed strength this component writes.
  Ref<SquashStretch> squashObj;
  /// Stretch strength.
  float maxNum = 0.5f;
  /// Squash strength.
  float minNum = -0.5f;
  /// Strength change per second in the pulse.
  float speed = 1.0f;

  void Reflect(Fields& f) override;

  /// Keeps its own world rotation at identity, so the squash axis stays upright.
  void Update() override;

  /// Starts the pulse (squash to minNum, stretch to maxNum, back to 0) unless one runs.
  /// Also reachable by name ("StartDeform").
  void StartDeform();
  /// Strength = minNum.
  void SetRollDeform();
  /// Strength = maxNum.
  void SetRollDeformMax();

  BallDeform();

 private:
  Coroutine SetDeform();
  bool isDeform = true;  // a pulse may start
};

}  // namespace Arena
