// The mediation wrapper over the ad SDK stand-in, and the facade's gates.

#include <gtest/gtest.h>

#include <cmath>

#include "monetize/AdFixture.h"
#include "platform/settings/Settings.h"

namespace Arena::Testing {
namespace {

using Monetize::AdManager;
using Monetize::MaxAd;

// Runs the wrapper from the facade down to the simulated SDK and back. MakeWrapper configures the
// SDK and puts both components on one object; the frames that follow let them start and the SDK
// report ready, after which facade calls reach the wrapper. Results are read from the recorded
// trace (SDK calls, analytics events, logs), from the lifetime count in GameData and from which
// callbacks ran. Time moves only through Frames and Seconds, so a check placed before them sees
// the state at the moment of the call.
class MaxAdTest : public AdFixture {};

TEST_F(MaxAdTest, RetryDelayDoublesUpToSixtyFourSeconds) {
  // The delay is 2 to the power of the failure count, capped at 64: three failures give 8 s, six
  // give 64 s, and the seventh and eighth stay there.
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(MaxAd::RetryDelaySeconds(n), expected[n - 1]) << "failures " << n;
}

// The real back-off: with no fill every load fails, and the next load comes
// 2, 4, 8 ... 64, 64 s later, for both formats, each with its own counter.
TEST_F(MaxAdTest, FailedLoadsRetryWithBackOff) {
  MaxAd* w = MakeWrapper(0.0f);
  // The eight delays add up to 254 s; the extra second leaves room for the frames in which
  // failures are delivered, so the ninth load is asked and fails too.
  Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 64 + 1);
  for (const char* call : {"LoadInterstitial", "LoadRewardedAd"}) {
    SCOPED_TRACE(call);
    auto t = SdkCallTimes(call);
    // Eight gaps need nine load times.
    ASSERT_GE(t.size(), 9u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    // Each gap is the delay plus the frame in which the failure is delivered.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t[i + 1] - t[i], expected[i], 2.5 / 60.0) << "gap " << i + 1;
  }
  // Nine loads so far, the ninth failed as well.
  EXPECT_EQ(w->interstitialRetryAttempt(), 9);
  EXPECT_EQ(w->rewardedRetryAttempt(), 9);
}

TEST_F(MaxAdTest, ASuccessfulLoadStartsTheBackOffAgain) {
  MaxAd* w = MakeWrapper(0.0f);
  Seconds(2 + 4 + 0.5);  // two failures, the third load just asked
  // Loads at about 0, 2 and 6 s have failed by now, at 6.5 s. The next delay is therefore 8 s,
  // which puts the fourth load at about 14 s.
  EXPECT_EQ(w->interstitialRetryAttempt(), 3);
  AdSdkConfig c = Config(1.0f);
  // The fill rate changes under the running wrapper, so its failure count carries over until a
  // load succeeds.
  AdSdk::Configure(c);
  // This brings the clock to 15 s, just past the fourth load.
  Seconds(8.5);  // the fourth load fills
  EXPECT_EQ(w->interstitialRetryAttempt(), 0);
  EXPECT_TRUE(AdManager::IsInterstitialReady());
}

TEST_F(MaxAdTest, FacadeIsRefusedUntilTheSdkIsReady) {
  MakeWrapper(1.0f);
  EXPECT_FALSE(AdManager::IsInitialized);
  bool reward = false, notReady = false;
  // No frame has run since MakeWrapper, so the SDK cannot have reported ready yet.
  AdManager::ShowRv([&] { reward = true; }, [&] { notReady = true; });
  EXPECT_TRUE(Logged("Sdk Init fail!"));
  lines.clear();
  AdManager::ShowInterstitial(nullptr);
  EXPECT_TRUE(Logs().empty()) << "interstitials are not gated and log nothing";
  Frames(3);
  EXPECT_TRUE(AdManager::IsInitialized);
  // Still false after initialisation: a refused request is not kept and replayed later.
  EXPECT_FALSE(reward);
  EXPECT_FALSE(notReady);
}

TEST_F(MaxAdTest, InitialisationCreatesViewsAndLoadsBothFullScreenFormats) {
  MakeWrapper(1.0f);
  Frames(3);
  EXPECT_EQ(SdkCalls("CreateBanner"), 1);
  EXPECT_EQ(SdkCalls("SetBannerBackgroundColor"), 1);
  EXPECT_EQ(SdkCalls("CreateMRec"), 1);
  EXPECT_EQ(SdkCalls("LoadInterstitial"), 1);
  EXPECT_EQ(SdkCalls("LoadRewardedAd"), 1);
  EXPECT_TRUE(AdManager::IsInterstitialReady());
}

TEST_F(MaxAdTest, UnitIdsAndKeyComeFromSettingsAndAreNeverLogged) {
  MakeWrapper(1.0f);
  Frames(3);
  AdManager::ShowBanner();
  Frames(2);
  // Asking by the unit id from the settings shows that the wrapper created the banner under that
  // same id.
  EXPECT_TRUE(AdSdk::IsAdViewVisible(Settings::GetString("ads.banner_unit")));
  std::string all;
  // Whole trace lines are searched, so a secret in any field of any line would be found, not just
  // one in a log text.
  for (auto& l : lines) all += l.dump();
  for (const std::string& secret : Settings::SecretValues()) EXPECT_EQ(all.find(secret), std::string::npos);
}

// The lifetime count of interstitials: milestone events at 3, 5 and 10 only.
TEST_F(MaxAdTest, InterstitialsCountAndReportMilestones) {
  struct Case {
    int before;
    const char* milestone;
  } cases[] = {{0, nullptr}, {2, "ShowInter3"}, {3, nullptr}, {4, "ShowInter5"},
               {9, "ShowInter10"}, {10, nullptr}, {20, nullptr}};
  MakeWrapper(1.0f);
  Frames(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The count is set directly, and the show adds one before the milestone is chosen: 2 becomes 3
    // and reports ShowInter3, while 3 becomes 4 and reports only ShowInter.
    GameData::InterstitialShow = c.before;
    lines.clear();
    ASSERT_TRUE(AdManager::IsInterstitialReady());
    AdManager::ShowInterstitial(nullptr);
    EXPECT_EQ(GameData::InterstitialShow, c.before + 1);
    std::vector<std::string> want{"ShowInter"};
    if (c.milestone) want.push_back(c.milestone);
    EXPECT_EQ(Events(), want);
    EXPECT_EQ(EventValue("ShowInter"), "展示插页");
    if (c.milestone) {
      EXPECT_EQ(EventValue(c.milestone), "观看第" + std::to_string(c.before + 1) + "次插页广告");
    }
    // Closing it loads the next one at once.
    Frames(2);
    // All cases share one wrapper, so the ad must be closed here or the next case would find no
    // interstitial ready.
    ASSERT_TRUE(AdSdk::SimulateClose());
    Frames(3);
  }
}

TEST_F(MaxAdTest, InterstitialNotLoadedRunsTheCallbackAndCountsNothing) {
  MakeWrapper(0.0f);
  Frames(3);
  bool ran = false;
  AdManager::ShowInterstitial([&] { ran = true; });
  // No frame has run since the call: the callback runs inside ShowInterstitial, so a caller
  // waiting on it goes on without an ad.
  EXPECT_TRUE(ran);
  EXPECT_EQ(GameData::InterstitialShow, 0);
  EXPECT_TRUE(Events().empty());
}

TEST_F(MaxAdTest, RewardFollowsThePaidImpression) {
  MakeWrapper(1.0f);
  Frames(3);
  int rewards = 0, notReady = 0;
  AdManager::ShowRv([&] { ++rewards; }, [&] { ++notReady; });
  EXPECT_EQ(rewards, 0) << "nothing before the SDK reports the impression";
  Frames(2);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(notReady, 0);
  EXPECT_EQ(EventValue("ShowRV"), "展示RV");
  // Closing grants nothing more and starts the next load.
  Seconds(1.1);
  // The fixture's rewarded countdown is 1 s, so it has run out before the ad is closed.
  ASSERT_TRUE(AdSdk::SimulateClose());
  Frames(3);
  EXPECT_EQ(rewards, 1);
  // One load from initialisation and one after the close.
  EXPECT_EQ(SdkCalls("LoadRewardedAd"), 2);
}

TEST_F(MaxAdTest, NoPaidImpressionMeansNoReward) {
  AdSdkConfig c = Config(1.0f);
  c.test.revenuePaidRate = 0.0f;
  MakeWrapper(1.0f);
  // MakeWrapper applies its own configuration, so the changed one has to be set after it, and
  // before the frames in which ads load and show.
  AdSdk::Configure(c);
  Frames(3);
  int rewards = 0;
  AdManager::ShowRv([&] { ++rewards; }, nullptr);
  Seconds(1.5);  // the countdown ends: the reward notification comes
  ASSERT_TRUE(AdSdk::SimulateClose());
  Frames(3);
  EXPECT_EQ(rewards, 0);
  // The ShowRV event is missing as well, since it depends on the paid impression just as the
  // reward does.
  EXPECT_TRUE(Events().empty());
}

TEST_F(MaxAdTest, DisplayFailureGrantsNothingAndLoadsAgain) {
  AdSdkConfig c = Config(1.0f);
  c.test.displayFailureRate = 1.0f;
  MakeWrapper(1.0f);
  AdSdk::Configure(c);
  Frames(3);
  int rewards = 0, notReady = 0;
  AdManager::ShowRv([&] { ++rewards; }, [&] { ++notReady; });
  Frames(3);
  EXPECT_EQ(rewards, 0);
  // The ad was loaded, so this does not count as not ready; the caller hears nothing from either
  // callback.
  EXPECT_EQ(notReady, 0);
  // The second load comes without a close, because an ad that failed to display is never closed.
  EXPECT_EQ(SdkCalls("LoadRewardedAd"), 2);
}

TEST_F(MaxAdTest, RewardedNotLoadedRunsOnlyTheNotReadyCallback) {
  MakeWrapper(0.0f);
  Frames(3);
  int rewards = 0, notReady = 0;
  AdManager::ShowRv([&] { ++rewards; }, [&] { ++notReady; });
  Frames(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(notReady, 1);
  // The wrapper finds out that nothing is loaded before it asks the SDK to show anything.
  EXPECT_EQ(SdkCalls("ShowRewardedAd"), 0);
}

TEST_F(MaxAdTest, BannerCallsReportOnEveryShowOnly) {
  MakeWrapper(1.0f);
  Frames(3);
  lines.clear();
  AdManager::ShowBanner();
  AdManager::ShowBanner();
  AdManager::HideBanner();
  AdManager::ShowMediumBanner();
  AdManager::HideMediumBanner();
  // Repeated shows are not merged, and the two hide calls add no event.
  EXPECT_EQ(Events(), (std::vector<std::string>{"ShowBanner", "ShowBanner", "ShowMediumBanner"}));
  EXPECT_EQ(EventValue("ShowBanner"), "展示banner");
  EXPECT_EQ(EventValue("ShowMediumBanner"), "展示MediumBanner");
}

TEST_F(MaxAdTest, SwitchedOffFormatsStaySilent) {
  MakeWrapper(1.0f, false);
  Frames(3);
  EXPECT_TRUE(AdManager::IsInitialized);
  lines.clear();
  bool ran = false;
  AdManager::ShowBanner();
  AdManager::ShowMediumBanner();
  AdManager::ShowRv([&] { ran = true; }, [&] { ran = true; });
  AdManager::ShowInterstitial([&] { ran = true; });
  Frames(3);
  // A switched-off format differs from one that is merely not loaded: neither the not-ready
  // callback nor the interstitial callback runs, so callers must not wait for them.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Logs().empty());
  EXPECT_EQ(SdkCalls("CreateBanner"), 0);
}

TEST_F(MaxAdTest, ASecondWrapperDoesNotSetUpTwice) {
  MakeWrapper(1.0f);
  GameObject* g = GameObject::Create("Ads2");
  g->AddComponent<MaxAd>()->enableInterstitial = true;
  Frames(3);
  // Both wrappers exist before the first frame. A second subscription would handle each SDK event
  // twice, for example counting one failed load as two.
  EXPECT_EQ(AdSdk::Interstitial.OnAdLoaded.Count(), 1u);
  EXPECT_EQ(SdkCalls("LoadInterstitial"), 1);
}

// The facade on its own: every operation, initialised or not, hook or not.
class FacadeGateTest : public AdFixture {};

TEST_F(FacadeGateTest, EveryOperationHonoursItsGate) {
  struct Op {
    const char* name;
    bool gated;
    std::function<void(int&)> install;  // installs a hook that counts its runs
    std::function<void(int&)> call;     // calls the facade; counts callbacks that ran
  };
  // Only ShowInterstitial and IsInterstitialReady are ungated. The latter takes no callback, so
  // its true answer is counted as one.
  std::vector<Op> ops = {
      {"ShowBanner", true, [](int& n) { AdManager::ShowBannerAction = [&n] { ++n; }; },
       [](int&) { AdManager::ShowBanner(); }},
      {"HideBanner", true, [](int& n) { AdManager::HideBannerAction = [&n] { ++n; }; },
       [](int&) { AdManager::HideBanner(); }},
      {"ShowMediumBanner", true, [](int& n) { AdManager::ShowMediumBannerAction = [&n] { ++n; }; },
       [](int&) { AdManager::ShowMediumBanner(); }},
      {"HideMediumBanner", true, [](int& n) { AdManager::HideMediumBannerAction = [&n] { ++n; }; },
       [](int&) { AdManager::HideMediumBanner(); }},
      {"ShowInterstitial", false,
       [](int& n) { AdManager::ShowInterstitialAction = [&n](Monetize::Callback cb) { ++n; if (cb) cb(); }; },
       [](int& cbs) { AdManager::ShowInterstitial([&cbs] { ++cbs; }); }},
      {"IsInterstitialReady", false, [](int& n) { AdManager::IsInterstitialFunc = [&n] { ++n; return true; }; },
       [](int& cbs) { cbs += AdManager::IsInterstitialReady() ? 1 : 0; }},
      {"ShowRv", true,
       [](int& n) { AdManager::ShowRvAction = [&n](Monetize::Callback r, Monetize::Callback) { ++n; if (r) r(); }; },
       [](int& cbs) { AdManager::ShowRv([&cbs] { ++cbs; }, [&cbs] { ++cbs; }); }},
  };
  for (const Op& op : ops)
    for (bool initialised : {false, true})
      for (bool installed : {false, true}) {
        SCOPED_TRACE(std::string(op.name) + (initialised ? " initialised" : " not initialised") +
                     (installed ? ", hook installed" : ", no hook"));
        // Removes the hook of the previous round, which holds a reference to a hookRuns that has
        // gone out of scope.
        AdManager::ResetForTests();
        AdManager::IsInitialized = initialised;
        int hookRuns = 0, callbacks = 0;
        if (installed) op.install(hookRuns);
        lines.clear();
        op.call(callbacks);
        // With a hook but no initialisation, ShowRv stays closed while ShowInterstitial opens.
        // Without a hook nothing opens, whatever the flag says.
        const bool open = installed && (initialised || !op.gated);
        EXPECT_EQ(hookRuns, open ? 1 : 0);
        const bool takesCallback = op.name == std::string("ShowInterstitial") || op.name == std::string("ShowRv") ||
                                   op.name == std::string("IsInterstitialReady");
        EXPECT_EQ(callbacks, open && takesCallback ? 1 : 0) << "no callback runs through a closed gate";
        // The log depends on the gate alone: an initialised call with no hook is silent, and a
        // gated call before initialisation logs even if a hook is installed.
        EXPECT_EQ(Logged("Sdk Init fail!"), op.gated && !initialised);
      }
}

TEST_F(FacadeGateTest, OnlyTheFirstFacadeSurvives) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<AdManager>();
  GameObject* b = GameObject::Create("B");
  b->AddComponent<AdManager>();
  // The second object is freed at the end of the frame: ask through handles,
  // a raw pointer to it would dangle.
  Ref<GameObject> first(a), second(b);
  // Destruction completes at the end of a frame, so the second handle turns null only after this.
  Frames(1);
  EXPECT_TRUE(first != nullptr);
  EXPECT_FALSE(first->IsDestroyed());
  EXPECT_TRUE(second == nullptr);
}

}  // namespace
}  // namespace Arena::Testing
