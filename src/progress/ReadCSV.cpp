#include "progress/ReadCSV.h"

#include <functional>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/csv/CsvNumbers.h"
#include "platform/csv/CsvTable.h"
#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ReadCSV)

namespace {

// One data row handed to a table's filler; the filler reads columns by
// position and reports the first that is missing or does not parse.
class RowReader {
 public:
  RowReader(const char* table, const Csv::Row& row) : table_(table), row_(row) {}

  bool Text(size_t col, std::string& out) {
    if (!Has(col)) return false;
    out = row_.fields[col];
    return true;
  }
  bool Int(size_t col, int& out) {
    if (!Has(col)) return false;
    auto v = Csv::ParseInt(row_.fields[col]);
    if (!v) return Fail(col, "an integer");
    out = *v;
    return true;
  }
  bool Float(size_t col, float& out) {
    if (!Has(col)) return false;
    // The device's number format: the process's global locale.
    auto v = Csv::ParseFloat(row_.fields[col]);
    if (!v) return Fail(col, "a number");
    out = *v;
    return true;
  }

 private:
  bool Has(size_t col) {
    if (col < row_.fields.size()) return true;
    Debug::LogError(Where() + ": the row has " + std::to_string(row_.fields.size()) + " column(s), column " +
                    std::to_string(col) + " is needed");
    return false;
  }
  bool Fail(size_t col, const char* what) {
    Debug::LogError(Where() + ": column " + std::to_string(col) + " \"" + row_.fields[col] + "\" is not " + what);
    return false;
  }
  std::string Where() const { return std::string("ReadCSV: ") + table_ + " line " + std::to_string(row_.line); }

  const char* table_;
  const Csv::Row& row_;
};

// Reads one resource into list; false at the first failure (rows before it stay).
template <class Record>
bool ReadTable(const char* resource, std::vector<Record>& list,
               const std::function<bool(RowReader&, Record&)>& fill) {
  // Looked up first so a missing table is one line that says what follows.
  if (Resources::Find(resource).empty()) {
    Debug::LogError(std::string("ReadCSV: no text resource \"") + resource +
                    "\"; it and the tables after it stay empty");
    return false;
  }
  std::optional<std::string> text = Resources::LoadText(resource);
  if (!text) return false;
  Csv::Table table = Csv::ReadTable(*text);
  for (const Csv::Row& row : table.rows) {
    RowReader reader(resource, row);
    Record r;
    if (!fill(reader, r)) return false;
    list.push_back(std::move(r));
  }
  if (table.error) {
    Debug::LogError(std::string("ReadCSV: ") + resource + " " + table.error->message);
    return false;
  }
  return true;
}

}  // namespace

void ReadCSV::Awake() {
  singleton.TakeOver(this);
  ReadTables();
}

bool ReadCSV::ReadTables() {
  return ReadTable<GunConfig>("GunConfig", gunConfigs,
                              [](RowReader& r, GunConfig& g) { return r.Int(0, g.commodity) && r.Float(1, g.Skin); }) &&
         ReadTable<NameConfig>("NameConfig", nameList, [](RowReader& r, NameConfig& n) { return r.Text(0, n.name); }) &&
         ReadTable<LevelConfig>("LevelConfig", levelList,
                                [](RowReader& r, LevelConfig& l) {
                                  return r.Text(0, l.gameName) && r.Int(1, l.childLevel) && r.Int(2, l.ballCount) &&
                                         r.Int(3, l.targetScore);
                                }) &&
         ReadTable<ZhouConfig>("ContinentConfig", zhouList, [](RowReader& r, ZhouConfig& z) { return r.Int(0, z.level); });
}

std::string ReadCSV::ReadTextAsset(const std::string& filePath) { return Resources::LoadText(filePath).value_or(""); }

}  // namespace Arena
