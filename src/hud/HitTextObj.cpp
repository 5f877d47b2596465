/*
 * Sets the text, then hands the flight to a tween whose completion callback destroys the whole
 * object.
 */
#include "hud/HitTextObj.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(HitTextObj)

void HitTextObj::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("text", text);
  f("moveTime", moveTime);
  f("animationCurve", animationCurve);
}

void HitTextObj::SetPosAndCurrent(const std::vector<Vector3>& dot, const std::string& textCurrent) {
  if (text) text->SetText(textCurrent);
  // With fewer than two points the text is already written, but no tween starts, so nothing here
  // removes the hint.
  if (dot.size() < 2) return;
  transform()->SetPosition(dot[0]);
  Tweener move = DOMove(transform(), dot[1], moveTime, false);
  if (!animationCurve.empty()) move.SetEase(animationCurve);
  GameObject* self = gameObject();
  move.OnComplete([self] { Destroy(self, 0.02f); });
}

}  // namespace Arena
