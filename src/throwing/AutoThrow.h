#pragma once
// The player's side playing by itself (--autoplay), for QA runs and balance
// sweeps. It plays like a person through the same pointer as the mouse: it
// waits a moment to "think", picks the nearest visible target, works out the
// drag that would land the ball there, spoils it with a human error in angle
// and length, and then presses, drags and releases through the input layer's
// queue, so the player's own throw code, the UI's pointer checks and the trace
// see an ordinary gesture.
//
// Skill runs from 0 (wild) to 1 (a steady hand): the angle error has a spread
// of 1.5 + 13.5 x (1 - skill) degrees (the aim assist forgives 10) and the
// length error 3 % + 22 % x (1 - skill) of the drag. Draws come from the
// autoplayer's own generator, seeded from the game's random seed at creation,
// so a headless run with --seed N plays the same match every time.
//
// The player adds this component to itself when Runtime::Autoplay() is on.
// Moments: Awake = seed and player; Update = the plan of the next gesture;
// OnDisable = let go of a gesture under way.
// The gesture itself is fed to the input layer at the start of each frame,
// before the input layer reads its queue, so the press, the moves and the
// release take effect in the frame that emits them.

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "targets/Target.h"

namespace Arena {

class Player;

class AutoThrow : public Behaviour {
 public:
  /// The skill a new autoplayer takes when the command line sets none:
  /// wins most early levels, loses some later ones.
  static constexpr float kDefaultSkill = 0.7f;

  /// 0 (wild) .. 1 (a steady hand). Runtime::AutoplaySkill() when set, else kDefaultSkill.
  float skill = kDefaultSkill;
  /// Seconds of "thinking" before each throw, drawn uniformly from [thinkMin, thinkMax].
  float thinkMin = 0.5f;
  float thinkMax = 1.3f;
  /// Seconds the finger takes from press to release, at most (kept below the longest hold).
  float dragMaxSeconds = 0.45f;

  AutoThrow();
  void Reflect(Fields& f) override;
  void Awake() override;
  void Update() override;
  /// A gesture under way is finished with a release where the finger is:
  /// a press left held (the scene was switched or the player put away in
  /// the middle of a drag) would keep the pointer down for whatever comes
  /// next, and no thrower would ever see a fresh press again.
  void OnDisable() override;

  /// The power (before the player's mode cap) that carries a ball launched
  /// from the player's throwing position, facing target, through target,
  /// under the current gravity and the template's drag. 0 when the player
  /// has no throwing position or template.
  static float IdealPower(const Player& player, Vector3 target);

  /// Throws so far (gestures fed to the input layer).
  int gestures() const { return gestures_; }

  /// Phase 1: feeds the due part of the gesture (AutoThrow's input module calls it).
  void Feed();

 private:
  enum class Stage { Idle, Thinking, Ready, Dragging };
  bool PlayerMayThrow() const;
  /// Works out the next gesture; false when it is better to wait a little.
  bool Plan();
  float Uniform(float lo, float hi);
  float Gaussian();

  Stage stage_ = Stage::Idle;
  Player* player_ = nullptr;
  float thinkUntil_ = 0.0f;
  Vector2 start_;          // press pixel
  Vector2 dir_;            // unit direction of the drag on screen
  float power_ = 0.0f;     // the (spoilt) power the gesture aims for
  float seconds_ = 0.0f;   // planned length of the gesture in time
  float pressTime_ = 0.0f; // clock time of the frame the press took effect in
  int gestures_ = 0;
  Ref<Target> lastTarget_;     // aimed at by the last gesture
  float lastThrowTime_ = -1e9f;
  uint64_t rng_ = 0;
};

}  // namespace Arena
