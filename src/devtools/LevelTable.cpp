#include "devtools/LevelTable.h"

#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Strings.h"
#include "platform/csv/CsvNumbers.h"
#include "platform/csv/CsvTable.h"
#include "platform/resources/Resources.h"

namespace Arena::LevelTable {

std::vector<LevelConfig> Load(std::string& error) {
  std::vector<LevelConfig> rows;
  auto text = Resources::LoadText("LevelConfig");
  if (!text) {
    error = "no text resource \"LevelConfig\"";
    return rows;
  }
  Csv::Table table = Csv::ReadTable(*text);
  for (const Csv::Row& row : table.rows) {
    LevelConfig l;
    std::optional<int> child, balls, score;
    if (row.fields.size() >= 4) {
      child = Csv::ParseInt(row.fields[1]);
      balls = Csv::ParseInt(row.fields[2]);
      score = Csv::ParseInt(row.fields[3]);
    }
    if (!child || !balls || !score) {
      error = "LevelConfig line " + std::to_string(row.line) + " does not read as scene, layout, balls, score";
      return {};
    }
    l.gameName = row.fields[0];
    l.childLevel = *child;
    l.ballCount = *balls;
    l.targetScore = *score;
    rows.push_back(std::move(l));
  }
  if (table.error) {
    error = "LevelConfig " + table.error->message;
    return {};
  }
  return rows;
}

bool EnsureInHolder() {
  if (!GameManager::instance.IsPlaceholder() || !GameManager::instance->levels.empty())
    return !GameManager::instance->levels.empty();
  std::string error;
  auto rows = Load(error);
  if (rows.empty()) {
    Debug::LogWarning("level table: " + (error.empty() ? std::string("no rows") : error));
    return false;
  }
  GameManager::instance->levels = std::move(rows);
  return true;
}

int KindOf(const std::string& sceneName) {
  int k = Strings::StrToInt(sceneName);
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
