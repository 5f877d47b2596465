#pragma once
// The game's table dialect, on top of the generic reader:
//
// - lines end with LF, CRLF or CR; a leading UTF-8 byte order mark is dropped;
// - a line that is empty or starts with '#' is skipped wherever it stands
//   (" #" is data: nothing is trimmed);
// - the first line not skipped is the header; its names must be distinct;
// - the separator is the first tab or semicolon of the raw header line,
//   scanning from its start, else a comma;
// - "quoted" values lose their quotes, "" inside is one quote, a quoted value
//   cannot span lines; single quotes and backslashes are ordinary;
// - values are not trimmed; rows may have fewer or more fields than the header.
//
// Numbers in fields are read with ParseInt / ParseFloat (CsvNumbers.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv/CsvReader.h"

namespace Arena::Csv {

struct Table {
  /// The header's names ("" when the text has no header line at all).
  std::vector<std::string> header;
  /// The data rows (the header excluded), up to the first error.
  std::vector<Row> rows;
  /// The separator chosen from the header.
  char separator = ',';
  /// The first error: equal header names (then rows is empty) or a malformed row.
  std::optional<Error> error;
};

/// The separator the dialect takes for this header line.
char DetectSeparator(std::string_view headerLine);

/// Reads text in the game's dialect.
Table ReadTable(std::string_view text);

}  // namespace Arena::Csv
