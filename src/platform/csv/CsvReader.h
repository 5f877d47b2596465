#pragma once
// The generic CSV reader: rows of text fields from one text.
//
//   auto r = Csv::Parse(text, {.separator = ';'});
//   if (r.error) Debug::LogError(r.error->message);
//   for (const Csv::Row& row : r.rows) ... row.fields[0] ...
//
// Fields are never trimmed. A field that starts with a double quote runs to
// the matching closing quote, a doubled quote inside stands for one; a quote
// anywhere else is an ordinary character. Lines end with LF, CRLF or CR; a
// leading UTF-8 byte order mark is dropped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Arena::Csv {

struct Options {
  /// Field separator (',', ';', '\t', ...). Must not be '"', '\r' or '\n'.
  char separator = ',';
  /// A quoted field may hold line breaks (RFC 4180). When false, a line end
  /// inside quotes is an error.
  bool quotesSpanLines = true;
  /// Lines with nothing on them are skipped (else: a row of one empty field).
  bool skipEmptyLines = true;
  /// Lines whose first character is this are skipped ('\0': none).
  char comment = '\0';
};

/// One record, with the 1-based line it starts on.
struct Row {
  std::vector<std::string> fields;
  int line = 0;
};

/// Why reading stopped, and where (1-based line).
struct Error {
  int line = 0;
  std::string message;
};

struct Result {
  /// Every row before the first error, in text order.
  std::vector<Row> rows;
  /// The first error; reading stopped there.
  std::optional<Error> error;
};

/// Reads every row of text. Stops at the first malformed row (an unclosed
/// quote, or text after a closing quote other than a separator or line end).
Result Parse(std::string_view text, const Options& options = {});

}  // namespace Arena::Csv
