#include "match/StandaloneMatch.h"

#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "progress/ReadCSV.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(StandaloneMatch)

void StandaloneMatch::Awake() {
  // The loader reads all four tables at its creation and takes the
  // class-wide field over, as the menu's loader does (the win bookkeeping
  // needs the continent table too).
  if (ReadCSV::singleton->levelList.empty()) gameObject()->AddComponent<ReadCSV>();
  if (!GameManager::instance->levels.empty()) return;
  GameManager::instance->levels = ReadCSV::singleton->levelList;
  Debug::Log("match scene started on its own: level table read from the configuration (" +
             std::to_string(GameManager::instance->levels.size()) + " rows)");
}

}  // namespace Arena
