/*
 * Each showing starts a coroutine that waits time seconds and then switches off the whole object,
 * not just this component.
 */
#include "hud/HitShowObj.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(HitShowObj)

void HitShowObj::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("time", time);
}

void HitShowObj::OnEnable() { StartCoroutine(HideLater()); }

Coroutine HitShowObj::HideLater() {
  co_await WaitForSeconds{time};
  gameObject()->SetActive(false);
}

}  // namespace Arena
