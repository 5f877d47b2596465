/*
 * Drives the ad SDK's test mode frame by frame and checks which notifications arrive, in what
 * order and when, along with what is drawn and who gets a pointer press. The fixture resets the
 * engine, sets short latencies and gathers notifications, their times, error codes and trace
 * lines, which the tests compare with expected lists. The usual path is key, initialisation, load,
 * show and close, with frames run in between, because notifications are delivered during a frame
 * and not inside the call that causes them. The last test takes the event type alone and changes
 * its subscriptions in the middle of a raise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ads/AdLayout.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/trace/Trace.h"

using namespace Arena;
using nlohmann::json;

namespace {

// The secrecy test near the end searches the trace and the console for these exact texts, so each
// must stay distinctive enough never to turn up there by chance.
const std::string kKey = "KEY-7f3a9c20d1";
const std::string kBanner = "UNIT-banner-91ab";
const std::string kMRec = "UNIT-mrec-52cd";
const std::string kInter = "UNIT-inter-33ef";
const std::string kRv = "UNIT-rv-7a10";

constexpr double kFrame = 1.0 / 60;

class AdSdkTest : public ::testing::Test {
 protected:
  // The waits in the tests are picked around these latencies: a load takes 0.2 s, so 0.1 s is too
  // early and 0.3 s is enough. Changing a value here means checking every Run that relies on it.
  // The sink captures this fixture, which is why TearDown has to remove it.
  void SetUp() override {
    Engine::Get().Reset();
    Trace::SetSink([this](const json& j) { trace.push_back(j); });
    config.initLatencySeconds = 0.1f;
    config.test.loadLatencySeconds = 0.2f;
    config.test.rewardedCountdownSeconds = 1.0f;
    config.test.adViewRetrySeconds = 1.0f;
    AdSdk::Configure(config);
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    Engine::Get().Reset();
  }

  // SetUp has already passed the config on, so a test that edits it afterwards calls this to hand
  // over the new values, and does so before Init.
  void Apply() { AdSdk::Configure(config); }
  void Step() { Engine::Get().Frame(kFrame); }
  // Rounds to whole frames, since the division may land just below a whole number and truncation
  // would then lose a frame. Run(0.25) gives 15 frames and Run(0.55) gives 33.
  void Run(double seconds) {
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) Step();
  }
  // Runs 12 frames, 0.2 s, against an initialisation latency of 0.1 s. A failed ASSERT_TRUE
  // returns only from this helper, so the calling test still carries on with its next line.
  void Init() {
    AdSdk::SetSdkKey(kKey);
    AdSdk::InitializeSdk();
    Run(0.2);
    ASSERT_TRUE(AdSdk::IsInitialized());
  }

  // Writes "<name>" for each notification of a full-screen format, with the time it came.
  void Record(FullscreenAdEvents& e) {
    e.OnAdLoaded += [this](const std::string&, const AdInfo&) { Note("loaded"); };
    e.OnAdLoadFailed += [this](const std::string&, const AdError& err) { Note("loadfailed"), codes.push_back(err.code); };
    e.OnAdDisplayed += [this](const std::string&, const AdInfo&) { Note("displayed"); };
    e.OnAdDisplayFailed += [this](const std::string&, const AdError& err, const AdInfo&) {
      Note("displayfailed");
      codes.push_back(err.code);
    };
    e.OnAdClicked += [this](const std::string&, const AdInfo&) { Note("clicked"); };
    e.OnAdRevenuePaid += [this](const std::string&, const AdInfo& info) {
      Note("revenue");
      revenue = info.revenue;
    };
    e.OnAdHidden += [this](const std::string&, const AdInfo&) { Note("hidden"); };
  }
  // Banners and MRecs have no displayed, hidden or display-failed handlers here; their first sign
  // of being shown is the revenue notification.
  void Record(AdViewEvents& e) {
    e.OnAdLoaded += [this](const std::string&, const AdInfo&) { Note("loaded"); };
    e.OnAdLoadFailed += [this](const std::string&, const AdError& err) { Note("loadfailed"), codes.push_back(err.code); };
    e.OnAdClicked += [this](const std::string&, const AdInfo&) { Note("clicked"); };
    e.OnAdRevenuePaid += [this](const std::string&, const AdInfo&) { Note("revenue"); };
  }
  // Adds the reward handler to the common full-screen ones, so a reward lands in the same list and
  // its place among the other notifications can be checked.
  void RecordRewarded() {
    Record(AdSdk::Rewarded);
    AdSdk::Rewarded.OnAdReceivedReward += [this](const std::string&, const AdReward& r, const AdInfo&) {
      Note("reward");
      reward = r;
    };
  }
  // Keeps got and at the same length, so that one index gives both a notification and its engine
  // time; TimeOf depends on this.
  void Note(const std::string& what) {
    got.push_back(what);
    at.push_back(Engine::Get().time());
  }
  // Finds the first notification of that name, so a test that measures a gap should cause it only
  // once. The result is -1 when it never came.
  double TimeOf(const std::string& what) const {
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] == what) return at[i];
    return -1;
  }
  // The trace is const in here, and the const operator[] of nlohmann::json requires the key to
  // exist. Every line therefore needs a "kind", and every "ad" line a "call" holding a string.
  std::vector<std::string> AdCalls() const {
    std::vector<std::string> out;
    for (auto& j : trace)
      if (j["kind"] == "ad") out.push_back(j["call"].get<std::string>());
    return out;
  }

  AdSdkConfig config;
  std::vector<json> trace;
  std::vector<std::string> got;
  std::vector<double> at;
  // Filled only by the two failure notifications, in the order they arrive, so its indexes do not
  // match those of got.
  std::vector<int> codes;
  double revenue = 0;
  AdReward reward;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(AdSdkTest, InitialisesAfterItsLatencyOnlyWithAKey) {
  int inits = 0;
  AdSdk::OnSdkInitializedEvent += [&](const AdSdkConfiguration& c) {
    ++inits;
    EXPECT_TRUE(c.isSuccessfullyInitialized);
    EXPECT_TRUE(AdSdk::IsInitialized());  // already true inside the notification
  };
  AdSdk::InitializeSdk();  // no key yet
  Run(1.0);
  EXPECT_FALSE(AdSdk::IsInitialized());
  EXPECT_EQ(inits, 0);
  bool errorLogged = false;
  // Not every log line need have a level; value() then gives the empty default instead of failing,
  // and the line does not count as an error.
  for (auto& j : trace) errorLogged |= j["kind"] == "log" && j.value("level", "") == "error";
  EXPECT_TRUE(errorLogged);

  AdSdk::SetSdkKey(kKey);
  AdSdk::InitializeSdk();
  AdSdk::InitializeSdk();  // while initialising: nothing more
  // Three frames make 0.05 s, short of the 0.1 s latency. The six frames that follow bring it to
  // 0.15 s, past it.
  Run(0.05);
  EXPECT_FALSE(AdSdk::IsInitialized());
  Run(0.1);
  EXPECT_TRUE(AdSdk::IsInitialized());
  EXPECT_EQ(inits, 1);
  AdSdk::InitializeSdk();  // again afterwards: told again at once, for late subscribers
  Step();
  EXPECT_EQ(inits, 2);
}

TEST_F(AdSdkTest, TheKeyMayComeFromTheConfig) {
  config.sdkKey = kKey;
  Apply();
  AdSdk::InitializeSdk();
  Run(0.2);
  EXPECT_TRUE(AdSdk::IsInitialized());
}

TEST_F(AdSdkTest, LoadsBeforeInitialisationFail) {
  Record(AdSdk::Interstitial);
  AdSdk::SetSdkKey(kKey);
  // The early load fails for good: it is not kept until initialisation ends, so half a second
  // later there is still just one notification. Only a new load call brings an ad.
  AdSdk::LoadInterstitial(kInter);
  AdSdk::InitializeSdk();
  Run(0.5);
  EXPECT_EQ(got, Names{"loadfailed"});
  EXPECT_EQ(codes, std::vector<int>{AdErrorCode::NotInitialized});
  AdSdk::LoadInterstitial(kInter);
  Run(0.3);
  EXPECT_EQ(got.back(), "loaded");
}

TEST_F(AdSdkTest, RewardedShowNotifiesInOrder) {
  Init();
  RecordRewarded();
  AdSdk::LoadRewardedAd(kRv);
  Run(0.1);
  EXPECT_FALSE(AdSdk::IsRewardedAdReady(kRv));
  // Together with the 0.1 s before, 15 frames or 0.25 s have passed since the load call, which is
  // beyond the 0.2 s latency.
  Run(0.15);
  EXPECT_EQ(got, Names{"loaded"});
  ASSERT_TRUE(AdSdk::IsReady(kRv));

  AdSdk::ShowRewardedAd(kRv, "revive");
  EXPECT_FALSE(AdSdk::IsReady(kRv)) << "a shown ad is used up at once";
  EXPECT_TRUE(AdSdk::IsShowingFullscreenAd());
  EXPECT_EQ(got.size(), 1u) << "notifications wait for the input phase";
  Step();
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue"}));
  EXPECT_DOUBLE_EQ(revenue, config.test.revenuePerImpression);

  EXPECT_TRUE(AdSdk::SimulateClick());
  EXPECT_FALSE(AdSdk::SimulateClose()) << "no close button during the countdown";
  Run(0.5);
  EXPECT_NEAR(AdSdk::RewardedSecondsLeft(), 0.5, 0.02);
  // Brings the time since the display to 63 frames, 1.05 s, so the 1 s countdown has just run out.
  // The click came during the countdown and is therefore listed before the reward.
  Run(0.55);
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue", "clicked", "reward"}));
  EXPECT_NEAR(TimeOf("reward") - TimeOf("displayed"), config.test.rewardedCountdownSeconds, kFrame + 1e-9);
  EXPECT_EQ(reward.label, config.test.rewardLabel);
  EXPECT_EQ(reward.amount, config.test.rewardAmount);

  ASSERT_TRUE(AdSdk::CanClose());
  EXPECT_TRUE(AdSdk::SimulateClose());
  EXPECT_FALSE(AdSdk::IsShowingFullscreenAd());
  Step();
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue", "clicked", "reward", "hidden"}));
  EXPECT_FALSE(AdSdk::IsReady(kRv));

  // The trace carries the same order.
  Names notes;
  // Trace lines of kind "ad" hold the calls made to the SDK as well as its notifications. The "On"
  // prefix picks out the notifications, and the one for initialisation is dropped because it came
  // from Init.
  for (auto& c : AdCalls())
    if (c.rfind("On", 0) == 0 && c != "OnSdkInitialized") notes.push_back(c);
  EXPECT_EQ(notes, (Names{"OnAdLoaded", "OnAdDisplayed", "OnAdRevenuePaid", "OnAdClicked", "OnAdReceivedReward",
                          "OnAdHidden"}));
}

TEST_F(AdSdkTest, HeadlessUserClosesARewardedAdAfterTheReward) {
  config.test.autoClose = true;
  config.test.autoCloseDelaySeconds = 0.5f;
  Apply();
  Init();
  RecordRewarded();
  AdSdk::LoadRewardedAd(kRv);
  Run(0.3);
  AdSdk::ShowRewardedAd(kRv);
  Run(3.0);
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue", "reward", "hidden"}));
  // The automatic close counts from the end of the countdown: 1 s of countdown plus the 0.5 s
  // delay gives 1.5 s. The two frames of tolerance allow for each of the two waits ending on a
  // frame boundary.
  EXPECT_NEAR(TimeOf("hidden") - TimeOf("displayed"), 1.5, 2 * kFrame);
}

TEST_F(AdSdkTest, SkippableRewardedClosedEarlyGrantsNoReward) {
  config.test.rewardedSkippable = true;
  Apply();
  Init();
  RecordRewarded();
  AdSdk::LoadRewardedAd(kRv);
  Run(0.3);
  AdSdk::ShowRewardedAd(kRv);
  Step();
  Run(0.2);
  ASSERT_TRUE(AdSdk::SimulateClose());
  // Runs well past the moment when the 1 s countdown would have ended, to show that closing the ad
  // cancels the reward and does not merely delay it.
  Run(2.0);
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue", "hidden"}));
}

TEST_F(AdSdkTest, FillRateZeroFailsEveryLoad) {
  config.test.fillRate = 0;
  Apply();
  Init();
  struct Case {
    AdFormat format;
    std::string unit;
  };
  for (const Case& c : {Case{AdFormat::Interstitial, kInter}, Case{AdFormat::Rewarded, kRv},
                        Case{AdFormat::Banner, kBanner}, Case{AdFormat::MRec, kMRec}}) {
    SCOPED_TRACE(AdFormatName(c.format));
    got.clear();
    codes.clear();
    // Fresh event objects drop the handlers of the pass before. The banner is never destroyed and
    // goes on retrying, next at about 3.8 s, which falls inside the MRec pass; its old handlers
    // would add a fourth failure to the list.
    AdSdk::Interstitial = {};
    AdSdk::Rewarded = {};
    AdSdk::Banner = {};
    AdSdk::MRec = {};
    switch (c.format) {
      case AdFormat::Interstitial:
        Record(AdSdk::Interstitial);
        // A full-screen format is not retried by itself, so three failures take three load calls,
        // each given 0.3 s to outlast the 0.2 s latency. The ad views below get theirs from a
        // single create call.
        for (int i = 0; i < 3; ++i) {
          AdSdk::LoadInterstitial(c.unit);
          Run(0.3);
        }
        EXPECT_FALSE(AdSdk::IsInterstitialReady(c.unit));
        break;
      case AdFormat::Rewarded:
        Record(AdSdk::Rewarded);
        for (int i = 0; i < 3; ++i) {
          AdSdk::LoadRewardedAd(c.unit);
          Run(0.3);
        }
        EXPECT_FALSE(AdSdk::IsRewardedAdReady(c.unit));
        break;
      case AdFormat::Banner:
        Record(AdSdk::Banner);
        AdSdk::CreateBanner(c.unit, BannerPosition::BottomCenter);
        AdSdk::ShowBanner(c.unit);
        Run(2.7);  // fails at 0.2 s, then retries a second after each failure: 1.4 s, 2.6 s
        EXPECT_FALSE(AdSdk::IsAdViewVisible(c.unit));
        break;
      case AdFormat::MRec:
        Record(AdSdk::MRec);
        AdSdk::CreateMRec(c.unit, AdViewPosition::Centered);
        AdSdk::ShowMRec(c.unit);
        Run(2.7);
        EXPECT_FALSE(AdSdk::IsAdViewVisible(c.unit));
        break;
    }
    EXPECT_EQ(got, (Names{"loadfailed", "loadfailed", "loadfailed"}));
    EXPECT_EQ(codes, (std::vector<int>{AdErrorCode::NoFill, AdErrorCode::NoFill, AdErrorCode::NoFill}));
  }
}

TEST_F(AdSdkTest, DisplayFailureSendsOnlyDisplayFailedAndUsesTheAdUp) {
  config.test.displayFailureRate = 1;
  Apply();
  Init();
  Record(AdSdk::Interstitial);
  AdSdk::LoadInterstitial(kInter);
  Run(0.3);
  ASSERT_TRUE(AdSdk::IsInterstitialReady(kInter));
  AdSdk::ShowInterstitial(kInter);
  EXPECT_FALSE(AdSdk::IsShowingFullscreenAd());
  // A whole second of frames gives a stray displayed, revenue or hidden notification time to show
  // up; the exact list below would reveal it.
  Run(1.0);
  EXPECT_EQ(got, (Names{"loaded", "displayfailed"}));
  EXPECT_EQ(codes, std::vector<int>{AdErrorCode::DisplayFailed});
  EXPECT_FALSE(AdSdk::IsInterstitialReady(kInter));
  AdSdk::LoadInterstitial(kInter);  // the wrapper loads again at once
  Run(0.3);
  EXPECT_EQ(got.back(), "loaded");
}

TEST_F(AdSdkTest, ShowIsRefusedWithAReason) {
  Init();
  Record(AdSdk::Interstitial);
  RecordRewarded();
  // All three shows below go through without an exception or a return value; the outcome is told
  // only by notifications. An empty slot gives NotReady, and a second ad over a visible one gives
  // AlreadyShowing.
  AdSdk::ShowInterstitial(kInter);  // nothing loaded
  Step();
  AdSdk::LoadInterstitial(kInter);
  AdSdk::LoadRewardedAd(kRv);
  Run(0.3);
  AdSdk::ShowInterstitial(kInter);
  AdSdk::ShowRewardedAd(kRv);  // the interstitial is on screen
  Step();
  EXPECT_EQ(got, (Names{"displayfailed", "loaded", "loaded", "displayed", "revenue", "displayfailed"}));
  EXPECT_EQ(codes, (std::vector<int>{AdErrorCode::NotReady, AdErrorCode::AlreadyShowing}));
  EXPECT_TRUE(AdSdk::IsRewardedAdReady(kRv)) << "a refused show keeps the loaded ad";
}

TEST_F(AdSdkTest, InterstitialIsHiddenAfterClose) {
  config.test.interstitialCloseDelaySeconds = 0.5f;
  Apply();
  Init();
  Record(AdSdk::Interstitial);
  AdSdk::LoadInterstitial(kInter);
  Run(0.3);
  AdSdk::ShowInterstitial(kInter);
  // Showing the ad occupies the screen at once, but closing needs the displayed notification to
  // have gone out first, and then the close delay of 0.5 s to have passed.
  EXPECT_FALSE(AdSdk::SimulateClose()) << "not displayed yet";
  Step();
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue"}));
  EXPECT_FALSE(AdSdk::CanClose());
  Run(0.5);
  ASSERT_TRUE(AdSdk::CanClose());
  Run(3.0);
  EXPECT_TRUE(AdSdk::IsShowingFullscreenAd()) << "without autoClose the ad waits for the user";
  EXPECT_TRUE(AdSdk::SimulateClose());
  EXPECT_FALSE(AdSdk::IsShowingFullscreenAd());
  EXPECT_FALSE(AdSdk::SimulateClose());
  Step();
  EXPECT_EQ(got, (Names{"loaded", "displayed", "revenue", "hidden"}));
  AdSdk::LoadInterstitial(kInter);
  Run(0.3);
  EXPECT_TRUE(AdSdk::IsInterstitialReady(kInter));
}

TEST_F(AdSdkTest, NotificationsCausedByAHandlerWaitForTheNextFrame) {
  config.test.loadLatencySeconds = 0;
  Apply();
  Init();
  // Zero stands for "not notified yet". Init has already run frames by the time the handlers are
  // called, so a real frame number cannot be mistaken for it.
  long long loadedFrame = 0, displayedFrame = 0;
  AdSdk::Interstitial.OnAdLoaded += [&](const std::string& unit, const AdInfo&) {
    loadedFrame = Engine::Get().frame();
    AdSdk::ShowInterstitial(unit);
  };
  AdSdk::Interstitial.OnAdDisplayed += [&](const std::string&, const AdInfo&) { displayedFrame = Engine::Get().frame(); };
  AdSdk::LoadInterstitial(kInter);
  EXPECT_EQ(loadedFrame, 0) << "never inside the call";
  Step();
  EXPECT_EQ(loadedFrame, Engine::Get().frame());
  EXPECT_EQ(displayedFrame, 0);
  Step();
  EXPECT_EQ(displayedFrame, loadedFrame + 1);
}

TEST_F(AdSdkTest, SameSeedSameFillsAndTheGameRandomIsUntouched) {
  // Restarts everything with the given seed and returns one character per load, '1' for a fill and
  // '0' for none. The seed has to be applied after the reset and before Init for each run to start
  // alike.
  auto fills = [this](uint32_t seed) {
    Engine::Get().Reset();
    config.test.fillRate = 0.5f;
    config.test.seed = seed;
    Apply();
    Init();
    std::string pattern;
    AdSdk::Interstitial.OnAdLoaded += [&](const std::string&, const AdInfo&) { pattern += '1'; };
    AdSdk::Interstitial.OnAdLoadFailed += [&](const std::string&, const AdError&) { pattern += '0'; };
    for (int i = 0; i < 24; ++i) {
      AdSdk::LoadInterstitial(kInter);
      Run(0.25);
      // Showing uses a filled ad up, so that the next load is not asked for while this one is
      // still waiting to be shown.
      if (AdSdk::IsInterstitialReady(kInter)) {
        AdSdk::ShowInterstitial(kInter);
        Step();
        AdSdk::SimulateClose();
        Step();
      }
    }
    return pattern;
  };
  // Notes the first number after seeding with 7, then seeds again so that the same number is next.
  // If the ad SDK drew even once from the game's generator, the comparison after the run would see
  // a later number.
  Random::InitState(7);
  const uint32_t before = Random::NextUInt();
  Random::InitState(7);
  const std::string a = fills(42);
  EXPECT_EQ(Random::NextUInt(), before) << "ad draws must not move the game's sequence";
  EXPECT_EQ(a.size(), 24u);
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_EQ(fills(42), a);
  // A different seed has to change the pattern; without this check, a seed that was ignored would
  // still pass the comparison above.
  EXPECT_NE(fills(43), a);
}

TEST_F(AdSdkTest, BannerAndMRecShowHideDestroyAndDraw) {
  Init();
  Record(AdSdk::Banner);
  AdSdk::CreateBanner(kBanner, BannerPosition::BottomCenter);
  AdSdk::SetBannerBackgroundColor(kBanner, Color(1, 1, 1, 1));
  AdSdk::ShowBanner(kBanner);
  EXPECT_FALSE(AdSdk::IsAdViewVisible(kBanner)) << "drawn once loaded";
  std::vector<Quad2D> quads;
  AdSdk::AppendQuads(quads);
  EXPECT_TRUE(quads.empty());
  Run(0.3);
  EXPECT_TRUE(AdSdk::IsAdViewVisible(kBanner));
  EXPECT_EQ(got, (Names{"loaded", "revenue"}));

  AdSdk::AppendQuads(quads);
  ASSERT_FALSE(quads.empty());
  const Rect strip = AdLayout::BannerStrip(BannerPosition::BottomCenter, Screen::width, Screen::height);
  // The background is the first quad, so that the creative is drawn over it. The strip at the
  // bottom starts at y = 0, as y grows upwards, and spans the full screen width even if the
  // creative is narrower.
  EXPECT_EQ(quads[0].rect, (Rect{0, 0, static_cast<float>(Screen::width), 75}));
  EXPECT_EQ(quads[0].color, Color(1, 1, 1, 1));
  for (const Quad2D& q : quads) EXPECT_LE(q.rect.yMax(), strip.yMax() + 0.01f);

  AdSdk::CreateMRec(kMRec, AdViewPosition::Centered);
  AdSdk::ShowMRec(kMRec);
  // With the banner hidden, all the quads collected next belong to the MRec, so each one can be
  // held against its rectangle.
  AdSdk::HideBanner(kBanner);
  Run(0.3);
  quads.clear();
  AdSdk::AppendQuads(quads);
  ASSERT_FALSE(quads.empty());
  const Rect mrec = AdLayout::MRecRect(AdViewPosition::Centered, Screen::width, Screen::height);
  EXPECT_NEAR(mrec.center().x, Screen::width / 2.0f, 0.01f);
  EXPECT_NEAR(mrec.center().y, Screen::height / 2.0f, 0.01f);
  for (const Quad2D& q : quads) {
    EXPECT_GE(q.rect.xMin(), mrec.xMin() - 0.01f);
    EXPECT_LE(q.rect.yMax(), mrec.yMax() + 0.01f);
    EXPECT_GE(q.rect.yMin(), mrec.yMin() - 0.01f);
  }

  AdSdk::ShowBanner(kBanner);  // the same creative again: no second payment
  Step();
  EXPECT_EQ(got, (Names{"loaded", "revenue"}));
  AdSdk::DestroyBanner(kBanner);
  AdSdk::HideMRec(kMRec);
  quads.clear();
  AdSdk::AppendQuads(quads);
  EXPECT_TRUE(quads.empty());
  AdSdk::ShowBanner(kBanner);  // gone: a warning, nothing drawn
  EXPECT_FALSE(AdSdk::IsAdViewVisible(kBanner));
}

TEST_F(AdSdkTest, PointerPressesCloseOrClickWhatIsDrawn) {
  Init();
  RecordRewarded();
  Record(AdSdk::Banner);
  AdSdk::CreateBanner(kBanner, BannerPosition::BottomCenter);
  AdSdk::ShowBanner(kBanner);
  AdSdk::LoadRewardedAd(kRv);
  Run(0.3);
  const int w = Screen::width, h = Screen::height;
  // The return value tells whether an ad took the press. False leaves it to the game, which is
  // what happens in the middle of the screen while only a banner is up.
  EXPECT_FALSE(AdSdk::HandlePointerDown({w / 2.0f, h / 2.0f})) << "the game's screen";
  EXPECT_TRUE(AdSdk::HandlePointerDown({w / 2.0f, 20}));  // the banner
  Step();
  EXPECT_EQ(got.back(), "clicked");

  got.clear();
  AdSdk::ShowRewardedAd(kRv);
  Step();
  const Vector2 close = AdLayout::CloseButton(w, h).center();
  EXPECT_TRUE(AdSdk::HandlePointerDown(close)) << "the countdown sits there: a click on the ad";
  EXPECT_TRUE(AdSdk::HandlePointerDown({w / 2.0f, 20})) << "the full-screen ad covers the banner";
  // The 66 frames outlast the 1 s countdown. The same point that counted as a click on the ad a
  // moment ago is now the close button.
  Run(1.1);
  EXPECT_TRUE(AdSdk::IsShowingFullscreenAd());
  EXPECT_TRUE(AdSdk::HandlePointerDown(close));
  EXPECT_FALSE(AdSdk::IsShowingFullscreenAd());
  Step();
  EXPECT_EQ(got, (Names{"displayed", "revenue", "clicked", "clicked", "reward", "hidden"}));
}

// The pointer as the player uses it: presses come through the input layer.
// A shown full-screen ad takes every press (the game sees none of them) and
// its close button closes it; without the ad the same press is the game's.
TEST_F(AdSdkTest, PressesThroughTheInputLayerReachTheAdNotTheGame) {
  Init();
  Record(AdSdk::Interstitial);
  AdSdk::LoadInterstitial(kInter);
  Run(0.3);
  const int w = Screen::width, h = Screen::height;
  const Vector2 close = AdLayout::CloseButton(w, h).center();
  // Presses and releases in separate frames and tells whether the game saw any of it: the press,
  // the held button or the release. A false result thus means that the whole tap was kept from the
  // game.
  auto tap = [&](Vector2 p) {
    Input::QueuePointerPress(p);
    Step();
    const bool seen = Input::GetMouseButtonDown(0) || Input::GetMouseButton(0);
    Input::QueuePointerRelease(p);
    Step();
    return seen || Input::GetMouseButtonUp(0);
  };
  EXPECT_TRUE(tap({w / 2.0f, h / 2.0f})) << "no ad: the game's press";
  AdSdk::ShowInterstitial(kInter);
  Step();
  ASSERT_TRUE(AdSdk::IsShowingFullscreenAd());
  EXPECT_FALSE(tap({w / 2.0f, h / 2.0f})) << "the ad covers the game";
  EXPECT_EQ(got.back(), "clicked");
  Run(config.test.interstitialCloseDelaySeconds + 0.1);
  // The ad closes on the press, so by the time the release arrives no ad is on screen. The release
  // must still be kept from the game, or it would see a button go up that never went down.
  EXPECT_FALSE(tap(close));
  EXPECT_FALSE(AdSdk::IsShowingFullscreenAd()) << "the close button closes it";
  Step();
  EXPECT_EQ(got.back(), "hidden");
  EXPECT_TRUE(tap(close)) << "the ad is gone: the press is the game's again";
}

TEST_F(AdSdkTest, RewardedDrawsCountdownThenCloseButton) {
  Init();
  AdSdk::LoadRewardedAd(kRv);
  Run(0.3);
  AdSdk::ShowRewardedAd(kRv);
  Step();
  std::vector<Quad2D> quads;
  AdSdk::AppendQuads(quads);
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].rect, (Rect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}));
  // Only the two strokes of the close cross are rotated, so counting rotated quads tells whether
  // the button is drawn: 0 during the countdown, 2 after it.
  auto rotated = [](const std::vector<Quad2D>& v) {
    int n = 0;
    for (auto& q : v) n += q.rotationDeg != 0;
    return n;
  };
  EXPECT_EQ(rotated(quads), 0) << "no close cross during the countdown";
  Run(1.1);
  quads.clear();
  AdSdk::AppendQuads(quads);
  EXPECT_EQ(rotated(quads), 2);
}

TEST_F(AdSdkTest, NoKeyOrUnitIdReachesTheTraceOrTheConsole) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Partial rates mix fills, empty loads and failed displays over the ten rounds, so the lines
  // written on the failure paths are searched too, not just those of a smooth show.
  config.test.fillRate = 0.6f;
  config.test.displayFailureRate = 0.3f;
  config.test.autoClose = true;
  Apply();
  AdSdk::LoadRewardedAd(kRv);  // before initialisation
  Init();
  AdSdk::CreateBanner(kBanner, BannerPosition::TopCenter);
  AdSdk::SetBannerBackgroundColor(kBanner, Color(1, 1, 1, 1));
  AdSdk::ShowBanner(kBanner);
  AdSdk::CreateMRec(kMRec, AdViewPosition::Centered);
  AdSdk::ShowMRec(kMRec);
  AdSdk::ShowMRec("UNIT-never-created");
  for (int i = 0; i < 10; ++i) {
    AdSdk::LoadInterstitial(kInter);
    AdSdk::LoadRewardedAd(kRv);
    Run(0.3);
    AdSdk::IsReady(kInter);
    AdSdk::ShowInterstitial(kInter, "level_end");
    Run(1.0);
    AdSdk::SimulateClick();
    AdSdk::ShowRewardedAd(kRv, "revive");
    Run(2.0);
  }
  AdSdk::DestroyBanner(kBanner);
  AdSdk::DestroyMRec(kMRec);
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  std::string all;
  for (auto& j : trace) all += j.dump() + "\n";
  // Makes sure that plenty was recorded, since the searches below would also succeed on an empty
  // trace.
  EXPECT_GT(AdCalls().size(), 50u);
  for (const std::string& secret : {kKey, kBanner, kMRec, kInter, kRv, std::string("UNIT-never-created")}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    EXPECT_EQ(out.find(secret), std::string::npos) << secret;
  }
  for (auto& j : trace)
    if (j["kind"] == "ad") {
      EXPECT_TRUE(j.contains("call"));
      EXPECT_TRUE(j.contains("format"));
    }
}

TEST(AdEventTest, RaisesInOrderAndHonoursRemovalDuringARaise) {
  AdEvent<int> e;
  std::vector<int> seen;
  // Declared ahead of the first handler, which captures it by reference and reads it only during
  // the raise, when the real token has been stored.
  AdEvent<int>::Token second = 0;
  e += [&](int v) {
    seen.push_back(v * 10 + 1);
    e.Unsubscribe(second);  // the second has not run yet: it must not
    e += [&](int v2) { seen.push_back(v2 * 10 + 9); };  // waits for the next raise
  };
  second = e.Subscribe([&](int v) { seen.push_back(v * 10 + 2); });
  e += [&](int v) { seen.push_back(v * 10 + 3); };
  e.Raise(1);
  // Raising 1 gives 11 from the first handler and 13 from the third. A 12 would mean that the
  // removed handler still ran, and a 19 that the one added during the raise ran too early.
  EXPECT_EQ(seen, (std::vector<int>{11, 13}));
  // An empty handler is not subscribed, and token 0 is what reports that.
  EXPECT_EQ(e.Subscribe(nullptr), 0u);
}
