#include "throwing/Ai.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Ai)

namespace {
constexpr float kLaunchDelay = 0.02f;
// The forward push of a throw is spread by a whole number in [-300, 300).
constexpr int kSpreadMin = -300;
constexpr int kSpreadMax = 300;

// A target's "shown" flag is its parent's, since the parent carries what is
// seen and is what a catch hides.
GameObject* ShownObject(Target* t) {
  Transform* p = t->transform()->parent();
  return p ? p->gameObject() : t->gameObject();
}
}  // namespace

void Ai::Reflect(Fields& f) {
  CharacterControl::Reflect(f);
  f("targetObj", targetObj);
  f("ballObj", ballObj);
  f("dropPower", dropPower);
  f("ballScripts", ballScripts);
  f("targetIndex", targetIndex);
  f("aiPos", aiPos);
  f("targetGroup", targetGroup);
  f("speed", speed);
  f("offset", offset);
}

void Ai::Start() {
  if (!aiPos) Debug::Log("请拖入Ai发射子弹的位置。");
  targetIndex = 0;
  GetTarget();
  InitCharacterAnim();
  if (!animator || !characterObj) Debug::Log("请拖入自身动画。");
}

void Ai::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Ball")) return;
  BallScripts* ball = other->gameObject()->GetComponent<BallScripts>();
  if (ball && ball->ballMaster == BallMaster::Player) AnimatorPlayer("isBruise");
}

void Ai::SetTarget(bool isShow) {
  if (!targetObj) {
    Debug::Log("请拖入需要显示的目标组。");
    return;
  }
  targetObj->SetActive(isShow);
  if (isShow) StartCoroutine(Fire());
}

bool Ai::ReturnState() { return ballCount == 0 && (!ballScripts || ballScripts->ballState == BallState::Stop); }

void Ai::SetBulletCount(int count) { ballCount = count; }

void Ai::ResetAi() {
  if (targetArray.empty()) return;
  ballCount = 0;
  for (const Ref<Target>& t : targetArray)
    if (t) ShownObject(t.get())->SetActive(true);
}

void Ai::GetTarget() {
  collected_ = true;
  targetArray.clear();
  if (!targetGroup) return;
  for (Target* t : targetGroup->GetComponentsInChildren<Target>()) targetArray.emplace_back(t);
}

void Ai::Init() {
  targetIndex = 0;
  GetTarget();
}

void Ai::AiCheat() {
  if (!collected_) GetTarget();
  // Without targets there is nothing to measure: the ball leaves with the
  // forward push only, along aiPos's own direction.
  if (targetArray.empty()) {
    dropPower = 0.0f;
    return;
  }
  const int n = static_cast<int>(targetArray.size());
  const int i = targetIndex % n;
  Debug::Log("目标下标：" + std::to_string(i));
  Target* t = targetArray[i].get();
  if (t && ShownObject(t)->activeSelf())
    Debug::Log("当前目标为开启状态。");
  else
    targetIndex += 1;
  // The power is measured to target i even when the rival has just moved on;
  // the flight then faces the new current target.
  dropPower = t ? Vector3::Distance(aiPos->transform()->position(), t->transform()->position()) * offset : 0.0f;
}

bool Ai::PlayerAnimator(const std::string& playerName) const {
  return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(playerName);
}

bool Ai::CurrentTargetPosition(Vector3& out) const {
  if (targetArray.empty()) return false;
  Target* t = targetArray[targetIndex % static_cast<int>(targetArray.size())].get();
  if (!t) return false;
  out = t->transform()->position();
  return true;
}

Coroutine Ai::Fire() {
  for (;;) {
    if (ballCount <= 0 || !enabled()) co_return;
    AnimatorPlayer("isCast");
    co_await WaitForSeconds{speed};
    if (PlayerAnimator("CastAnimation")) {
      // Without a throwing position the rival cannot throw: the loop ends
      // with the ball unused (the scene logged the missing aiPos at start).
      if (!aiPos) co_return;
      AiCheat();
      ballCount -= 1;
      if (ballObj) {
        GameObject* copy = Instantiate(ballObj.get(), parentPos.get());
        copy->transform()->SetPosition(aiPos->transform()->position());
        if (targetArray.empty()) copy->transform()->SetRotation(aiPos->transform()->rotation());
        BallScripts* ball = copy->GetComponentInChildren<BallScripts>(true);
        ballScripts = ball;
        if (ball) ball->ballMaster = BallMaster::Ai;
        StartCoroutine(Fire2(dropPower, fowardPower, copy));
      } else {
        Debug::LogWarning("Ai: no ball template; the throw is lost");
      }
      co_await WaitForSeconds{speed};
    } else {
      Debug::Log("播放动画不正确");
    }
  }
}

Coroutine Ai::Fire2(float distance, float forward, Ref<GameObject> ball) {
  Vector3 target;
  if (ball && CurrentTargetPosition(target)) ball->transform()->LookAt(target, Vector3::up());
  co_await WaitForSeconds{kLaunchDelay};
  if (!ball) co_return;  // ended in the meantime
  const int r = Random::Range(kSpreadMin, kSpreadMax);
  if (Rigidbody* rb = ball->GetComponentInChildren<Rigidbody>(true))
    rb->AddRelativeForce(Vector3(0.0f, distance, forward + static_cast<float>(r)), ForceMode::Force);
  if (BallScripts* bs = ball->GetComponentInChildren<BallScripts>(true)) bs->InitPingPongPower(distance * 0.5f);
  co_await WaitForSeconds{0.0f};
}

}  // namespace Arena
