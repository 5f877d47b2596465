/*
 * Turns the path points into fixed positions once, then hands them to a single endless tween that
 * does all the moving, so no per-frame update is needed.
 */
#include "targets/BarrierObj.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(BarrierObj)

void BarrierObj::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("pos", pos);
  f("time", time);
  f("curve", curve);
}

void BarrierObj::Start() {
  posVec.clear();
  // Empty entries are skipped. Only positions are kept, so moving a point later does not change
  // the path.
  for (auto& p : pos)
    if (p) posVec.push_back(p->position());
  MoveBarrier();
}

void BarrierObj::MoveBarrier() {
  if (posVec.empty()) {
    Debug::LogWarning("BarrierObj: no path points on '" + gameObject()->name + "'");
    return;
  }
  Tweener t = DOPath(transform(), posVec, time, PathType::Linear, 10).SetLoops(-1, LoopType::Yoyo);
  if (!curve.empty()) t.SetEase(curve);
}

}  // namespace Arena
