#pragma once
// The human thrower. Every frame it reads the primary pointer: a press, a drag
// and a release (or a press held for `space` seconds) become one throw. Power
// comes from the drag's length as a share of the screen height and the time
// since the press; the sideways angle from the drag's slope. An aim assist
// turns a throw whose angle lies within `offset` degrees of the nearest
// target on screen straight onto that target. The ball copy is launched
// 0.02 s later with one push in its own axes (acceleration mode).
//
// The player also keeps the ball counter label ("x3"), shows "Rival Turn"
// when asked to throw with no ball left, and tells the room whether its turn
// is over. Presses that land on a UI element (a button) never start a throw.
//
// Moments: Start = the checks and look-ups before the first frame; Update =
// pointer sampling and taking a due throw. The flight is a routine.

#include <vector>

#include "hud/GameUi.h"
#include "platform/ui/Text.h"
#include "targets/Target.h"
#include "throwing/BallScripts.h"
#include "throwing/CharacterControl.h"
#include "throwing/GameMode.h"

namespace Arena {

class Player : public CharacterControl {
 public:
  /// The player's target group: shown during its turn; the targets under it
  /// are the aim-assist candidates.
  Ref<GameObject> targetObj;
  /// Not used by any operation.
  Ref<GameObject> childs;
  /// Pointer position at the press (pixels, origin bottom-left); zero = unset.
  Vector3 startPos;
  /// Pointer position at the release or at the end of the hold; zero = unset.
  Vector3 endPos;
  /// Not used by any operation.
  float interval = 1.0f;
  /// Power of the last throw, after the cap of its mode.
  float dropPower = 0.0f;
  /// Not used by any operation.
  float direction = 0.0f;
  /// The ball template; each throw creates a copy under parentPos.
  Ref<GameObject> ballObj;
  /// Scale of the throw power (the tuning panel edits it).
  float maxPower = 3.0f;
  /// Cap of the power in mode Game01.
  float maxClamped = 2200.0f;
  /// Seconds of the longest hold: a press held this long is thrown without
  /// waiting for the release.
  float space = 1.0f;
  /// The last ball thrown (null once it is gone).
  Ref<BallScripts> ballScripts;
  /// Where each ball is created.
  Ref<GameObject> playerPos;
  /// How power and forward push map onto the throw.
  GameMode gameMode = GameMode::Game01;
  /// The ball counter label; may be absent.
  Ref<Text> ballCountText;
  /// Whether the player refreshes the label by itself after each throw.
  bool isBallText = false;
  /// The match HUD; found in the scene at start when not set.
  Ref<GameUi> gameUi;
  /// Largest sideways angle of a throw, degrees.
  float angleClamped = 10.0f;
  /// Aim-assist tolerance, degrees.
  float offset = 10.0f;

  void Reflect(Fields& f) override;
  /// Adds the autoplayer when the program runs with --autoplay.
  void Awake() override;
  /// Reference checks ("请拖入玩家的位置。", "请拖入自身动画。"), the label,
  /// the HUD and the aim-assist candidates.
  void Start() override;
  /// Pointer sampling, then a due throw is taken.
  void Update() override;

  /// Shows (true) or hides (false) the player's balls node and targetObj;
  /// without targetObj logs "请拖入需要显示的目标组。" and changes neither.
  void SetTarget(bool isShow) override;
  /// True when no ball is left and the last ball still exists in state Stop.
  /// With no ball left and no last ball logs "目标为空" and answers false.
  bool ReturnState() override;
  /// ballCount = count, then the label.
  void SetBulletCount(int count) override;
  /// The label reads "x" followed by ballCount (when there is a label).
  void SetBallTextCount();
  /// The aim-assist candidates: every active Target on targetObj and below.
  void GetGargetGroup();
  /// Takes one throw from startPos and endPos (see Player.cpp).
  void GetPower();
  /// The aim-assist test for a throw of sideways angle degree01.
  void SetClamped2(float degree01);

  // Read-only views for the autoplayer and tests.
  /// A press was taken and its throw is still to come.
  bool throwPending() const { return isStart; }
  /// The press is being held (no release yet, hold time not over).
  bool holding() const { return isSpace; }
  /// The aim assist is engaged for the next flight.
  bool cheatEngaged() const { return isCheat; }
  /// World position the aim assist turns the next flight to.
  Vector3 cheatPoint() const { return pos2; }
  /// The aim-assist candidates, in scene order.
  const std::vector<Ref<Target>>& targets() const { return targetGroup; }

 protected:
  /// The flight: orientation, 0.02 s, one push (0, distance, fowardPower) in
  /// the ball's axes in acceleration mode, then the ball's bounce push.
  Coroutine Fire2(float distance, float degree, float fowardPower, Ref<GameObject> ball);

 private:
  /// Steps 7 to 11 of a throw; false when a reference they need is missing.
  bool GuardedThrow(float angle);
  /// The aim-assist test; false when a candidate or the main camera is missing.
  bool AimAssist(float degree01);

  float spaceTime = 0.0f;  // clock time at which the current hold ends
  bool isSpace = false;    // a hold is under way
  bool isStart = false;    // a press was taken and its throw is still to come
  float addSpeed = 0.0f;   // clock time of the press
  bool isCheat = false;    // the aim assist is engaged for the next flight
  Vector3 pos2;            // world position of the aim-assist target
  std::vector<Ref<Target>> targetGroup;
};

}  // namespace Arena
