#pragma once
// Spins an object about its vertical axis at 100 degrees per second, from the
// angles it had at start, whatever else turns it.

#include "platform/core/Behaviour.h"

namespace Arena {

class Rotate : public Behaviour {
 public:
  /// Degrees per second about y; fixed by the game.
  static constexpr float kDegreesPerSecond = 100.0f;

  void Start() override;
  void Update() override;

 private:
  Vector3 angle;  // the object's euler angles, kept here
};

}  // namespace Arena
