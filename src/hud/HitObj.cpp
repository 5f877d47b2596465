/*
 * Start records the flight points, and each later OnEnable restarts the tween from the first of
 * them, which switches the object off on landing.
 */
#include "hud/HitObj.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(HitObj)

void HitObj::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("pos", pos);
  f("moveTime", moveTime);
  f("animationCurve", animationCurve);
}

void HitObj::Start() {
  // Points on a canvas are only where the file puts them after a layout pass.
  Canvas::ForceUpdateCanvases();
  std::vector<Vector3> points;
  // An unset entry becomes the zero point, so the others keep their indices.
  for (auto& p : pos) points.push_back(p ? p->position() : Vector3{});
  dot_ = std::move(points);
}

void HitObj::OnEnable() {
  // Until Start has filled dot_, or with fewer than two points, the object just stays shown.
  if (!dot_ || dot_->size() < 2) return;
  transform()->SetPosition((*dot_)[0]);
  Tweener move = DOMove(transform(), (*dot_)[1], moveTime);
  if (!animationCurve.empty()) move.SetEase(animationCurve);
  GameObject* self = gameObject();
  move.OnComplete([self] { self->SetActive(false); });
}

}  // namespace Arena
