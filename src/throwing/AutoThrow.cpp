#include "throwing/AutoThrow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "targets/Target.h"
#include "throwing/Player.h"
#include "throwing/ThrowMath.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(AutoThrow)

namespace {

// Feeds every autoplayer's gesture into the input queue just before the input
// layer (order -1000) drains it, so what is fed counts in this very frame.
class AutoThrowFeed final : public Module {
 public:
  AutoThrowFeed() { order = -1100; }
  void Add(AutoThrow* a) { players.emplace_back(a); }
  void OnInput() override {
    std::erase_if(players, [](const Ref<AutoThrow>& a) { return !a; });
    for (size_t i = 0; i < players.size(); ++i)
      if (AutoThrow* a = players[i].get(); a && a->isActiveAndEnabled()) a->Feed();
  }
  void OnReset() override { players.clear(); }
  std::vector<Ref<AutoThrow>> players;
};

AutoThrowFeed& Feeder() {
  static AutoThrowFeed feed;
  static bool added = false;
  if (!added) {
    Engine::Get().AddModule(&feed);
    added = true;
  }
  return feed;
}

// Thresholds of the human error model (see the header).
constexpr float kAngleSpreadBase = 1.5f, kAngleSpreadSkill = 13.5f;
constexpr float kLengthSpreadBase = 0.03f, kLengthSpreadSkill = 0.22f;
constexpr float kGame02Cap = 2000.0f;
constexpr float kGame03Search = 20000.0f;
constexpr float kBusyTargetSeconds = 2.5f;

// How far the ball falls short (< 0) or passes above (> 0) the target when
// pushed with power p, by stepping the physics layer's own integration:
// the launch delay, then push, gravity, drag and motion per fixed step.
struct Flight {
  Vector3 from, to;
  Quaternion facing;
  float forwardPower = 0.0f;
  bool swapped = false;  // Game03: the power is the forward push
  float drag = 0.0f;
  Vector3 gravity;
  float dt = 0.02f;

  float Miss(float p) const {
    const float damp = std::max(0.0f, 1.0f - drag * dt);
    Vector3 flat = to - from;
    flat.y = 0.0f;
    const float reach = std::max(flat.magnitude(), 0.01f);
    const Vector3 h = flat.sqrMagnitude() > 0 ? flat.normalized() : facing * Vector3::forward();
    Vector3 x = from, v;
    for (int k = 0; k < 2; ++k) {  // the 0.02 s wait before the push: the ball already falls
      v = (v + gravity * dt) * damp;
      x = x + v * dt;
    }
    const float up = swapped ? forwardPower : p;
    const float fwd = swapped ? p : forwardPower;
    v = v + (facing * Vector3(0.0f, up, fwd)) * dt;
    const float floor = std::min(from.y, to.y) - 20.0f;
    for (int s = 0; s < 1500; ++s) {
      v = (v + gravity * dt) * damp;
      const Vector3 nx = x + v * dt;
      const float a = Vector3::Dot(x - from, h), b = Vector3::Dot(nx - from, h);
      if (b >= reach) {
        const float f = b > a ? (reach - a) / (b - a) : 1.0f;
        return x.y + (nx.y - x.y) * f - to.y;
      }
      if (nx.y < floor && v.y < 0.0f) return -1000.0f - (reach - b);
      x = nx;
    }
    return -1.0e6f;
  }
};

}  // namespace

AutoThrow::AutoThrow() {
  const float s = Runtime::AutoplaySkill();
  if (s >= 0.0f) skill = std::clamp(s, 0.0f, 1.0f);
}

void AutoThrow::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("skill", skill);
  f("thinkMin", thinkMin);
  f("thinkMax", thinkMax);
  f("dragMaxSeconds", dragMaxSeconds);
}

void AutoThrow::Awake() {
  // One draw from the game's generator: the whole match then follows from --seed.
  rng_ = (static_cast<uint64_t>(Random::NextUInt()) << 32) ^ 0x9e3779b97f4a7c15ull;
  player_ = GetComponent<Player>();
  Feeder().Add(this);
}

float AutoThrow::Uniform(float lo, float hi) {
  // splitmix64: small, fast and the same on every platform.
  rng_ += 0x9e3779b97f4a7c15ull;
  uint64_t z = rng_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  const float u = static_cast<float>((z >> 40) * (1.0 / 16777216.0));  // [0, 1)
  return lo + (hi - lo) * u;
}

float AutoThrow::Gaussian() {
  // Box-Muller; u1 stays away from 0 so the log is finite.
  const float u1 = std::max(Uniform(0.0f, 1.0f), 1e-7f);
  const float u2 = Uniform(0.0f, 1.0f);
  return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

bool AutoThrow::PlayerMayThrow() const {
  const Player* p = player_;
  if (!p || !p->isActiveAndEnabled() || p->ballCount <= 0) return false;
  // The player's targets are shown exactly during its turn.
  if (!p->targetObj || !p->targetObj->activeInHierarchy()) return false;
  // Someone else (a script, a real mouse) is holding the pointer.
  return !p->throwPending() && !Input::GetMouseButton(0);
}

void AutoThrow::Update() {
  if (!player_) player_ = GetComponent<Player>();
  switch (stage_) {
    case Stage::Idle:
      if (PlayerMayThrow()) {
        thinkUntil_ = Time::time + Uniform(thinkMin, thinkMax);
        stage_ = Stage::Thinking;
      }
      break;
    case Stage::Thinking:
      if (!PlayerMayThrow()) {
        stage_ = Stage::Idle;
      } else if (Time::time >= thinkUntil_ && Plan()) {
        stage_ = Stage::Ready;
      }
      break;
    case Stage::Ready:
    case Stage::Dragging:
      break;  // Feed moves the gesture on
  }
}

float AutoThrow::IdealPower(const Player& player, Vector3 target) {
  if (!player.playerPos || !player.ballObj) return 0.0f;
  Flight fl;
  fl.from = player.playerPos->transform()->position();
  fl.to = target;
  fl.facing = Quaternion::LookRotation(target - fl.from, Vector3::up());
  fl.forwardPower = player.fowardPower;
  fl.swapped = player.gameMode == GameMode::Game03;
  if (const Rigidbody* rb = player.ballObj->GetComponentInChildren<Rigidbody>(true)) fl.drag = rb->drag;
  fl.gravity = Physics::gravity;
  fl.dt = Time::fixedDeltaTime;
  const float cap = player.gameMode == GameMode::Game01   ? player.maxClamped
                    : player.gameMode == GameMode::Game02 ? kGame02Cap
                                                          : kGame03Search;

  // Too weak falls short, stronger passes higher; a push so strong that the
  // tilted up axis eats the forward speed falls short again. Scan for the
  // first crossing from short to high, then halve the interval.
  constexpr int kSamples = 80;
  float prevP = 0.0f, prevM = fl.Miss(0.0f);
  if (prevM >= 0.0f) return 0.0f;
  float bestP = 0.0f, bestM = prevM;
  for (int i = 1; i <= kSamples; ++i) {
    const float p = cap * static_cast<float>(i) / kSamples;
    const float m = fl.Miss(p);
    if (m >= 0.0f) {
      float lo = prevP, hi = p;
      for (int k = 0; k < 30; ++k) {
        const float mid = 0.5f * (lo + hi);
        (fl.Miss(mid) >= 0.0f ? hi : lo) = mid;
      }
      return 0.5f * (lo + hi);
    }
    if (m > bestM) bestM = m, bestP = p;
    prevP = p;
    prevM = m;
  }
  return bestP;  // out of reach: the closest it gets
}

bool AutoThrow::Plan() {
  const float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
  start_ = {W * 0.5f + Uniform(-0.12f, 0.12f) * W, Uniform(0.10f, 0.22f) * H};

  // The nearest target that can be seen, by world distance from the hand.
  Camera* cam = Camera::main();
  const Vector3 hand = player_->playerPos ? player_->playerPos->transform()->position() : Vector3{};
  Target* chosen = nullptr;
  Vector3 screen;
  float nearest = 0.0f;
  // A target that the last ball is still flying at is left to that ball for
  // a moment: it may be caught (and hide) before a second ball gets there.
  const bool lastInFlight = player_->ballScripts && player_->ballScripts->ballState != BallState::Stop &&
                            Time::time < lastThrowTime_ + kBusyTargetSeconds;
  if (cam) {
    for (const Ref<Target>& t : player_->targets()) {
      if (!t || !t->isActiveAndEnabled()) continue;
      if (lastInFlight && t.get() == lastTarget_.get()) continue;
      const Vector3 world = t->transform()->position();
      const Vector3 s = cam->WorldToScreenPoint(world);
      if (s.z <= 0.0f || s.x < 0.0f || s.x >= W || s.y < 0.0f || s.y >= H) continue;
      const float dist = Vector3::Distance(world, hand);
      if (!chosen || dist < nearest) chosen = t.get(), nearest = dist, screen = s;
    }
  }

  // Only the target the last ball flies at is in sight: wait for that ball.
  if (!chosen && lastInFlight && lastTarget_ && lastTarget_->isActiveAndEnabled()) return false;
  lastTarget_ = chosen;

  // The ideal gesture: straight at the target's screen point (so the aim
  // assist takes it), as hard as the flight needs. Nothing in sight: a plain
  // throw up the middle, so the turn still goes on.
  Vector2 aim = {0.0f, 1.0f};
  float ideal = 0.0f, toTarget = 0.0f;
  if (chosen) {
    const Vector2 d = {screen.x - start_.x, screen.y - start_.y};
    toTarget = d.magnitude();
    if (toTarget > 1.0f) aim = d.normalized();
    ideal = IdealPower(*player_, chosen->transform()->position());
  } else if (player_->playerPos) {
    Transform* t = player_->playerPos->transform();
    ideal = IdealPower(*player_, t->position() + t->forward() * 6.0f);
  }

  // The human error.
  const float angleSpread = kAngleSpreadBase + kAngleSpreadSkill * (1.0f - skill);
  const float lengthSpread = kLengthSpreadBase + kLengthSpreadSkill * (1.0f - skill);
  const float turn = Gaussian() * angleSpread / ThrowMath::kRadToDeg;
  dir_ = {aim.x * std::cos(turn) - aim.y * std::sin(turn), aim.x * std::sin(turn) + aim.y * std::cos(turn)};
  power_ = std::max(0.0f, ideal * (1.0f + lengthSpread * Gaussian()));

  // How long the finger moves follows from the power wanted (power =
  // maxPower x length / H / time). A person lets go over the target, which
  // is also what makes the aim assist pick that target among several; when
  // that would take too long or too short a time, a comfortable quarter to
  // under half of the screen instead.
  seconds_ = 0.15f;
  if (power_ > 0.0f && player_->maxPower > 0.0f) {
    const float perPixel = player_->maxPower / (power_ * H);
    float length = toTarget;
    if (!(length * perPixel >= 0.1f && length * perPixel <= dragMaxSeconds)) length = Uniform(0.22f, 0.42f) * H;
    seconds_ = std::clamp(length * perPixel, 0.1f, dragMaxSeconds);
  }
  return true;
}

void AutoThrow::OnDisable() {
  // Ready has queued nothing yet; Dragging holds the pointer since its press.
  if (stage_ == Stage::Dragging) {
    const Vector3 at = Input::mousePosition;
    Input::QueuePointerRelease({at.x, at.y});
  }
  stage_ = Stage::Idle;
}

void AutoThrow::Feed() {
  if (stage_ != Stage::Ready && stage_ != Stage::Dragging) return;
  if (!player_) {
    stage_ = Stage::Idle;
    return;
  }
  const float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
  if (stage_ == Stage::Ready) {
    Input::QueuePointerPress(start_);
    pressTime_ = Time::time;
    stage_ = Stage::Dragging;
    return;
  }
  // The length that gives the wanted power after the time actually passed
  // (the player measures from the frame of the press to this frame).
  const float elapsed = Time::time - pressTime_;
  const float scale = player_->maxPower > 0.0f ? H / player_->maxPower : 0.0f;
  float length = power_ * scale * elapsed;
  if (elapsed < seconds_) {
    Input::QueuePointerMove(start_ + dir_ * length);
    return;
  }
  // Keep the release on the screen (and off pixel (0, 0)).
  auto inside = [&](float len) {
    const Vector2 e = start_ + dir_ * len;
    return e.x >= 1.0f && e.x <= W - 1.0f && e.y >= 1.0f && e.y <= H - 1.0f;
  };
  if (!inside(length)) {
    float lo = 0.0f, hi = length;
    for (int k = 0; k < 24; ++k) {
      const float mid = 0.5f * (lo + hi);
      (inside(mid) ? lo : hi) = mid;
    }
    length = lo;
  }
  Input::QueuePointerRelease(start_ + dir_ * length);
  lastThrowTime_ = Time::time;
  ++gestures_;
  stage_ = Stage::Idle;
}

}  // namespace Arena
