#include "screens/ZhouTextControl.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ZhouTextControl)

void ZhouTextControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("zhouName", zhouName);
}

void ZhouTextControl::Start() {
  text = GetComponent<Text>();
  int i = Random::Range(0, static_cast<int>(GameData::ZhouIndex));
  if (i < 0 || i >= static_cast<int>(zhouName.size())) {
    Debug::LogError("ZhouTextControl: no continent name at index " + std::to_string(i));
    return;
  }
  if (text) text->text = zhouName[static_cast<size_t>(i)];
}

}  // namespace Arena
