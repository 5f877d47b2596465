#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/android/AndroidJava.h"
#include "platform/core/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"
#include "platform/web/SystemInfo.h"
#include "support/WebTestSupport.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

class AndroidJavaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new folder name for each test keeps an id stored by one test from being found by another.
    dir_ = fs::temp_directory_path() / ("arena-android-" + SystemInfo::NewUuid());
    Application::SetPersistentDataPath(dir_.string());
    Settings::Unload();
    Engine::Get().Reset();
    AndroidBridge::Reset();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Settings::Unload();
    Application::SetPersistentDataPath("");
    fs::remove_all(dir_);
  }
  // Asking and reading are two steps: getGaid starts the request and the GAID field holds the
  // answer. With a delay configured, the field is still empty when this returns.
  static std::string AskAndRead() {
    AndroidJavaClass player(AndroidBridge::kPlayerClass);
    auto activity = player.GetStatic<AndroidJavaObject>("currentActivity");
    EXPECT_FALSE(activity.isNull());
    AndroidJavaClass ids(AndroidBridge::kAdvertisingIdClass);
    ids.CallStatic("getGaid", activity);
    return ids.GetStatic<std::string>("GAID");
  }
  fs::path dir_;
};

TEST_F(AndroidJavaTest, TheBridgeAnswersWithAStableGeneratedId) {
  AndroidJavaClass ids(AndroidBridge::kAdvertisingIdClass);
  EXPECT_EQ(ids.GetStatic<std::string>("GAID"), "") << "empty before anyone asked";
  std::string id = AskAndRead();
  // The text form of a UUID has 36 characters: 32 hex digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_NE(id, AndroidBridge::kZeroId);
  EXPECT_EQ(ids.CallStatic<std::string>("getGaid"), id);
  Engine::Get().Reset();
  EXPECT_EQ(ids.GetStatic<std::string>("GAID"), "") << "a reset forgets the answer";
  EXPECT_EQ(AskAndRead(), id) << "the same id on every request in one data folder";
}

TEST_F(AndroidJavaTest, SettingsChooseTheIdAndLimitAdTrackingZeroesIt) {
  ASSERT_TRUE(Settings::LoadText("[android]\ngaid = \"38400000-8cf0-11bd-b23e-10b96e40000d\"\n").ok);
  EXPECT_EQ(AskAndRead(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  // The id is configured again alongside the limit, which shows that the limit wins over an
  // explicit id.
  ASSERT_TRUE(Settings::LoadText("[android]\ngaid = \"38400000-8cf0-11bd-b23e-10b96e40000d\"\nlimit_ad_tracking = true\n").ok);
  EXPECT_EQ(AskAndRead(), AndroidBridge::kZeroId);
}

TEST_F(AndroidJavaTest, ADelayedBridgeIsEmptyUntilItsAnswerArrives) {
  ASSERT_TRUE(Settings::LoadText("[android]\ngaid = \"g-1\"\ngaid_delay = 0.5\n").ok);
  EXPECT_EQ(AskAndRead(), "");
  // The 0.5 s delay equals 30 frames of 1/60 s. After 29 frames, about 0.483 s, the field must
  // still be empty, and the next frame delivers the answer.
  for (int i = 0; i < 29; ++i) Engine::Get().Frame(1.0 / 60.0);
  AndroidJavaClass ids(AndroidBridge::kAdvertisingIdClass);
  EXPECT_EQ(ids.GetStatic<std::string>("GAID"), "");
  Engine::Get().Frame(1.0 / 60.0);
  EXPECT_EQ(ids.GetStatic<std::string>("GAID"), "g-1");
}

TEST_F(AndroidJavaTest, UnknownMembersAndWrongTypesLogAndGiveEmptyValues) {
  webtest::TraceLog trace;
  AndroidJavaClass none("org.nowhere.Missing");
  EXPECT_EQ(none.GetStatic<std::string>("GAID"), "");
  AndroidJavaClass ids(AndroidBridge::kAdvertisingIdClass);
  EXPECT_EQ(ids.CallStatic<int>("noSuchMethod"), 0);
  EXPECT_EQ(ids.GetStatic<int>("GAID"), 0);
  // One line for each of the three misuses above: the missing class, the missing method and the
  // string field read as an int.
  EXPECT_EQ(trace.Of("log").size(), 3u);

  JavaClassDefinition custom;
  // The arguments arrive as a list of variants. Both at() and std::get throw when an argument is
  // missing or is not an int, so the call has to pass exactly the types read here.
  custom.staticMethods["add"] = [](const std::vector<JavaValue>& a) -> JavaValue {
    return std::get<int>(a.at(0)) + std::get<int>(a.at(1));
  };
  AndroidBridge::RegisterClass("org.test.Math", custom);
  AndroidJavaClass math("org.test.Math");
  EXPECT_EQ(math.CallStatic<int>("add", 2, 3), 5);
  // The definition declares no such field; setting it is enough to create it.
  math.SetStatic("NAME", "calc");
  EXPECT_EQ(math.GetStatic<std::string>("NAME"), "calc");
}

}  // namespace
