#pragma once
// The base of both throwers (the player and the computer rival). The room
// drives a match through it without knowing which side it talks to: it hands
// out the balls of a turn, opens and closes turns, asks whether a turn is over,
// and pulses short animations on the thrower's character.

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"

namespace Arena {

class CharacterControl : public Behaviour {
 public:
  /// Balls left to throw in this turn; set by the room, one less per throw.
  int ballCount = 0;
  /// The visible character's animator; InitCharacterAnim fills it before the first frame.
  Ref<Animator> animator;
  /// The character object; its CharacterObj's active child is the visible character.
  Ref<GameObject> characterObj;
  /// The forward part of every throw of this thrower.
  float fowardPower = 0.0f;
  /// The node this thrower's balls are created under.
  Ref<Transform> parentPos;

  void Reflect(Fields& f) override;

  /// Opens (true) or closes (false) this thrower's turn: shows or hides its targets.
  virtual void SetTarget(bool isShow) = 0;
  /// True when the turn is over: no ball left and the last ball thrown has stopped.
  virtual bool ReturnState() = 0;
  /// The balls of a turn.
  virtual void SetBulletCount(int count) = 0;

  /// Pulses the animator bool parameter playerName (see AnimatorContorl).
  void AnimatorPlayer(const std::string& playerName);
  /// animator = the animator the CharacterObj on characterObj hands out.
  void InitCharacterAnim();

 protected:
  /// Raises the bool parameter playerName now and lowers it 0.2 s later.
  /// Pulses are independent: a later one neither cancels nor extends an
  /// earlier one. Without an animator it logs "动画未赋值" one frame later.
  Coroutine AnimatorContorl(std::string playerName);

  friend class RoomControl;  // the rooms start pulses directly
};

}  // namespace Arena
