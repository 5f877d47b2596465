/*
 * Checks how text resources are found by name, against real files in a temporary directory. Each
 * test gets a new asset root, writes its files below resources/ and reads them back through
 * Resources, while a trace sink gathers the log lines. The sink captures the fixture, so it is
 * removed before the fixture goes; then the old root returns and the directory is deleted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/trace/Trace.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot = Assets::Root();
    char tmpl[] = "/tmp/arena-res-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root + "/resources/ui");
    Assets::SetRoot(root);
    Trace::SetSink([this](const nlohmann::json& j) {
      if (j["kind"] == "log") logs.push_back(j["text"]);
    });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    Assets::SetRoot(oldRoot);
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root + "/resources/" + rel) << text; }
  std::string oldRoot, root;
  std::vector<std::string> logs;
};

TEST_F(ResourcesTest, ReadsByNameWithExtensionOrder) {
  Write("Table.csv", "a,b\n1,2\n");
  Write("Table.txt", "txt wins only without csv");
  Write("Notes.txt", "plain");
  Write("Data.json", "{}");
  Write("ui/Hints.csv", "x\n");
  EXPECT_EQ(Resources::LoadText("Table").value(), "a,b\n1,2\n");
  EXPECT_EQ(Resources::LoadText("Notes").value(), "plain");
  EXPECT_EQ(Resources::LoadText("Data").value(), "{}");
  EXPECT_EQ(Resources::LoadText("ui/Hints").value(), "x\n");
  EXPECT_TRUE(logs.empty());
}

TEST_F(ResourcesTest, DropsByteOrderMark) {
  // The hex escape ends at the n of name, which is no hex digit.
  Write("Bom.csv", "\xEF\xBB\xBFname\nA\n");
  EXPECT_EQ(Resources::LoadText("Bom").value(), "name\nA\n");
}

TEST_F(ResourcesTest, MissingOrUnsafeNamesGiveNothingAndOneLine) {
  Write("Table.csv", "a\n");
  // Several of these would reach the existing Table.csv if taken as plain paths, so the name
  // itself must be refused, not just a missing file reported.
  const char* bad[] = {"Missing", "table", "Table.csv", "../resources/Table", "/etc/passwd", "ui/../Table",
                       "a\\b", ""};
  for (const char* name : bad) {
    logs.clear();
    EXPECT_FALSE(Resources::LoadText(name).has_value()) << name;
    EXPECT_EQ(logs.size(), 1u) << name;
  }
}

}  // namespace
