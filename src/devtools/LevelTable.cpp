/*
 * Reads the level rows through the game's own loader, fills the level holder with them when
 * nothing else has, and maps scene names to kinds of match.
 */
#include "devtools/LevelTable.h"

#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Strings.h"
#include "progress/ReadCSV.h"

namespace Arena::LevelTable {

std::vector<LevelConfig> Load(std::string& error) {
  // The game's own loader reads it, so the sweep sees the rows a match sees.
  ReadCSV loader;
  if (!loader.ReadTables() || loader.levelList.empty()) {
    error = "the level table \"LevelConfig\" has no usable rows";
    return {};
  }
  return loader.levelList;
}

bool EnsureInHolder() {
  // A holder that has really run is left as it is, even with an empty table; only a placeholder
  // without rows is filled.
  if (!GameManager::instance.IsPlaceholder() || !GameManager::instance->levels.empty())
    return !GameManager::instance->levels.empty();
  std::string error;
  auto rows = Load(error);
  if (rows.empty()) {
    Debug::LogWarning("level table: " + error);
    return false;
  }
  GameManager::instance->levels = std::move(rows);
  return true;
}

int KindOf(const std::string& sceneName) {
  int k = Strings::StrToInt(sceneName);
  // A name whose number is 5 gives 0, which KindName calls "unknown".
  return k >= 1 && k <= 4 ? k : 0;
}

const char* KindName(int kind) {
  switch (kind) {
    case 1: return "turns";
    case 2: return "goal";
    case 3: return "rings";
    case 4: return "solo";
    default: return "unknown";
  }
}

}  // namespace Arena::LevelTable
