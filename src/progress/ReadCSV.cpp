#include "progress/ReadCSV.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "platform/csv/CsvNumbers.h"
#include "platform/csv/CsvTable.h"
#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ReadCSV)

namespace {

// A table that fails to load is one log line, and the program's load failure:
// the game cannot be played from half a table.
void TableFailed(const std::string& line) {
  Debug::LogError(line);
  Runtime::FailLoad(line);
}

size_t Characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// One data row handed to a table's filler; the filler reads columns by
// position and reports the first that is missing, does not parse, or lies
// outside the range the game can show.
class RowReader {
 public:
  RowReader(const char* table, const std::string& file, const Csv::Row& row) : table_(table), file_(file), row_(row) {}

  bool Text(size_t col, std::string& out, size_t maxCharacters) {
    if (!Has(col)) return false;
    if (Characters(row_.fields[col]) > maxCharacters)
      return Fail(col, ("longer than " + std::to_string(maxCharacters) + " characters").c_str());
    out = row_.fields[col];
    return true;
  }
  /// A scene name: a plain name (no folder, no dots) from the build list.
  bool SceneName(size_t col, std::string& out) {
    if (!Has(col)) return false;
    const std::string& v = row_.fields[col];
    const auto& list = SceneManager::BuildList();
    if (!SceneManager::IsPlainName(v) || (!list.empty() && std::find(list.begin(), list.end(), v) == list.end()))
      return Fail(col, "a scene of the build list (assets/scenes/build.json)");
    out = v;
    return true;
  }
  bool Int(size_t col, int& out, int lo, int hi) {
    if (!Has(col)) return false;
    auto v = Csv::ParseInt(row_.fields[col]);
    if (!v) return Fail(col, "an integer");
    if (*v < lo || *v > hi) return Fail(col, Range(lo, hi).c_str());
    out = *v;
    return true;
  }
  bool Float(size_t col, float& out, float lo, float hi) {
    if (!Has(col)) return false;
    // The device's number format: the process's global locale.
    auto v = Csv::ParseFloat(row_.fields[col]);
    if (!v) return Fail(col, "a number");
    if (!(*v >= lo && *v <= hi)) return Fail(col, Range(lo, hi).c_str());
    out = *v;
    return true;
  }

 private:
  template <class T>
  static std::string Range(T lo, T hi) {
    auto text = [](T v) {
      std::string s = std::to_string(v);
      if constexpr (std::is_floating_point_v<T>) s.erase(s.find_last_not_of('0') + 1), s.erase(s.find_last_not_of('.') + 1);
      return s;
    };
    return "within " + text(lo) + " to " + text(hi);
  }
  bool Has(size_t col) {
    if (col < row_.fields.size()) return true;
    TableFailed(Where() + ": the row has " + std::to_string(row_.fields.size()) + " column(s), column " +
                std::to_string(col) + " is needed");
    return false;
  }
  bool Fail(size_t col, const char* what) {
    TableFailed(Where() + ": column " + std::to_string(col) + " \"" + row_.fields[col] + "\" is not " + what);
    return false;
  }
  std::string Where() const {
    return std::string("ReadCSV: ") + table_ + " line " + std::to_string(row_.line) + " (" + file_ + ":" +
           std::to_string(row_.line) + ")";
  }

  const char* table_;
  const std::string& file_;
  const Csv::Row& row_;
};

// Reads one resource into list; false at the first failure (rows before it stay).
template <class Record>
bool ReadTable(const char* resource, std::vector<Record>& list, const std::function<bool(RowReader&, Record&)>& fill,
               bool mustHaveRows = false) {
  // Looked up first so a missing table is one line that says what follows.
  const std::string file = Resources::Find(resource);
  if (file.empty()) {
    TableFailed(std::string("ReadCSV: no text resource \"") + resource + "\"; it and the tables after it stay empty");
    return false;
  }
  std::optional<std::string> text = Resources::LoadText(resource);
  if (!text) {
    Runtime::FailLoad(std::string("ReadCSV: ") + file + ": cannot read the table");
    return false;
  }
  Csv::Table table = Csv::ReadTable(*text);
  for (const Csv::Row& row : table.rows) {
    RowReader reader(resource, file, row);
    Record r;
    if (!fill(reader, r)) return false;
    list.push_back(std::move(r));
  }
  if (table.error) {
    TableFailed(std::string("ReadCSV: ") + resource + " " + table.error->message + " (" + file + ")");
    return false;
  }
  // A table of only a header reads as an empty list, and the tables after
  // it are read; the game cannot be played without levels, though.
  if (mustHaveRows && list.empty())
    TableFailed(std::string("ReadCSV: ") + resource + " has no rows (" + file + "); the game needs at least one");
  return true;
}

}  // namespace

void ReadCSV::Awake() {
  singleton.TakeOver(this);
  ReadTables();
}

// The ranges the game can show and play: prices the gold counter holds,
// multipliers the win reward can pay, names that fit a ranking row, target
// layouts a scene can have, balls and score markers the HUD can line up.
bool ReadCSV::ReadTables() {
  return ReadTable<GunConfig>("GunConfig", gunConfigs,
                              [](RowReader& r, GunConfig& g) {
                                return r.Int(0, g.commodity, 0, kMaxPrice) && r.Float(1, g.Skin, 0.0f, kMaxSkin);
                              }) &&
         ReadTable<NameConfig>("NameConfig", nameList,
                               [](RowReader& r, NameConfig& n) { return r.Text(0, n.name, kMaxNameCharacters); }) &&
         ReadTable<LevelConfig>(
             "LevelConfig", levelList,
             [](RowReader& r, LevelConfig& l) {
               return r.SceneName(0, l.gameName) && r.Int(1, l.childLevel, 1, kMaxChildLevel) &&
                      r.Int(2, l.ballCount, 1, kMaxBallCount) && r.Int(3, l.targetScore, 1, kMaxTargetScore);
             },
             /*mustHaveRows=*/true) &&
         ReadTable<ZhouConfig>("ContinentConfig", zhouList,
                               [](RowReader& r, ZhouConfig& z) { return r.Int(0, z.level, 0, kMaxContinentLevel); });
}

std::string ReadCSV::ReadTextAsset(const std::string& filePath) { return Resources::LoadText(filePath).value_or(""); }

}  // namespace Arena
