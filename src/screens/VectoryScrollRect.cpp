#include "screens/VectoryScrollRect.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(VectoryScrollRect)

void VectoryScrollRect::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("childList", childList);
  f("childCount", childCount);
}

void VectoryScrollRect::SetPlayer(int numIndex, int /*imageIndex*/, const std::string& /*playerName*/, int /*score*/) {
  if (numIndex <= 0 || childList.empty()) return;
  numIndex_ = static_cast<float>(numIndex);
  GameData::ZhouNum = numIndex;
  // The rows' names, scores, pictures and the flying row come with the list.
}

}  // namespace Arena
