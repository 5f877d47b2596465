#pragma once
// The thrown ball. A thrower copies the ball template, sets ballMaster and
// launches the copy with one force plus InitPingPongPower; from then on the
// ball lives by itself:
//
//   - every contact entry with something that is not a "Wall" pushes it up by
//     thrust (continuous-force mode, over one physics step), sounds "Ball"
//     while thrust is above 100, and shrinks thrust by a third;
//   - a contact that lasts spaceContinue seconds after its entry turns Jump
//     into Roll; while rolling, stillness samples of spacePosTime seconds
//     decide when it is still (moved at most spacePosDistance): Stop, and the
//     ball's root goes 1 s later;
//   - a "Wall" ends it at once (Stop, root gone 0.2 s later), and so does its
//     lifetime of defaultDestroy seconds.
//
// The component sits on a child of the template's root; removing the ball
// removes that root. Contact handlers run in the physics steps.

#include "platform/core/Math.h"
#include "throwing/BallControl.h"
#include "throwing/BallMaster.h"
#include "throwing/BallState.h"

namespace Arena {

class BallDeform;
class Rigidbody;

class BallScripts : public BallControl {
 public:
  /// Upward push of the next non-wall contact entry; set at launch, shrunk by each bounce.
  float thrust = 40.0f;
  /// Seconds after a contact entry before Jump may turn into Roll.
  float spaceContinue = 1.0f;
  /// In contact since the last contact entry.
  bool isEnter = false;
  /// Seconds of one stillness sample while rolling.
  float spacePosTime = 1.0f;
  /// Largest movement within a sample that still counts as standing still (world units).
  float spacePosDistance = 0.0f;
  BallState ballState = BallState::Jump;
  /// Who threw the ball; the thrower sets it right after creating the copy.
  BallMaster ballMaster = BallMaster::Player;
  /// Lifetime in seconds from the ball's start; the room writes its own value into the template.
  float defaultDestroy = 8.0f;
  /// Seconds MoveTarget takes.
  float moveTargetTime = 0.2f;
  /// Contacts squash and stretch the ball through ballDeform (needs ballDeform and its deformer).
  bool isDeform = false;
  Ref<BallDeform> ballDeform;
  /// Whether the launch sets a bounce push at all.
  bool isJ = true;

  void Reflect(Fields& f) override;

  /// Finds the body, enters Jump and starts the lifetime routine.
  void Start() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override;
  /// However the ball goes, it ends in Stop (a thrower may still hold it).
  void OnDestroy() override;

  /// At launch, with half of the launch's upward component: thrust = value, or 0 when isJ is false.
  void InitPingPongPower(float value);
  /// Stop now; the ball's root object (the parent of this object) is removed destroyTime seconds later.
  void ClearSelf(float destroyTime);
  /// Glides the ball to a world position over moveTargetTime seconds (default ease).
  void MoveTarget(Vector3 target);

 private:
  Coroutine Lifetime();
  /// Writes the squash-and-stretch strength (minNum or maxNum of ballDeform) when isDeform is set.
  void Deform(bool squash);

  float time = 0.0f;         // clock time from which Jump may turn into Roll
  Ref<Rigidbody> rb;         // the ball's own body, found at start
  Vector3 startPos;          // start of the current stillness sample; zero: no sample under way
  float startPosTime = 0.0f; // clock time at which the current sample ends
  bool warnedDeform = false; // the missing-deformer warning is given once per ball
};

}  // namespace Arena
