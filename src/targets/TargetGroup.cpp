/*
 * Chooses one target arrangement during Awake. SetGameIndex maps the current level to a table row
 * and that row to showIndex, then everything is hidden before the chosen entry is activated. The
 * level table must be filled by then, otherwise the first arrangement is used.
 */
#include "targets/TargetGroup.h"

#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Strings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(TargetGroup)

namespace {
// Index arithmetic that never yields a negative index (a bad stored value wraps).
int Wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

void TargetGroup::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("levels", levels);
  f("showIndex", showIndex);
}

int TargetGroup::StrToInt(const std::string& str) { return Strings::StrToInt(str); }

void TargetGroup::Awake() {
  SetGameIndex();
  for (auto& l : levels)
    if (l) l->SetActive(false);
  // Keeps Wrap from dividing by zero.
  if (levels.empty()) return;
  // With four arrangements, a childLevel of 0 gives showIndex -1, which wraps to entry 3.
  if (auto& shown = levels[static_cast<size_t>(Wrap(showIndex, static_cast<int>(levels.size())))]) shown->SetActive(true);
}

void TargetGroup::SetGameIndex() {
  const auto& rows = GameManager::instance->levels;
  if (rows.empty()) {
    Debug::LogWarning("TargetGroup: the level table is empty; showing the first arrangement");
    showIndex = 0;
    return;
  }
  const int count = static_cast<int>(rows.size());
  // With 10 rows, level 12 uses row 2.
  int row = Wrap(GameData::Level, count);
  if (GameData::IsQualifier == 1) {
    // A qualifier row is expected to be valid as it stands, so one out of range is logged before
    // it is wrapped.
    row = GameData::QualifierLevel;
    if (row < 0 || row >= count) {
      Debug::LogWarning("TargetGroup: qualifier level " + std::to_string(row) + " is not a row of the level table");
      row = Wrap(row, count);
    }
  }
  showIndex = rows[static_cast<size_t>(row)].childLevel - 1;
}

}  // namespace Arena
