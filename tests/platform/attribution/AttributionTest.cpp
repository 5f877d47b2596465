/*
 * Runs Attribution against a throwaway data folder and, where delivery matters, against a
 * PromoServerProcess whose request log shows what was posted. An event travels two routes that are
 * checked separately: the line written to the events file and the trace, and the queued post that
 * moves forward while Engine frames run. Settings, Engine and the persistent data path are shared
 * by the whole process, so the fixture resets them before and after each test. A test that expects
 * posts loads its endpoint before it sends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/attribution/Attribution.h"
#include "platform/core/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"
#include "platform/web/SystemInfo.h"
#include "support/PromoServerProcess.h"
#include "support/WebTestSupport.h"

using namespace Arena;
using webtest::RunFramesUntil;
namespace fs = std::filesystem;

namespace {

class AttributionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The UUID gives each test its own folder, so events left by another test or run cannot change
    // the counts from FileLines.
    dir_ = fs::temp_directory_path() / ("arena-attr-" + SystemInfo::NewUuid());
    Application::SetPersistentDataPath(dir_.string());
    Settings::Unload();
    Engine::Get().Reset();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Settings::Unload();
    Application::SetPersistentDataPath("");
    fs::remove_all(dir_);
  }
  // The small default retryBase lets retry tests finish quickly, while a large one holds a failed
  // post in the queue. A failed ASSERT here returns from this helper only, so the calling test
  // carries on.
  void UseEndpoint(const std::string& url, double retryBase = 0.05) {
    ASSERT_TRUE(Settings::LoadText("[attribution]\nendpoint = \"" + url + "\"\nretry_base = " + std::to_string(retryBase) +
                                   "\ndev_key = \"dk-5521-secret\"\n")
                    .ok);
  }
  std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(Attribution::EventsFilePath());
    // parse throws on a malformed line, so a partly written event fails the test instead of being
    // skipped.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  fs::path dir_;
};

TEST_F(AttributionTest, EventsGoToTheFileAndTheTraceInOrder) {
  webtest::TraceLog trace;
  Attribution::SendEvent("LevelStart", {{"LevelStart", "开始关卡"}});
  Attribution::SendEvent("PassLevel7", {{"PassLevel7", "通过第7关"}});
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "LevelStart");
  EXPECT_EQ(lines[0]["values"]["LevelStart"], "开始关卡");
  EXPECT_EQ(lines[1]["name"], "PassLevel7");
  EXPECT_GT(lines[1]["time"].get<double>(), 1.6e9);
  auto events = trace.Of("event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["name"], "PassLevel7");
  EXPECT_EQ(events[1]["values"], (nlohmann::json{{"PassLevel7", "通过第7关"}}));
  EXPECT_EQ(Attribution::pendingPosts(), 0u) << "no endpoint, nothing to post";
}

TEST_F(AttributionTest, EventsArePostedInOrderWithTheKeyOnlyInAHeader) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  UseEndpoint(server.base() + "/events");
  Attribution::SendEvent("LevelStart", {{"LevelStart", "开始关卡"}});
  Attribution::SendEvent("LevelWin", {{"LevelWin", "关卡胜利"}});
  // No frame has run since the two calls, so both posts are still queued.
  EXPECT_EQ(Attribution::pendingPosts(), 2u);
  ASSERT_TRUE(RunFramesUntil([] { return Attribution::deliveredPosts() == 2; }));
  auto posts = server.Requests();
  ASSERT_EQ(posts.size(), 2u);
  // rfind with position 0 matches only at the start, which makes this a prefix check on method,
  // path and first body field.
  EXPECT_EQ(posts[0].rfind("POST /events {\"app_id\"", 0), 0u) << posts[0];
  EXPECT_NE(posts[0].find("\"event\":\"LevelStart\""), std::string::npos);
  EXPECT_NE(posts[1].find("\"event\":\"LevelWin\""), std::string::npos);
  EXPECT_EQ(posts[0].find("dk-5521-secret"), std::string::npos);
  EXPECT_EQ(Attribution::pendingPosts(), 0u);
}

TEST_F(AttributionTest, FailedPostsAreRetriedWithBackoffWhileFramesRun) {
  PromoServerProcess server({"--fail-events", "2"});
  ASSERT_TRUE(server.running());
  UseEndpoint(server.base() + "/events");
  Attribution::SendEvent("ShowRV", {{"ShowRV", "展示RV"}});
  const long long frameBefore = Engine::Get().frame();
  ASSERT_TRUE(RunFramesUntil([] { return Attribution::deliveredPosts() == 1; }));
  EXPECT_EQ(server.Count("POST /events"), 3) << "two 503 answers, then delivered";
  // Three requests spread over more than three frames show that a retry waits instead of going out
  // on the next frame.
  EXPECT_GT(Engine::Get().frame() - frameBefore, 3);
  // Nothing more is sent once delivered.
  for (int i = 0; i < 30; ++i) Engine::Get().Frame(1.0 / 60.0);
  EXPECT_EQ(server.Count("POST /events"), 3);
}

TEST_F(AttributionTest, ARefusedEventIsDroppedAndAnUnreachableOneWaitsItsTurn) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  UseEndpoint(server.base() + "/no_such_endpoint");
  Attribution::SendEvent("ShowInter", {{"ShowInter", "展示插页"}});
  // Waits on the pending count because a refused event leaves the queue without ever counting as
  // delivered.
  ASSERT_TRUE(RunFramesUntil([] { return Attribution::pendingPosts() == 0; }));
  EXPECT_EQ(server.Count("POST /no_such_endpoint"), 1);
  EXPECT_EQ(Attribution::deliveredPosts(), 0u);

  // A long backoff: the event stays queued, and the frames go on.
  UseEndpoint("http://127.0.0.1:1/events", 60.0);
  Attribution::SendEvent("ShowBanner", {{"ShowBanner", "展示banner"}});
  // The sleep gives the connection real time to fail. At most 200 frames of 1/60 s pass, about 3.3
  // s of engine time against a retry base of 60, and the loop stops early if the event is dropped.
  for (int i = 0; i < 200 && Attribution::pendingPosts() == 1; ++i) {
    Engine::Get().Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Attribution::pendingPosts(), 1u);
  // Reset empties the post queue but leaves the events file alone, as the next two checks show.
  Engine::Get().Reset();
  EXPECT_EQ(Attribution::pendingPosts(), 0u);
  EXPECT_EQ(FileLines().size(), 2u) << "the file keeps every event, posted or not";
}

}  // namespace
