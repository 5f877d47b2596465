#include "targets/TargetScripts.h"

#include "match/RoomControl.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Strings.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"
#include "throwing/BallScripts.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(TargetScripts)

namespace {
// The games whose catching targets score: digits 1 and 4 in the scene name.
bool ScoringGame(int digits) { return digits == 1 || digits == 4; }

Transform* Pulsed(Transform* self) {
  Transform* p = self->parent();
  return p ? p : self;  // a target without a parent pulses and hides itself
}
}  // namespace

void TargetScripts::Reflect(Fields& f) {
  Target::Reflect(f);
  f("destroyTime", destroyTime);
  f("centre", centre);
}

int TargetScripts::StrToInt(const std::string& str) { return Strings::StrToInt(str); }

void TargetScripts::Start() {
  capsule = GetComponent<CapsuleCollider>();
  canCatch = static_cast<bool>(centre);
  if (!canCatch) Debug::Log("请拖入目标的中心点，方便小球移动。");
}

void TargetScripts::OnTriggerEnter(Collider* other) {
  if (!canCatch || pulsing || !centre || !other || !other->gameObject()) return;
  if (!other->CompareTag("Ball")) return;
  BallScripts* ball = other->gameObject()->GetComponentInChildren<BallScripts>();
  if (!ball) return;
  pulsing = true;
  ball->MoveTarget(centre->position());
  // No second ball is caught during the pulse.
  if (capsule) capsule->SetEnabled(false);

  Ref<TargetScripts> self(this);
  Ref<BallScripts> ballRef(ball);
  Ref<GameObject> ballObject(other->gameObject());
  const BallMaster master = ball->ballMaster;
  Ref<Transform> pulsed(Pulsed(transform()));
  const float half = destroyTime;
  DOScale(pulsed.get(), Vector3(1.2f, 1.2f, 1.2f), half).OnComplete([=] {
    if (!pulsed) return;
    DOScale(pulsed.get(), Vector3::one(), half).OnComplete([=] {
      if (self) self->Finish(ballRef, ballObject, master);
    });
  });
}

void TargetScripts::Finish(Ref<BallScripts> ball, Ref<GameObject> ballObject, BallMaster master) {
  Debug::Log("加分");
  // A ball whose lifetime ran out during the pulse still counts as caught,
  // for the thrower it had when it entered.
  if (BallScripts* b = ball.get()) {
    b->ballState = BallState::Stop;
    master = b->ballMaster;
  }
  Scene* scene = Engine::Get().activeScene();
  if (scene && ScoringGame(StrToInt(scene->name))) {
    if (RoomControl* room = FindObjectOfType<RoomControl>())
      room->AddScore(master, 1);
    else
      Debug::LogWarning("TargetScripts: no room in the scene to report the catch to");
  }
  if (ballObject) Destroy(ballObject.get());
  if (capsule) capsule->SetEnabled(true);
  pulsing = false;
  Pulsed(transform())->gameObject()->SetActive(false);
}

}  // namespace Arena
