/*
 * Both hooks run Apply, which works out afresh from the watch list whether the hidden objects
 * should show, so no state is carried between frames.
 */
#include "hud/GiveWay.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(GiveWay)

void GiveWay::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("watch", watch);
  f("hide", hide);
}

void GiveWay::OnEnable() { Apply(); }

void GiveWay::LateUpdate() { Apply(); }

bool GiveWay::givingWay() const {
  for (const Ref<GameObject>& w : watch)
    if (w && w->activeInHierarchy()) return true;
  return false;
}

void GiveWay::Apply() {
  const bool show = !givingWay();
  // Compares each object's own flag, because under a hidden parent activeInHierarchy would stay
  // false and SetActive would repeat every frame.
  for (const Ref<GameObject>& h : hide)
    if (h && h->activeSelf() != show) h->SetActive(show);
}

}  // namespace Arena
