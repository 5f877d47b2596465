#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"

using Arena::Settings;

namespace {

// Collects the warning and error lines the engine log writes to the trace.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    Arena::Trace::SetSink([this](const nlohmann::json& j) {
      if (j.value("kind", "") == "log" && j.contains("level")) lines.push_back(j.value("text", ""));
    });
  }
  ~LogLines() { Arena::Trace::SetSink(nullptr); }
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings::Unload(); }
  void TearDown() override { Settings::Unload(); }
};

TEST_F(SettingsTest, ShippedFileLoadsCleanlyWithDemoValues) {
  LogLines log;
  auto r = Settings::Load(Settings::DefaultPath());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  EXPECT_EQ(Settings::GetString("app.product_name"), "Arena");
  EXPECT_EQ(Settings::GetString("promo.base_address"), "http://127.0.0.1:8765");
  EXPECT_EQ(Settings::GetString("attribution.endpoint"), "");
  EXPECT_FALSE(Settings::GetBool("android.limit_ad_tracking"));
  EXPECT_GT(Settings::GetInt("web.max_body_bytes"), 0);
  // The shipped file names every known key, so nothing silently falls back.
  for (const std::string& key : Settings::KnownKeys()) EXPECT_TRUE(Settings::Has(key)) << key << " missing from config/settings.toml";
}

TEST_F(SettingsTest, MissingKeysKeepDefaultsAndIntegersServeAsFloats) {
  ASSERT_TRUE(Settings::LoadText("[web]\nconnect_timeout = 2\n[ads.test]\nseed = 42\n", "t.toml").ok);
  EXPECT_DOUBLE_EQ(Settings::GetFloat("web.connect_timeout"), 2.0);
  EXPECT_EQ(Settings::GetInt("ads.test.seed"), 42);
  EXPECT_DOUBLE_EQ(Settings::GetFloat("web.total_timeout"), 15.0);
  EXPECT_EQ(Settings::GetString("promo.publisher_id"), "10001");
  EXPECT_EQ(Settings::GetString("no.such.key", "fallback"), "fallback");
  EXPECT_EQ(Settings::SourceName(), "t.toml");
}

TEST_F(SettingsTest, BadFilesAreRefusedWithTheKeyAndFileAndChangeNothing) {
  ASSERT_TRUE(Settings::LoadText("[app]\nversion = \"2.5\"\n", "good.toml").ok);
  struct Case {
    const char* text;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"[ads.test]\nfill_rate = \"high\"\n", {"bad.toml", "ads.test.fill_rate", "number", "string"}},
      {"[ads.test]\nfill_rate = 1.5\n", {"bad.toml", "ads.test.fill_rate", "between 0 and 1"}},
      {"[android]\nlimit_ad_tracking = 1\n", {"bad.toml", "android.limit_ad_tracking"}},
      {"[web]\nmax_body_bytes = 1.5\n", {"bad.toml", "web.max_body_bytes", "integer"}},
      {"[promo]\npublisher_id = \"12a\"\n", {"bad.toml", "promo.publisher_id", "digits"}},
      {"[promo]\nbase_address = \"file:///etc\"\n", {"bad.toml", "promo.base_address", "http"}},
      {"[app]\nversion = \n", {"bad.toml:2"}},
      // Numbers their users could not take: curl reads a 0 ms timeout as none,
      // and a wait or size beyond its clock or type overflows the conversion.
      {"[web]\ntotal_timeout = inf\n", {"bad.toml", "web.total_timeout", "3600"}},
      {"[web]\nconnect_timeout = 0.0000001\n", {"bad.toml", "web.connect_timeout", "0.001"}},
      {"[web]\nconnect_timeout = nan\n", {"bad.toml", "web.connect_timeout"}},
      {"[web]\nmax_image_side = 99999999999\n", {"bad.toml", "web.max_image_side", "65536"}},
      {"[web]\nmax_body_bytes = 9223372036854775807\n", {"bad.toml", "web.max_body_bytes"}},
      {"[attribution]\nretry_max = 6.09e20\n", {"bad.toml", "attribution.retry_max", "86400"}},
      {"[attribution]\nmax_queue = 0\n", {"bad.toml", "attribution.max_queue"}},
      {"[android]\ngaid_delay = inf\n", {"bad.toml", "android.gaid_delay"}},
      {"[ads.test]\nload_latency = -1\n", {"bad.toml", "ads.test.load_latency"}},
      {"ads = 3\n", {"bad.toml", "ads"}},
  };
  for (const Case& c : cases) {
    auto r = Settings::LoadText(c.text, "bad.toml");
    EXPECT_FALSE(r.ok) << c.text;
    for (const std::string& m : c.mentions) EXPECT_NE(r.error.find(m), std::string::npos) << r.error;
    EXPECT_EQ(Settings::GetString("app.version"), "2.5") << "a failed load changed the values: " << c.text;
  }
  auto missing = Settings::Load("/nonexistent/settings.toml");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("/nonexistent/settings.toml"), std::string::npos);
}

TEST_F(SettingsTest, UnknownKeysAreWarnedOneLineEach) {
  LogLines log;
  ASSERT_TRUE(Settings::LoadText("[app]\nversion = \"1\"\ncolour = \"red\"\n[extra]\na = 1\nb = [1, 2]\n", "u.toml").ok);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].find("'app.colour'"), std::string::npos);
  EXPECT_NE(log.lines[1].find("'extra.a'"), std::string::npos);
  EXPECT_NE(log.lines[2].find("'extra.b'"), std::string::npos);
  EXPECT_NE(log.lines[0].find("u.toml"), std::string::npos);
  EXPECT_EQ(Settings::GetString("app.version"), "1");
}

TEST_F(SettingsTest, SecretsAreListedAndNeverEchoedInErrors) {
  ASSERT_TRUE(Settings::LoadText("[ads]\nsdk_key = \"k-123-secret\"\nrewarded_unit = \"u-rv-9\"\n").ok);
  auto secrets = Settings::SecretValues();
  EXPECT_NE(std::find(secrets.begin(), secrets.end(), "k-123-secret"), secrets.end());
  EXPECT_NE(std::find(secrets.begin(), secrets.end(), "u-rv-9"), secrets.end());
  EXPECT_NE(std::find(secrets.begin(), secrets.end(), Settings::GetString("ads.banner_unit")), secrets.end());
  EXPECT_TRUE(Settings::IsSecretKey("attribution.dev_key"));
  EXPECT_FALSE(Settings::IsSecretKey("promo.base_address"));
  // A secret of the wrong type: the message names the key, not what was written.
  auto r = Settings::LoadText("[ads]\nsdk_key = 9137731\n", "s.toml");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.find("9137731"), std::string::npos) << r.error;
}

}  // namespace

// The player's own file under XDG_CONFIG_HOME comes before the shipped one; a
// relative XDG_CONFIG_HOME is ignored ($HOME/.config is looked in instead).
TEST_F(SettingsTest, DefaultPathIsThePlayersFileUnderXdgConfigElseTheShippedOne) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("arena-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir / "xdg" / "arena");
  fs::create_directories(dir / "home" / ".config" / "arena");
  std::ofstream(dir / "xdg" / "arena" / "settings.toml") << "[app]\nproduct_name = \"Mine\"\n";
  std::ofstream(dir / "home" / ".config" / "arena" / "settings.toml") << "[app]\nproduct_name = \"Home\"\n";
  const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string shipped = Arena::Assets::Path("settings.toml");
  ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;

  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(Settings::DefaultPath(), (dir / "xdg" / "arena" / "settings.toml").string());
  ASSERT_TRUE(Settings::Load(Settings::DefaultPath()));
  EXPECT_EQ(Settings::GetString("app.product_name"), "Mine");
  setenv("XDG_CONFIG_HOME", "xdg", 1);  // relative: not a base
  EXPECT_EQ(Settings::DefaultPath(), (dir / "home" / ".config" / "arena" / "settings.toml").string());
  fs::remove_all(dir / "home" / ".config");
  EXPECT_EQ(Settings::DefaultPath(), shipped);

  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
  else setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
  fs::remove_all(dir);
}
