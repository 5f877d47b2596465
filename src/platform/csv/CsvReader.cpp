#include "platform/core/Assert.h"
#include "platform/csv/CsvReader.h"


namespace Arena::Csv {

namespace {

bool LineEnd(char c) { return c == '\n' || c == '\r'; }

// Moves i past one line end (LF, CRLF or CR) at i.
void SkipLineEnd(std::string_view t, size_t& i) {
  if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
  ++i;
}

}  // namespace

Result Parse(std::string_view text, const Options& o) {
  ARENA_ASSERT(o.separator != '"' && !LineEnd(o.separator), "Csv::Parse: the separator cannot be a quote or a line end");
  Result out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  size_t i = 0;
  int line = 1;
  const size_t n = text.size();
  while (i < n) {
    // At the start of a line: skip it whole when it is empty or a comment.
    if (LineEnd(text[i]) && o.skipEmptyLines) {
      SkipLineEnd(text, i);
      ++line;
      continue;
    }
    if (o.comment != '\0' && text[i] == o.comment) {
      while (i < n && !LineEnd(text[i])) ++i;
      if (i < n) SkipLineEnd(text, i);
      ++line;
      continue;
    }

    Row row;
    row.line = line;
    std::string field;
    for (;;) {
      field.clear();
      if (i < n && text[i] == '"') {
        // Quoted field: up to the quote that is not doubled.
        const int openLine = line;
        ++i;
        bool closed = false;
        while (i < n) {
          char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (LineEnd(c)) {
            if (!o.quotesSpanLines) break;
            // The line break is part of the value, as written (CRLF stays CRLF).
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') field += text[i++];
            ++line;
          }
          field += text[i];
          ++i;
        }
        if (!closed) {
          out.error = Error{openLine, "line " + std::to_string(openLine) + ": quoted value is not closed" +
                                          (o.quotesSpanLines ? "" : " on its line")};
          return out;
        }
        if (i < n && text[i] != o.separator && !LineEnd(text[i])) {
          out.error = Error{line, "line " + std::to_string(line) + ": unexpected character after a closing quote"};
          return out;
        }
      } else {
        size_t start = i;
        while (i < n && text[i] != o.separator && !LineEnd(text[i])) ++i;
        field.assign(text.substr(start, i - start));
      }
      row.fields.push_back(field);
      if (i < n && text[i] == o.separator) {
        ++i;
        continue;  // a separator at the line's end leaves one empty field after it
      }
      break;
    }
    out.rows.push_back(std::move(row));
    if (i < n) {
      SkipLineEnd(text, i);
      ++line;
    }
  }
  return out;
}

}  // namespace Arena::Csv
