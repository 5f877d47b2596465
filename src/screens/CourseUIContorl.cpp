/*
 * Moves its object to the second path point for loopCount passes and then deactivates it. OnEnable
 * and Start both call MoveBarrier, and posVec acts as the gate between them: it stays unset until
 * Start has read the points, so an earlier call does nothing.
 */
#include "screens/CourseUIContorl.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "screens/MenuTween.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CourseUIContorl)

void CourseUIContorl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("pos", pos);
  f("time", time);
  f("loopCount", loopCount);
  f("curve", curve);
}

void CourseUIContorl::OnEnable() { MoveBarrier(); }

void CourseUIContorl::Start() {
  std::vector<Vector3> points;
  // A null entry becomes the zero vector instead of being skipped, so the indexes of posVec keep
  // matching those of pos.
  for (auto& p : pos) points.push_back(p ? p->position() : Vector3{});
  posVec = std::move(points);
  MoveBarrier();
}

void CourseUIContorl::MoveBarrier() {
  if (!posVec) return;
  if (posVec->size() < 2) {
    Debug::LogError("CourseUIContorl on " + gameObject()->Path() + " needs at least two path points");
    return;
  }
  Ref<GameObject> self = gameObject();
  MenuTween::Eased(DOMove(transform(), (*posVec)[1], time, false), curve)
      .SetLoops(loopCount, LoopType::Restart)
      .OnComplete([self] {
        if (self) self->SetActive(false);
      });
}

}  // namespace Arena
