// The ad facade: gates, empty hooks, the one surviving facade object.
#include <gtest/gtest.h>

#include "monetize/AdManager.h"
#include "platform/core/Debug.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"

using namespace Arena;
using Monetize::AdManager;

namespace {

// Checks the facade by itself, with counting lambdas in place of a real ad wrapper. Calls go in
// through the static functions of AdManager, and what comes out is read from two places: the calls
// map, filled by the hooks, and the logs list, filled by a trace sink. The hooks and the
// initialised flag are static, so they would leak from one test to the next without the reset on
// both sides of each test.
class Facade : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AdManager::ResetForTests();
    Debug::SetEcho(false);
    Trace::SetSink([this](const nlohmann::json& j) {
      if (j["kind"] == "log") logs.push_back(j["text"]);
    });
  }
  void TearDown() override {
    // The sink and the counting hooks capture the fixture's this pointer, so both are removed
    // here, before the fixture's members are gone.
    Trace::SetSink(nullptr);
    Debug::SetEcho(true);
    AdManager::ResetForTests();
    EngineFixture::TearDown();
  }
  void InstallCounting() {
    AdManager::ShowBannerAction = [this] { ++calls["ShowBanner"]; };
    AdManager::HideBannerAction = [this] { ++calls["HideBanner"]; };
    AdManager::ShowMediumBannerAction = [this] { ++calls["ShowMediumBanner"]; };
    AdManager::HideMediumBannerAction = [this] { ++calls["HideMediumBanner"]; };
    AdManager::ShowRvAction = [this](Monetize::Callback reward, Monetize::Callback) {
      ++calls["ShowRv"];
      if (reward) reward();
    };
  }
  std::vector<std::string> logs;
  std::map<std::string, int> calls;
};

TEST_F(Facade, GatedCallsBeforeInitialisationOnlyLog) {
  InstallCounting();
  int rewards = 0, notReady = 0;
  AdManager::ShowBanner();
  AdManager::HideBanner();
  AdManager::ShowMediumBanner();
  AdManager::HideMediumBanner();
  AdManager::ShowRv([&] { ++rewards; }, [&] { ++notReady; });
  // One identical log line for each of the five refused calls. The hooks are installed, so the
  // empty calls map shows that the gate stopped them.
  EXPECT_EQ(logs, std::vector<std::string>(5, "Sdk Init fail!"));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(rewards + notReady, 0) << "before initialisation neither callback runs";
}

TEST_F(Facade, InitialisedCallsRunTheirHooks) {
  InstallCounting();
  AdManager::IsInitialized = true;
  int rewards = 0;
  AdManager::ShowBanner();
  AdManager::HideMediumBanner();
  AdManager::ShowRv([&] { ++rewards; }, nullptr);
  EXPECT_TRUE(logs.empty());
  EXPECT_EQ(calls["ShowBanner"], 1);
  EXPECT_EQ(calls["HideMediumBanner"], 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(Facade, MissingHooksDoNothing) {
  AdManager::IsInitialized = true;
  int ran = 0;
  AdManager::ShowBanner();
  AdManager::ShowRv([&] { ++ran; }, [&] { ++ran; });
  AdManager::ShowInterstitial([&] { ++ran; });
  // With no hook to ask, the answer is false, and the callbacks passed above are dropped, not run.
  EXPECT_FALSE(AdManager::IsInterstitialReady());
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(logs.empty());
}

TEST_F(Facade, InterstitialIsNotGated) {
  // IsInitialized is still false after the reset in SetUp, yet the hook is reached.
  bool asked = false;
  AdManager::ShowInterstitialAction = [&](Monetize::Callback cb) {
    asked = true;
    if (cb) cb();
  };
  AdManager::IsInterstitialFunc = [] { return true; };
  int done = 0;
  AdManager::ShowInterstitial([&] { ++done; });
  EXPECT_TRUE(asked);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(AdManager::IsInterstitialReady());
  EXPECT_TRUE(logs.empty());
}

TEST_F(Facade, FirstFacadeSurvivesSceneLoadsAndCopiesGo) {
  const nlohmann::json scene = nlohmann::json::parse(R"({"name": "Main", "objects": [
    {"name": "Ads", "components": [{"type": "AdManager"}]}]})");
  LoadJson(scene);
  Frames(1);
  GameObject* first = GameObject::Find("Ads");
  ASSERT_NE(first, nullptr);
  LoadJson(scene);  // "Main" again: its copy destroys itself at creation
  Frames(1);
  auto found = FindObjectsOfType<AdManager>();
  ASSERT_EQ(found.size(), 1u);
  // A count of one would also fit if the copy had replaced the original, so identity is compared
  // too.
  EXPECT_EQ(found[0]->gameObject(), first);
}

}  // namespace
