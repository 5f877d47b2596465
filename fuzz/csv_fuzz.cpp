// libFuzzer target for the CSV reader, the game's table dialect and the
// number fields. Besides crashes and sanitizer findings it checks that what
// the reader returns, written back with every field quoted, reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/csv/CsvNumbers.h"
#include "platform/csv/CsvReader.h"
#include "platform/csv/CsvTable.h"

using namespace Arena;

namespace {

std::string Quote(const std::string& f) {
  std::string out = "\"";
  for (char c : f) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void RoundTrip(const Csv::Result& r, const Csv::Options& o) {
  if (r.error) return;
  std::string text;
  for (const Csv::Row& row : r.rows) {
    for (size_t i = 0; i < row.fields.size(); ++i) {
      if (i) text += o.separator;
      text += Quote(row.fields[i]);
    }
    text += '\n';
  }
  Csv::Options back = o;
  back.quotesSpanLines = true;  // values read with line breaks must come back whole
  Csv::Result again = Csv::Parse(text, back);
  if (again.error || again.rows.size() != r.rows.size()) std::abort();
  for (size_t i = 0; i < r.rows.size(); ++i)
    if (again.rows[i].fields != r.rows[i].fields) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  static const char seps[] = {',', ';', '\t', '|'};
  Csv::Options o;
  o.separator = seps[flags & 3];
  o.quotesSpanLines = flags & 4;
  o.skipEmptyLines = flags & 8;
  o.comment = (flags & 16) ? '#' : '\0';
  Csv::Result r = Csv::Parse(text, o);
  RoundTrip(r, o);

  Csv::Table t = Csv::ReadTable(text);
  for (const Csv::Row& row : t.rows) {
    for (const std::string& f : row.fields) {
      if (auto v = Csv::ParseInt(f)) {
        // An integer read back from its own decimal form is the same integer.
        if (Csv::ParseInt(std::to_string(*v)) != v) std::abort();
      }
      (void)Csv::ParseFloat(f);
    }
  }
  return 0;
}
