/*
 * Checks the application and device values, the stored device id and the opening of web addresses.
 * The fixture gives each test a temporary data folder and unloaded settings, because both are
 * shared by the whole process. A test loads settings from text or puts files in the folder, calls
 * the static functions, and compares the answers with the trace or the file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"
#include "platform/web/SystemInfo.h"
#include "support/WebTestSupport.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fresh uuid in the name keeps one test from finding the device id another one stored.
    dir_ = fs::temp_directory_path() / ("arena-app-" + SystemInfo::NewUuid());
    Application::SetPersistentDataPath(dir_.string());
    Settings::Unload();
  }
  void TearDown() override {
    Application::SetPersistentDataPath("");
    Settings::Unload();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(ApplicationTest, OnlyWebAddressesAreOpenedAndEveryOpeningIsTraced) {
  webtest::TraceLog trace;
  // A fatal check, so the test stops before the two accepted addresses below are opened.
  ASSERT_TRUE(Runtime::Headless()) << "tests must never start a browser";
  const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "", "--help",
                           "http://a b/", "sh -c 'touch /tmp/x'"};
  for (const char* a : refused) EXPECT_FALSE(Application::OpenURL(a)) << a;
  EXPECT_TRUE(trace.Of("open_url").empty());
  EXPECT_TRUE(Application::OpenURL("http://127.0.0.1:8765/landing?campaign=1"));
  EXPECT_TRUE(Application::OpenURL("https://example.org/"));
  auto opened = trace.Of("open_url");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0]["url"], "http://127.0.0.1:8765/landing?campaign=1");
  EXPECT_EQ(opened[1]["url"], "https://example.org/");
}

TEST_F(ApplicationTest, AppAndDeviceValuesComeFromSettingsOrTheSystem) {
  ASSERT_TRUE(Settings::LoadText("[app]\nproduct_name = \"Arena & Co\"\nversion = \"2.1\"\nidentifier = \"org.x.y\"\n"
                                 "[device]\nmodel = \"Maker Model 7\"\n")
                  .ok);
  EXPECT_EQ(Application::productName(), "Arena & Co");
  EXPECT_EQ(Application::version(), "2.1");
  EXPECT_EQ(Application::identifier(), "org.x.y");
  EXPECT_EQ(SystemInfo::deviceModel(), "Maker Model 7");
  // The first text names no os and the second no model, so each must still get a value that is not
  // empty.
  EXPECT_FALSE(SystemInfo::operatingSystem().empty());
  ASSERT_TRUE(Settings::LoadText("[device]\nos = \"Android OS 13\"\n").ok);
  EXPECT_EQ(SystemInfo::operatingSystem(), "Android OS 13");
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
}

TEST_F(ApplicationTest, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
  std::string id = SystemInfo::deviceUniqueIdentifier();
  ASSERT_EQ(id.size(), 36u);
  // The text form is 8-4-4-4-12 digits, so index 14 (8+1+4+1) is the version digit, and 4 means a
  // random uuid.
  EXPECT_EQ(id[14], '4');
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  std::ifstream in(dir_ / "device_id");
  std::string stored;
  in >> stored;
  EXPECT_EQ(stored, id);
  EXPECT_NE(SystemInfo::NewUuid(), SystemInfo::NewUuid());

  // A later run finds the file; a damaged file is replaced by a fresh id.
  fs::path other = dir_ / "other";
  fs::create_directories(other);
  // The unnamed stream closes at the end of the statement, so the text is on disk before the id is
  // looked up.
  std::ofstream(other / "device_id") << "0f0e0d0c-0b0a-4908-8706-050403020100\n";
  std::ofstream(other / "broken_id") << "not an id";
  Application::SetPersistentDataPath(other.string());
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "0f0e0d0c-0b0a-4908-8706-050403020100");
  std::string fresh = SystemInfo::StoredUuid("broken_id");
  EXPECT_EQ(fresh.size(), 36u);
  std::ifstream again(other / "broken_id");
  std::string rewritten;
  again >> rewritten;
  EXPECT_EQ(rewritten, fresh);
}

}  // namespace
