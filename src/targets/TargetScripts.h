#pragma once
// The catching target. A ball (tag "Ball") that enters its capsule trigger is
// pulled into centre; the target's parent pulses (scale to 1.2 and back, each
// half destroyTime seconds, default ease). When the pulse ends the ball is
// marked Stop, one point goes to its thrower in the games numbered 1 and 4,
// the ball object is removed at the end of that frame and the parent hides.
//
// Order that the turn hand-over relies on: the pulse completes in the tweens
// phase, before the room's Update of the same frame, and the removal happens
// at the frame's end, so a room checking in Update sees the caught ball alive
// and in Stop (see Engine::Frame).

#include <string>

#include "platform/core/Behaviour.h"
#include "targets/Target.h"
#include "throwing/BallMaster.h"

namespace Arena {

class BallScripts;
class CapsuleCollider;
class Collider;

class TargetScripts : public Target {
 public:
  /// Seconds of each half of the hit pulse.
  float destroyTime = 0.15f;
  /// The point a caught ball is pulled into.
  Ref<Transform> centre;

  void Reflect(Fields& f) override;

  /// Checks centre ("请拖入目标的中心点，方便小球移动。" when missing: the target never catches).
  void Start() override;
  void OnTriggerEnter(Collider* other) override;

  /// The game's digits-only parse: every non-digit removed, the rest read as a 32-bit integer (0 when none).
  static int StrToInt(const std::string& str);

 private:
  void Finish(Ref<BallScripts> ball, Ref<GameObject> ballObject, BallMaster master);
  Ref<CapsuleCollider> capsule;  // the trigger volume; off while pulsing
  bool canCatch = false;         // centre is set
  bool pulsing = false;          // a catch is under way (also guards two entries in one step)
};

}  // namespace Arena
