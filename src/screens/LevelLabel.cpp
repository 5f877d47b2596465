/*
 * Writes the caption in Start and again every frame, without checking for a change; with the
 * default prefix, a GameData::Level of 4 reads "LEVEL 5".
 */
#include "screens/LevelLabel.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(LevelLabel)

void LevelLabel::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("prefix", prefix);
}

void LevelLabel::Start() {
  text_ = GetComponent<Text>();
  Update();
}

void LevelLabel::Update() {
  if (text_) text_->SetText(prefix + std::to_string(GameData::Level + 1));
}

}  // namespace Arena
