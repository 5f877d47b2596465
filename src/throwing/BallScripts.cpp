/*
 * Runs a thrown ball from its bounces to its removal. Collision entries push it up with a
 * shrinking thrust, and lasting contact turns Jump into Roll, after which OnCollisionStay samples
 * the position until the ball has nearly stopped moving. A wall hit, the end of defaultDestroy
 * seconds and a ball at rest all go through ClearSelf, which sets Stop and schedules the
 * destruction.
 */
#include "throwing/BallScripts.h"

#include "audio/AudioManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/deform/SquashStretch.h"
#include "platform/tween/Tweens.h"
#include "throwing/BallDeform.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(BallScripts)

namespace {
// Each bounce keeps two thirds of the push; the factor is the game's own 32-bit value.
constexpr float kBounceShrink = -0.33333334f;
// A push above this is loud enough to be heard.
constexpr float kSoundThrust = 100.0f;
}  // namespace

void BallScripts::Reflect(Fields& f) {
  BallControl::Reflect(f);
  f("thrust", thrust);
  f("spaceContinue", spaceContinue);
  f("isEnter", isEnter);
  f("spacePosTime", spacePosTime);
  f("spacePosDistance", spacePosDistance);
  f("ballState", ballState);
  f("ballMaster", ballMaster);
  f("defaultDestroy", defaultDestroy);
  f("moveTargetTime", moveTargetTime);
  f("isDeform", isDeform);
  f("ballDeform", ballDeform);
  f("isJ", isJ);
}

void BallScripts::Start() {
  rb = GetComponent<Rigidbody>();
  // A ball cleared before its first frame (the room ends the match) stays stopped.
  if (ballState != BallState::Stop) ballState = BallState::Jump;
  StartCoroutine(Lifetime());
}

Coroutine BallScripts::Lifetime() {
  co_await WaitForSeconds{defaultDestroy};
  ClearSelf(0.2f);
}

void BallScripts::OnCollisionEnter(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag("Wall")) {
    ClearSelf(0.2f);
  } else {
    if (rb) rb->AddForce(Vector3(0.0f, thrust, 0.0f), ForceMode::Force);
    // The push of this bounce is the value before the shrink.
    if (thrust > kSoundThrust) AudioManager::singleton->Play("Ball");
    // A thrust of 300 gives pushes of 300, 200, 133.3 and 88.9, so the fourth bounce is the first
    // silent one.
    thrust = thrust + thrust * kBounceShrink;
    isEnter = true;
    // Each entry moves the deadline, so Roll needs spaceContinue seconds of contact without a new
    // bounce.
    time = Time::time + spaceContinue;
  }
  Deform(true);
}

void BallScripts::OnCollisionExit(const Collision&) {
  isEnter = false;
  Deform(false);
}

void BallScripts::OnCollisionStay(const Collision&) {
  const float now = Time::time;
  if (isEnter && ballState == BallState::Jump && now >= time) ballState = BallState::Roll;
  if (ballState != BallState::Roll) return;
  Vector3 here = transform()->position();
  // A startPos of zero means that no sample is open; this step records the place and when to
  // compare it.
  if (startPos == Vector3::zero()) {
    startPos = here;
    startPosTime = now + spacePosTime;
    return;
  }
  if (now < startPosTime) return;
  // A move of at most spacePosDistance since the sample began counts as rest, so very slow rolling
  // ends the ball too.
  if (Vector3::Distance(startPos, here) <= spacePosDistance) {
    ballState = BallState::Stop;
    ClearSelf(1.0f);
  } else {
    startPos = Vector3::zero();  // the next contact step opens a new sample
  }
}

void BallScripts::OnDestroy() { ballState = BallState::Stop; }

void BallScripts::InitPingPongPower(float value) { thrust = isJ ? value : 0.0f; }

void BallScripts::ClearSelf(float destroyTime) {
  // Stop is set before the delay runs, so code that polls ballState, such as Ai::ReturnState, need
  // not wait for the object to go.
  ballState = BallState::Stop;
  if (!gameObject()) return;
  Transform* parent = transform()->parent();
  // When there is a parent, it is the one destroyed, and the ball goes with it.
  GameObject* root = parent ? parent->gameObject() : gameObject();
  Destroy(root, destroyTime);
}

void BallScripts::MoveTarget(Vector3 target) { DOMove(transform(), target, moveTargetTime); }

void BallScripts::Deform(bool squash) {
  if (!isDeform) return;
  BallDeform* d = ballDeform.get();
  SquashStretch* s = d ? d->squashObj.get() : nullptr;
  if (!s) {
    if (!warnedDeform) Debug::LogWarning("BallScripts: isDeform is set but ballDeform or its squashObj is missing");
    warnedDeform = true;
    return;
  }
  s->strength = squash ? d->minNum : d->maxNum;
}

}  // namespace Arena
