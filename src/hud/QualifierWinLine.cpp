/*
 * Chooses between the two lines from GameData::Qualifier at every showing and LateUpdate,
 * remembering nothing.
 */
#include "hud/QualifierWinLine.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(QualifierWinLine)

void QualifierWinLine::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("text", text);
  f("nextStage", nextStage);
  f("runComplete", runComplete);
}

void QualifierWinLine::OnEnable() { Apply(); }

void QualifierWinLine::LateUpdate() { Apply(); }

void QualifierWinLine::Apply() {
  if (!text) return;
  // A count of 3 still gives nextStage; 4 and anything above give runComplete.
  const std::string& line = GameData::Qualifier >= kCompleteAt ? runComplete : nextStage;
  if (text->text() != line) text->SetText(line);
}

}  // namespace Arena
