#include "throwing/Player.h"

#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/EventSystem.h"
#include "throwing/AutoThrow.h"
#include "throwing/ThrowMath.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Player)

namespace {
constexpr const char* kAngleFailure = "角度计算异常。";
constexpr float kGame02Cap = 2000.0f;
constexpr float kLaunchDelay = 0.02f;
}  // namespace

void Player::Reflect(Fields& f) {
  CharacterControl::Reflect(f);
  f("targetObj", targetObj);
  f("childs", childs);
  f("startPos", startPos);
  f("endPos", endPos);
  f("interval", interval);
  f("dropPower", dropPower);
  f("direction", direction);
  f("ballObj", ballObj);
  f("maxPower", maxPower);
  f("maxClamped", maxClamped);
  f("space", space);
  f("ballScripts", ballScripts);
  f("playerPos", playerPos);
  f("gameMode", gameMode);
  f("ballCountText", ballCountText);
  f("isBallText", isBallText);
  f("gameUi", gameUi);
  f("angleClamped", angleClamped);
  f("offset", offset);
}

void Player::Awake() {
  // QA and balance runs play the player's side through the same pointer the
  // mouse drives; a copied player already carries its autoplayer.
  if (Runtime::Autoplay() && !GetComponent<AutoThrow>()) gameObject()->AddComponent<AutoThrow>();
}

void Player::Start() {
  if (!playerPos) Debug::Log("请拖入玩家的位置。");
  InitCharacterAnim();
  if (!animator || !characterObj) Debug::Log("请拖入自身动画。");
  if (isBallText) SetBallTextCount();
  if (!gameUi) gameUi = FindObjectOfType<GameUi>();
  GetGargetGroup();
}

void Player::Update() {
  const float now = Time::time;

  // 1. Pointer sampling. A press on a button belongs to the UI, not to a throw.
  if (Input::GetMouseButtonDown(0) && !isStart && !EventSystem::IsPointerOverGameObject()) {
    startPos = Input::mousePosition;
    isSpace = true;
    isStart = true;
    spaceTime = now + space;
    addSpeed = now;
  }
  if (Input::GetMouseButtonUp(0)) {
    isSpace = false;
    endPos = Input::mousePosition;
  }

  // 2. A throw is due from the release, or from a hold that ran out last frame.
  if (isStart && !isSpace) {
    endPos = Input::mousePosition;
    GetPower();
    if (isBallText) SetBallTextCount();
  }

  // 3. A hold that reached `space` seconds is thrown in the next frame, at
  // the pointer position of that frame.
  if (isSpace && now >= spaceTime) isSpace = false;
}

void Player::SetTarget(bool isShow) {
  if (!targetObj) {
    Debug::Log("请拖入需要显示的目标组。");
    return;
  }
  if (parentPos) parentPos->gameObject()->SetActive(isShow);
  targetObj->SetActive(isShow);
}

bool Player::ReturnState() {
  if (ballCount != 0) return false;
  if (ballScripts) return ballScripts->ballState == BallState::Stop;
  // The turn ends only while its last ball can still be seen in Stop; the
  // balls' own removal delays leave the room frames to see it.
  Debug::Log("目标为空");
  return false;
}

void Player::SetBulletCount(int count) {
  ballCount = count;
  SetBallTextCount();
}

void Player::SetBallTextCount() {
  // append, not "x" + string: GCC 12 at -O3 warns a false -Wrestrict on that insert
  if (ballCountText) ballCountText->SetText(std::string("x").append(std::to_string(ballCount)));
}

void Player::GetGargetGroup() {
  targetGroup.clear();
  if (!targetObj) return;
  for (Target* t : targetObj->GetComponentsInChildren<Target>()) targetGroup.emplace_back(t);
}

void Player::GetPower() {
  isStart = false;
  if (ballCount <= 0) {
    if (gameUi) gameUi->ShowHitText("Rival Turn", HitType::NotTheBall);
    return;
  }
  ballCount -= 1;

  const float d = Vector3::Distance(startPos, endPos);
  dropPower = ThrowMath::DragPower(maxPower, d, static_cast<float>(Screen::height), Time::time - addSpeed,
                                   Time::deltaTime);
  const float angle = ThrowMath::FoldedSlopeAngle(endPos.x - startPos.x, endPos.y - startPos.y);

  // From here on a missing scene reference ends the throw; the ball counted
  // above stays used.
  if (!GuardedThrow(angle)) Debug::Log(kAngleFailure);
}

bool Player::GuardedThrow(float angle) {
  // 7. Aim assist, on the angle before the clamp.
  if (!AimAssist(angle)) return false;

  // 8. Clamp.
  angle = ThrowMath::ClampAngle(angle, angleClamped);

  // 9. The template.
  if (!ballObj) {
    Debug::Log("请拖入需要生成的物体。");
    return true;
  }

  // 10. The copy, placed at the throwing position and marked as ours. Every
  // reference is checked before anything is created, so a failed throw
  // leaves no stray ball behind.
  if (!playerPos) return false;
  GameObject* copy = Instantiate(ballObj.get(), parentPos.get());
  if (!copy) return false;
  BallScripts* ball = copy->GetComponentInChildren<BallScripts>(true);
  if (!ball || !copy->GetComponentInChildren<Rigidbody>(true)) {
    Destroy(copy);
    return false;
  }
  copy->transform()->SetPosition(playerPos->transform()->position());
  ballScripts = ball;
  ball->ballMaster = BallMaster::Player;

  // 11. The flight, by game mode.
  switch (gameMode) {
    case GameMode::Game01:
      if (dropPower >= maxClamped) dropPower = maxClamped;
      StartCoroutine(Fire2(dropPower, angle, fowardPower, copy));
      break;
    case GameMode::Game02:
      if (dropPower >= kGame02Cap) dropPower = kGame02Cap;
      StartCoroutine(Fire2(dropPower, angle, fowardPower, copy));
      break;
    case GameMode::Game03:
      // The drag drives the forward push; fowardPower lifts the ball.
      StartCoroutine(Fire2(fowardPower, angle, dropPower, copy));
      break;
  }
  return true;
}

void Player::SetClamped2(float degree01) {
  if (!AimAssist(degree01)) Debug::Log(kAngleFailure);
}

bool Player::AimAssist(float degree01) {
  // 1. Screen points of the candidates; a hidden or disabled target keeps (0, 0, 0).
  std::vector<Vector3> points(targetGroup.size());
  Camera* camera = nullptr;
  for (size_t i = 0; i < targetGroup.size(); ++i) {
    Target* t = targetGroup[i].get();
    if (!t) return false;  // a candidate destroyed since the start
    if (!t->isActiveAndEnabled()) continue;
    if (!camera && !(camera = Camera::main())) return false;
    points[i] = camera->WorldToScreenPoint(t->transform()->position());
  }

  // 2. The point nearest to the release. The distance takes all three
  // components, so a target's depth in front of the camera counts too.
  Vector3 best;
  if (!targetGroup.empty()) {
    best = points[0];
    pos2 = targetGroup[0]->transform()->position();
    for (size_t i = 0; i < points.size(); ++i) {
      if (Vector3::Distance(points[i], endPos) < Vector3::Distance(best, endPos)) {
        best = points[i];
        pos2 = targetGroup[i]->transform()->position();
      }
    }
  }

  // 3-4. Close enough to the line from the press to that point: engage. Only
  // a flight that uses the assist disengages it.
  const float c = ThrowMath::FoldedSlopeAngle(best.x - startPos.x, best.y - startPos.y);
  if (offset > std::fabs(degree01 - c)) isCheat = true;
  return true;
}

Coroutine Player::Fire2(float distance, float degree, float forward, Ref<GameObject> ball) {
  // A press or release at pixel (0, 0) reads as unset: the ball stays where
  // it was made.
  if (endPos == Vector3::zero() || startPos == Vector3::zero()) {
    co_await WaitForSeconds{0.0f};
    co_return;
  }
  if (isCheat) {
    ball->transform()->LookAt(pos2, Vector3::up());
    isCheat = false;
  } else {
    // A roll about the forward axis: a positive angle turns the ball's up
    // axis toward -x, so an up-left drag throws to the left.
    ball->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, degree));
  }
  startPos = endPos = Vector3::zero();

  co_await WaitForSeconds{kLaunchDelay};
  if (!ball) co_return;  // ended in the meantime (a wall, the end of the match)
  if (Rigidbody* rb = ball->GetComponentInChildren<Rigidbody>(true))
    rb->AddRelativeForce(Vector3(0.0f, distance, forward), ForceMode::Acceleration);
  if (BallScripts* bs = ball->GetComponentInChildren<BallScripts>(true)) bs->InitPingPongPower(distance * 0.5f);
  co_await WaitForSeconds{0.0f};
}

}  // namespace Arena
