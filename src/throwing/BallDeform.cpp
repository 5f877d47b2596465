/*
 * Drives the signed strength of a SquashStretch deformer, as a timed pulse or as a single write to
 * one end of its range. SetRollDeform and SetRollDeformMax write at once, even while a pulse runs,
 * and the pulse then carries on from the new value.
 */
#include "throwing/BallDeform.h"

#include "platform/core/Time.h"
#include "platform/deform/SquashStretch.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(BallDeform)

BallDeform::BallDeform() {
  ExposeMethod("StartDeform", [this] { StartDeform(); });
  ExposeMethod("SetRollDeform", [this] { SetRollDeform(); });
  ExposeMethod("SetRollDeformMax", [this] { SetRollDeformMax(); });
}

void BallDeform::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("squashObj", squashObj);
  f("maxNum", maxNum);
  f("minNum", minNum);
  f("speed", speed);
}

void BallDeform::Update() { transform()->SetRotation(Quaternion::identity()); }

void BallDeform::StartDeform() {
  if (!isDeform) return;
  isDeform = false;
  StartCoroutine(SetDeform());
}

Coroutine BallDeform::SetDeform() {
  // Each wait is as long as the last frame, so the strength moves speed per second.
  while (squashObj && squashObj->strength > minNum) {
    squashObj->strength -= Time::deltaTime * speed;
    co_await WaitForSeconds{Time::deltaTime};
  }
  while (squashObj && squashObj->strength < maxNum) {
    squashObj->strength += Time::deltaTime * speed;
    co_await WaitForSeconds{Time::deltaTime};
  }
  // The stretch leaves the strength at maxNum or a little past it, so it is set back to neutral
  // here. If squashObj goes away midway, both loops end and isDeform is still released.
  if (squashObj) squashObj->strength = 0.0f;
  isDeform = true;
}

void BallDeform::SetRollDeform() {
  if (squashObj) squashObj->strength = minNum;
}

void BallDeform::SetRollDeformMax() {
  if (squashObj) squashObj->strength = maxNum;
}

}  // namespace Arena
