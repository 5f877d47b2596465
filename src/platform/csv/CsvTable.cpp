/*
 * Picks the separator from the raw header line, runs Parse with the dialect's options, then splits
 * off the first row as the header and rejects repeated names.
 */
#include "platform/csv/CsvTable.h"

#include <set>

namespace Arena::Csv {

char DetectSeparator(std::string_view headerLine) {
  // The first match wins even after commas: "a,b;c" gives ';', so the fields are "a,b" and "c".
  for (char c : headerLine)
    if (c == '\t' || c == ';') return c;
  return ',';
}

namespace {

// The raw text of the first line that is neither empty nor a comment.
std::string_view HeaderLine(std::string_view t) {
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  size_t i = 0;
  while (i < t.size()) {
    size_t end = t.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = t.size();
    std::string_view line = t.substr(i, end - i);
    // Must skip the same lines as the options ReadTable passes to Parse, or the separator would
    // come from a line that is not the header.
    if (!line.empty() && line[0] != '#') return line;
    i = end;
    if (i < t.size() && t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    ++i;
  }
  return {};
}

}  // namespace

Table ReadTable(std::string_view text) {
  Table table;
  table.separator = DetectSeparator(HeaderLine(text));
  Options o;
  o.separator = table.separator;
  o.quotesSpanLines = false;
  o.skipEmptyLines = true;
  o.comment = '#';
  Result r = Parse(text, o);
  // Either the header itself is malformed, or nothing but skipped lines was found and error stays
  // empty.
  if (r.rows.empty()) {
    table.error = std::move(r.error);
    return table;
  }
  table.header = std::move(r.rows.front().fields);
  std::set<std::string> seen;
  for (const std::string& name : table.header) {
    if (!seen.insert(name).second) {
      table.error = Error{r.rows.front().line, "line " + std::to_string(r.rows.front().line) +
                                                   ": the header names \"" + name + "\" twice"};
      return table;
    }
  }
  table.rows.assign(std::make_move_iterator(r.rows.begin() + 1), std::make_move_iterator(r.rows.end()));
  table.error = std::move(r.error);
  return table;
}

}  // namespace Arena::Csv
