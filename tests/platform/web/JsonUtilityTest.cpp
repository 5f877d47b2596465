/*
 * Checks that reading JSON into a struct changes only what the text gives, and that a failed read
 * changes nothing. Each struct passes its keys and members to a visitor through JsonMembers, and
 * the defaulted comparison lets a test check a whole record at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/JsonUtility.h"

using Arena::JsonUtility::FromJson;

namespace {

struct Size {
  // The defaults differ from zero and from each other, so a member left alone can be told from one
  // that was cleared.
  int w = 1;
  int h = 2;
  template <class F>
  void JsonMembers(F& f) {
    f("w", w);
    f("h", h);
  }
  bool operator==(const Size&) const = default;
};

struct Record {
  std::string name = "default";
  int count = 7;
  float scale = 0.5f;
  bool on = true;
  std::vector<std::string> links;
  Size size;
  template <class F>
  void JsonMembers(F& f) {
    f("name", name);
    f("count", count);
    f("scale", scale);
    f("on", on);
    f("links", links);
    f("size", size);
  }
  bool operator==(const Record&) const = default;
};

TEST(JsonUtility, FillsListedMembersAndKeepsTheRest) {
  Record r;
  // Here "size" gives only w, so h stays 2; "extra" matches no member and is skipped; null leaves
  // "on" true; the absent count stays 7.
  ASSERT_TRUE(FromJson(R"({"name":"tile","links":["a","b"],"size":{"w":512},"extra":[1,{"x":2}],"on":null})", r));
  EXPECT_EQ(r.name, "tile");
  EXPECT_EQ(r.links, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.size.w, 512);
  EXPECT_EQ(r.size.h, 2);
  EXPECT_EQ(r.count, 7);
  EXPECT_TRUE(r.on);
  Record numbers;
  // A whole number is accepted for a float, while 1.5 for an int is refused in the next test.
  ASSERT_TRUE(FromJson(R"({"count":-3,"scale":2})", numbers));
  EXPECT_EQ(numbers.count, -3);
  EXPECT_FLOAT_EQ(numbers.scale, 2.0f);
}

TEST(JsonUtility, BadTextOrWrongTypesFailAndLeaveTheRecordUntouched) {
  const char* cases[] = {
      "",
      "{",
      R"({"name":"cut)",
      "[1,2]",
      "\"text\"",
      "null",
      R"({"name":5})",
      R"({"count":"7"})",
      R"({"count":1.5})",
      R"({"count":99999999999})",
      // Beyond a float's range: read as infinity it could never be written back.
      R"({"scale":1e39})",
      R"({"scale":-4e38})",
      R"({"scale":1e400})",
      R"({"on":1})",
      R"({"links":"a"})",
      R"({"links":["a",3]})",
      R"({"size":[1]})",
      R"({"size":{"w":"wide"}})",
      R"({"name":"ok","scale":"big"})",
  };
  for (const char* text : cases) {
    Record r;
    // Differs from the default name, so a reset to defaults would be noticed too.
    r.name = "kept";
    const Record before = r;
    std::string error;
    EXPECT_FALSE(FromJson(text, r, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(r, before) << text;
  }
  std::string error;
  Record r;
  FromJson(R"({"links":["a",3]})", r, &error);
  // Indexes count from zero: the 3 is the second element, links[1].
  EXPECT_NE(error.find("links[1]"), std::string::npos) << error;
}

}  // namespace
