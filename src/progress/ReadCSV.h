#pragma once
// Loads the four configuration tables when it is created (Awake) and keeps
// them as lists of records, in file order; the game reaches them through
// ReadCSV::singleton. The tables are read-only after loading.
//
// Order: "GunConfig" -> gunConfigs, "NameConfig" -> nameList, "LevelConfig"
// -> levelList, "ContinentConfig" -> zhouList; columns by position, header
// names unused. The first failure (missing resource, equal header names, a
// row short of a needed column, a number that does not parse, a value
// outside the range below, a level scene that is not a plain name of the
// build list) stops the table there, keeping the rows before it, and skips
// the tables after it; it is one error line in the log naming the table,
// the file and the line, and the program's load failure (Runtime::FailLoad:
// the arena program exits 1 with that line). A level table without rows is
// read as empty and is a load failure as well.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassWide.h"
#include "progress/ConfigRecords.h"

namespace Arena {

class ReadCSV : public Behaviour {
 public:
  /// The ranges table values must keep.
  static constexpr int kMaxPrice = 100000000;
  static constexpr float kMaxSkin = 1000.0f;
  static constexpr size_t kMaxNameCharacters = 24;
  static constexpr int kMaxChildLevel = 64;
  static constexpr int kMaxBallCount = 99;
  static constexpr int kMaxTargetScore = 99;
  static constexpr int kMaxContinentLevel = 100000000;
  /// The loader whose lists the game uses: the live one, else the last one
  /// destroyed (lists intact), else a placeholder with empty lists.
  static inline ClassWide<ReadCSV> singleton;

  /// Item table, name table, level table, continent table, in file order.
  std::vector<GunConfig> gunConfigs;
  std::vector<NameConfig> nameList;
  std::vector<LevelConfig> levelList;
  std::vector<ZhouConfig> zhouList;

  /// Takes singleton over when no live loader holds it, then reads the four
  /// tables into this loader's own lists (whether or not it took over).
  void Awake() override;

  /// The whole text of the text resource named filePath (no extension); ""
  /// (and one log line) when there is none.
  std::string ReadTextAsset(const std::string& filePath);

  /// Reads the four tables into this loader's own lists (what Awake does after
  /// the takeover); false (and one log line) at the first table that fails.
  bool ReadTables();
};

}  // namespace Arena
