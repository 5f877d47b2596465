/*
 * Switches off every look before turning one on, so a missing child for the wanted look leaves the
 * marker blank.
 */
#include "hud/ScoreUI.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ScoreUI)

void ScoreUI::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("child", child);
}

void ScoreUI::SetShow(ScoreBall scoreBall) {
  for (auto& c : child)
    if (c) c->SetActive(false);
  size_t i = scoreBall == ScoreBall::Show ? 1 : 0;
  if (i < child.size() && child[i]) child[i]->SetActive(true);
}

}  // namespace Arena
