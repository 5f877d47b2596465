/*
 * Accumulates the turn in its own field and writes all three angles back each frame; half a second
 * adds 50 degrees.
 */
#include "targets/Rotate.h"

#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Rotate)

void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
  angle.y += Time::deltaTime * kDegreesPerSecond;
  transform()->SetEulerAngles(angle);
}

}  // namespace Arena
