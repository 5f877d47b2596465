/*
 * Exercises the CSV code in layers: the general parser with its options, the table reader with its
 * fixed dialect and header, and the number parsers applied to single fields. Most tests walk a
 * table of inputs and expected results, and put the case name or text in the failure message so
 * that one loop can serve them all. Expected failures sit in the same tables as the successes, as
 * an error line, a flag or an empty optional.
 */
#include <gtest/gtest.h>

#include <locale>

#include "platform/csv/CsvNumbers.h"
#include "platform/csv/CsvReader.h"
#include "platform/csv/CsvTable.h"

using namespace Arena;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Drops the line numbers so that parsed rows compare directly with nested lists of strings.
Rows Fields(const std::vector<Csv::Row>& rows) {
  Rows out;
  for (auto& r : rows) out.push_back(r.fields);
  return out;
}

struct GenericCase {
  const char* name;
  std::string text;
  Csv::Options options;
  Rows rows;
  int errorLine;  // 0: no error
};

// A quote opens a quoted field only as its first character: a"b stays plain text, and so does a
// field with a space before the quote.
TEST(CsvReader, Cases) {
  // Each of these sets changes one option from the defaults.
  Csv::Options semi;
  semi.separator = ';';
  Csv::Options keepEmpty;
  keepEmpty.skipEmptyLines = false;
  Csv::Options oneLine;
  oneLine.quotesSpanLines = false;
  Csv::Options hash;
  hash.comment = '#';
  // The byte order mark is a literal of its own because a hex escape takes every hex digit that
  // follows, and the "a" of the data would be read as part of it.
  const GenericCase cases[] = {
      {"plain", "a,b\n1,2\n", {}, {{"a", "b"}, {"1", "2"}}, 0},
      {"no final newline", "a,b\n1,2", {}, {{"a", "b"}, {"1", "2"}}, 0},
      {"crlf", "a,b\r\n1,2\r\n", {}, {{"a", "b"}, {"1", "2"}}, 0},
      {"cr only", "a,b\r1,2\r", {}, {{"a", "b"}, {"1", "2"}}, 0},
      {"bom", "\xEF\xBB\xBF" "a,b\n", {}, {{"a", "b"}}, 0},
      {"no trimming", " a , b \n", {}, {{" a ", " b "}}, 0},
      {"empty fields", ",a,,\n", {}, {{"", "a", "", ""}}, 0},
      {"quoted separator", "\"a,b\",c\n", {}, {{"a,b", "c"}}, 0},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {}, {{"say \"hi\"", "x"}}, 0},
      {"empty quoted", "\"\",\"\"\"\"\n", {}, {{"", "\""}}, 0},
      {"quote inside plain field", "a\"b,c\"\n", {}, {{"a\"b", "c\""}}, 0},
      {"space before quote is plain", " \"a\",b\n", {}, {{" \"a\"", "b"}}, 0},
      {"single quote and backslash", "'a',b\\,c\n", {}, {{"'a'", "b\\", "c"}}, 0},
      {"quoted line break", "\"a\nb\",c\n", {}, {{"a\nb", "c"}}, 0},
      {"quoted crlf kept", "\"a\r\nb\"\n", {}, {{"a\r\nb"}}, 0},
      {"semicolon", "a;b,c\n", semi, {{"a", "b,c"}}, 0},
      {"empty lines skipped", "\n\na\n\r\n\nb\n", {}, {{"a"}, {"b"}}, 0},
      {"empty lines kept", "a\n\nb\n", keepEmpty, {{"a"}, {""}, {"b"}}, 0},
      {"comment off by default", "#x\n", {}, {{"#x"}}, 0},
      {"comment", "#x,y\na\n # no\n", hash, {{"a"}, {" # no"}}, 0},
      {"unclosed quote at end", "a\n\"b,c\n", {}, {{"a"}}, 2},
      {"quote not closed on its line", "a\n\"b\nc\"\n", oneLine, {{"a"}}, 2},
      {"text after closing quote", "a\n\"b\"c,d\n", {}, {{"a"}}, 2},
      {"empty text", "", {}, {}, 0},
  };
  for (const auto& c : cases) {
    Csv::Result r = Csv::Parse(c.text, c.options);
    EXPECT_EQ(Fields(r.rows), c.rows) << c.name;
    EXPECT_EQ(r.error ? r.error->line : 0, c.errorLine) << c.name << (r.error ? ": " + r.error->message : "");
  }
}

TEST(CsvReader, RowsKnowTheirLines) {
  Csv::Result r = Csv::Parse("a\n\n\"b\nc\"\nd\n");
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].line, 1);
  EXPECT_EQ(r.rows[1].line, 3);
  EXPECT_EQ(r.rows[2].line, 5);
}

struct TableCase {
  const char* name;
  std::string text;
  std::vector<std::string> header;
  Rows rows;
  bool error;
};

// The header line alone picks the separator for the whole text, so after "a;b" the field "1,5"
// stays in one piece. Rows may be shorter or longer than the header.
TEST(CsvTable, GameDialectCases) {
  const TableCase cases[] = {
      {"header only", "commodity,Skin\n", {"commodity", "Skin"}, {}, false},
      {"header only, no newline", "name", {"name"}, {}, false},
      {"nothing at all", "", {}, {}, false},
      {"only comments", "# a\n#b\n\n", {}, {}, false},
      {"data rows", "a,b\n1,2\n3,4\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, false},
      {"semicolon header wins over later commas", "a;b\n1,5;2\n", {"a", "b"}, {{"1,5", "2"}}, false},
      {"first of tab or semicolon", "a\tb;c\n1\t2;3\n", {"a", "b;c"}, {{"1", "2;3"}}, false},
      {"semicolon before tab", "a;b\tc\n1;2\t3\n", {"a", "b\tc"}, {{"1", "2\t3"}}, false},
      // The separator scan reads the raw header line, quotes and all: the quoted
      // "a;b" then ends before ",c", which is a malformed header.
      {"separator looked for even inside quotes", "\"a;b\",c\n1;2\n", {}, {}, true},
      {"comment and blank between rows", "a\n1\n#skip,me\n\n2\n", {"a"}, {{"1"}, {"2"}}, false},
      {"comments before the header", "#c\n\nx,y\n1,2\n", {"x", "y"}, {{"1", "2"}}, false},
      {"space then hash is data", "a\n #1\n", {"a"}, {{" #1"}}, false},
      {"no trimming", "a,b\n 5 , x\n", {"a", "b"}, {{" 5 ", " x"}}, false},
      {"fewer and more fields", "a,b\n1\n1,2,3\n", {"a", "b"}, {{"1"}, {"1", "2", "3"}}, false},
      {"quoted", "a,b\n\"x,\"\"y\"\"\",'z'\n", {"a", "b"}, {{"x,\"y\"", "'z'"}}, false},
      {"crlf and bom", "\xEF\xBB\xBF" "a,b\r\n1,2\r\n", {"a", "b"}, {{"1", "2"}}, false},
      {"cr only", "a,b\r1,2\r", {"a", "b"}, {{"1", "2"}}, false},
      {"equal header names", "a,b,a\n1,2,3\n", {"a", "b", "a"}, {}, true},
      {"equal empty header names", "a,,\n1\n", {"a", "", ""}, {}, true},
      {"header names differ by case", "a,A\n1,2\n", {"a", "A"}, {{"1", "2"}}, false},
      {"quote may not span lines", "a\n1\n\"2\n3\"\n", {"a"}, {{"1"}}, true},
  };
  for (const auto& c : cases) {
    Csv::Table t = Csv::ReadTable(c.text);
    // Header and rows are checked for failing texts as well: repeated names keep the header but
    // give no rows, while a bad quote further down keeps the rows read before it.
    EXPECT_EQ(t.header, c.header) << c.name;
    EXPECT_EQ(Fields(t.rows), c.rows) << c.name;
    EXPECT_EQ(t.error.has_value(), c.error) << c.name << (t.error ? ": " + t.error->message : "");
  }
}

// A comma is used only if the line has neither tab nor semicolon; of those two the earlier wins.
// So "a,b;c" gives the semicolon although a comma comes first.
TEST(CsvTable, SeparatorDetection) {
  EXPECT_EQ(Csv::DetectSeparator("a,b,c"), ',');
  EXPECT_EQ(Csv::DetectSeparator("a,b;c"), ';');
  EXPECT_EQ(Csv::DetectSeparator("a,b\tc;d"), '\t');
  EXPECT_EQ(Csv::DetectSeparator(""), ',');
}

// Blanks around the number and one leading sign are accepted, but the rest must be digits to the
// end: "5 6", "5.0" and "- 5" give no value.
TEST(CsvNumbers, Integers) {
  struct C {
    const char* text;
    std::optional<int> value;
  };
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal
  // before the minus applies.
  const C cases[] = {
      {"5", 5}, {" 5", 5}, {"5 ", 5}, {"\t 5 \r", 5}, {"+5", 5}, {"-5", -5}, {"007", 7}, {"-0", 0},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt}, {"", std::nullopt},
      {" ", std::nullopt}, {"+", std::nullopt}, {"5 6", std::nullopt}, {"+-5", std::nullopt},
      {"- 5", std::nullopt}, {"5.0", std::nullopt}, {"1,000", std::nullopt}, {"0x10", std::nullopt},
      {"abc", std::nullopt}, {"5a", std::nullopt}, {"\"5\"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Csv::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// A locale with a decimal comma and dot groups, made here so the test does not
// depend on which system locales are installed.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds a character of value 3, not the digit "3": groups are three digits long.
  std::string do_grouping() const override { return "\3"; }
};

// Group signs after a digit are dropped without checking group sizes, so "1,5" reads as 15, but
// ",5" has no digit before the comma and fails. Too small and too large differ: "1e-60" becomes 0,
// while "1e39" exceeds the float range and gives no value.
TEST(CsvNumbers, FloatsInTheClassicLocale) {
  struct C {
    const char* text;
    std::optional<float> value;
  };
  const C cases[] = {
      {"1", 1.0f}, {"1.5", 1.5f}, {" 1.5 ", 1.5f}, {"-1.5", -1.5f}, {"+2", 2.0f}, {".5", 0.5f},
      {"5.", 5.0f}, {"1e3", 1000.0f}, {"1.5E-2", 0.015f}, {"2e+1", 20.0f}, {"1,000.25", 1000.25f},
      {"0.1", 0.1f}, {"1e-60", 0.0f}, {"", std::nullopt}, {".", std::nullopt}, {"e3", std::nullopt},
      {"1e", std::nullopt}, {"1e+", std::nullopt}, {"1.5.2", std::nullopt}, {"abc", std::nullopt},
      {"1,5", 15.0f}, {",5", std::nullopt}, {"1e39", std::nullopt}, {"NaN", std::nullopt},
      {"Infinity", std::nullopt}, {"inf", std::nullopt}, {"1 5", std::nullopt}, {"0x1p3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Csv::ParseFloat(c.text, std::locale::classic()), c.value) << c.text;
}

TEST(CsvNumbers, FloatsFollowTheLocale) {
  // The locale takes ownership of the facet and deletes it, so there is no matching delete here.
  std::locale de(std::locale::classic(), new CommaDecimal);
  EXPECT_EQ(Csv::ParseFloat("1,5", de), 1.5f);
  EXPECT_EQ(Csv::ParseFloat("1.000,25", de), 1000.25f);
  // The exponent applies after the decimal comma is read: -0.5 times 10 is -5.
  EXPECT_EQ(Csv::ParseFloat("-0,5e1", de), -5.0f);
  EXPECT_EQ(Csv::ParseFloat("1.5", de), 15.0f);  // the dot groups here
  EXPECT_EQ(Csv::ParseFloat("1,5,0", de), std::nullopt);
  // The default is the global locale.
  std::locale old = std::locale::global(de);
  EXPECT_EQ(Csv::ParseFloat("2,5"), 2.5f);
  // The global locale is shared by the whole process, so it must be put back or later tests would
  // read numbers with a decimal comma. The check above is an EXPECT, which lets this line run even
  // when it fails.
  std::locale::global(old);
  // Shows that the default is looked up at each call: a locale remembered from the call above
  // would give 25.
  EXPECT_EQ(Csv::ParseFloat("2.5"), 2.5f);
}

}  // namespace
