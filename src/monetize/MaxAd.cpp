/*
 * Ties the game's ad facade to the ad SDK. Start claims the single live slot and begins SDK
 * initialisation; the ready notification then creates the enabled formats, subscribes their
 * handlers and fills the facade's hooks. After that, control comes from two sides: hooks ask to
 * show or hide an ad, and SDK notifications keep the stock filled, with a closed or undisplayable
 * ad leading to a new load and a failed load to a delayed one. Unit ids are resolved once, before
 * initialisation, and the later SDK calls all use them.
 */
#include "monetize/MaxAd.h"

#include <algorithm>
#include <cmath>

#include "analytics/AppsFlyerEvent.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/settings/Settings.h"
#include "progress/GameData.h"

namespace Monetize {

ARENA_REGISTER_COMPONENT_AS(Monetize::MaxAd, "MaxAd")

using Arena::AdSdk;

// The strings are the names under which the fields are read, independent of the C++ names.
// Renaming a member is harmless, but changing its string cuts it off from values already stored
// under the old one.
void MaxAd::Reflect(Arena::Fields& f) {
  Behaviour::Reflect(f);
  f("sdkKey", sdkKey);
  f("enableBanner", enableBanner);
  f("androidBannerAdUnitId", androidBannerAdUnitId);
  f("iosBannerAdUnitId", iosBannerAdUnitId);
  f("bannerPosition", bannerPosition);
  f("enableMediumBanner", enableMediumBanner);
  f("androidMediumBannerAdUnitId", androidMediumBannerAdUnitId);
  f("iosMediumBannerAdUnitId", iosMediumBannerAdUnitId);
  f("mediumBannerPosition", mediumBannerPosition);
  f("enableInterstitial", enableInterstitial);
  f("androidInterstitialAdUnitId", androidInterstitialAdUnitId);
  f("iosInterstitialAdUnitId", iosInterstitialAdUnitId);
  f("enableRv", enableRv);
  f("androidRvAdUnitId", androidRvAdUnitId);
  f("iosRvAdUnitId", iosRvAdUnitId);
}

// The generic lambda accepts and drops whatever arguments the caller passes, so one wrapper fits
// SDK events with different signatures as well as hooks that pass nothing. It keeps a Ref instead
// of this and checks it on every call, because a hook can stay in AdManager after the object is
// gone.
template <class F>
auto MaxAd::Guard(F fn) {
  Arena::Ref<MaxAd> self(this);
  return [self, fn](auto&&...) {
    if (MaxAd* w = self.get()) (w->*fn)();
  };
}

// The exposed names must match the strings passed to Invoke in the two load-failed handlers, or
// the retry has no method to run.
void MaxAd::Awake() {
  // The delayed loads of the back-off are scheduled by name.
  ExposeMethod("LoadInterstitial", [this] { LoadInterstitial(); });
  ExposeMethod("LoadRewardedAd", [this] { LoadRewardedAd(); });
}

void MaxAd::Start() {
  // A copy that arrives with a reloaded scene must not subscribe and install twice.
  if (s_live && s_live.get() != this) return;
  // Claimed before InitSdk, so a copy that starts later sees the slot taken and returns.
  s_live = this;
  InitSdk();
}

// Each stored closure removes one handler by its token. Guard already turns late calls into
// no-ops; this also keeps dead handlers from piling up in the SDK's lists.
void MaxAd::OnDestroy() {
  for (auto& u : unsubscribe_) u();
  unsubscribe_.clear();
}

// The count is clamped to 0..6 before it becomes the exponent, so the delay stays between 1 and 64
// seconds: 0 or less gives 1, 3 gives 8, 9 gives 64.
float MaxAd::RetryDelaySeconds(int failures) {
  return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, failures))));
}

// The order matters: ids are resolved before anything can use them, the handler is subscribed
// before the SDK is started so the notification cannot be missed, and the key is set first because
// InitializeSdk refuses to run without one.
void MaxAd::InitSdk() {
  if (initStarted_) return;
  initStarted_ = true;
  InitUnitIds();
  auto token = AdSdk::OnSdkInitializedEvent.Subscribe(Guard(&MaxAd::OnSdkInitialized));
  unsubscribe_.push_back([token] { AdSdk::OnSdkInitializedEvent.Unsubscribe(token); });
  AdSdk::SetSdkKey(sdkKey.empty() ? Arena::Settings::GetString("ads.sdk_key") : sdkKey);
  AdSdk::InitializeSdk();
}

void MaxAd::InitUnitIds() {
  // Ids are kept out of scene files: an empty field takes the setting.
  auto pick = [](const std::string& field, const char* key) {
    return field.empty() ? Arena::Settings::GetString(key) : field;
  };
  m_bannerAdUnitId = pick(androidBannerAdUnitId, "ads.banner_unit");
  m_mediumBannerAdUnitId = pick(androidMediumBannerAdUnitId, "ads.mrec_unit");
  m_interstitialAdUnitId = pick(androidInterstitialAdUnitId, "ads.interstitial_unit");
  m_rvAdUnitId = pick(androidRvAdUnitId, "ads.rewarded_unit");
}

void MaxAd::OnSdkInitialized() {
  // The SDK resends this notification to late subscribers; set up once.
  if (AdManager::IsInitialized) return;
  InitAds();
  // Set last, so code that sees the flag finds the hooks already installed.
  AdManager::IsInitialized = true;
}

// A format that is switched off gets no SDK objects, and its hooks are left untouched.
void MaxAd::InitAds() {
  Arena::Ref<MaxAd> self(this);
  if (enableBanner) {
    InitializeBannerAds();
    AdManager::ShowBannerAction = Guard(&MaxAd::ShowBanner);
    AdManager::HideBannerAction = Guard(&MaxAd::HideBanner);
  }
  if (enableMediumBanner) {
    InitializeMediumBannerAds();
    AdManager::ShowMediumBannerAction = Guard(&MaxAd::ShowMediumBanner);
    AdManager::HideMediumBannerAction = Guard(&MaxAd::HideMediumBanner);
  }
  if (enableInterstitial) {
    InitializeInterstitialAds();
    // Written out instead of using Guard because the callback has to reach the method, and Guard
    // drops arguments.
    AdManager::ShowInterstitialAction = [self](Callback cb) {
      if (MaxAd* w = self.get()) w->ShowInterstitial(std::move(cb));
    };
    // Asks the SDK each time instead of caching, and answers false once the wrapper is gone.
    AdManager::IsInterstitialFunc = [self] {
      MaxAd* w = self.get();
      return w && AdSdk::IsInterstitialReady(w->m_interstitialAdUnitId);
    };
  }
  if (enableRv) {
    InitializeRewardedAds();
    AdManager::ShowRvAction = [self](Callback reward, Callback notReady) {
      if (MaxAd* w = self.get()) w->ShowRv(std::move(reward), std::move(notReady));
    };
  }
}

// The banner must exist before its colour is set, since the SDK ignores a colour for an unknown
// unit. It stays hidden until ShowBanner.
void MaxAd::InitializeBannerAds() {
  AdSdk::CreateBanner(m_bannerAdUnitId, bannerPosition);
  AdSdk::SetBannerBackgroundColor(m_bannerAdUnitId, Arena::Color{1, 1, 1, 1});
}

void MaxAd::InitializeMediumBannerAds() { AdSdk::CreateMRec(m_mediumBannerAdUnitId, mediumBannerPosition); }

namespace {
// The event is captured by reference, so it must outlive the list; the callers pass events that
// belong to AdSdk's static groups.
template <class Event, class Handler>
void Add(Event& e, Handler h, std::vector<std::function<void()>>& unsubscribe) {
  auto token = e.Subscribe(std::move(h));
  unsubscribe.push_back([&e, token] { e.Unsubscribe(token); });
}
}  // namespace

void MaxAd::InitializeInterstitialAds() {
  auto& ev = AdSdk::Interstitial;
  Add(ev.OnAdLoaded, Guard(&MaxAd::OnInterstitialLoadedEvent), unsubscribe_);
  Add(ev.OnAdLoadFailed, Guard(&MaxAd::OnInterstitialLoadFailedEvent), unsubscribe_);
  Add(ev.OnAdDisplayed, Guard(&MaxAd::OnInterstitialDisplayedEvent), unsubscribe_);
  Add(ev.OnAdClicked, Guard(&MaxAd::OnInterstitialClickedEvent), unsubscribe_);
  Add(ev.OnAdHidden, Guard(&MaxAd::OnInterstitialHiddenEvent), unsubscribe_);
  Add(ev.OnAdDisplayFailed, Guard(&MaxAd::OnInterstitialAdFailedToDisplayEvent), unsubscribe_);
  // Comes after the subscriptions, so the outcome of the first load reaches the handlers that
  // reset or advance the back-off.
  LoadInterstitial();
}

void MaxAd::InitializeRewardedAds() {
  auto& ev = AdSdk::Rewarded;
  Add(ev.OnAdLoaded, Guard(&MaxAd::OnRewardedAdLoadedEvent), unsubscribe_);
  Add(ev.OnAdLoadFailed, Guard(&MaxAd::OnRewardedAdLoadFailedEvent), unsubscribe_);
  Add(ev.OnAdDisplayed, Guard(&MaxAd::OnRewardedAdDisplayedEvent), unsubscribe_);
  Add(ev.OnAdClicked, Guard(&MaxAd::OnRewardedAdClickedEvent), unsubscribe_);
  Add(ev.OnAdRevenuePaid, Guard(&MaxAd::OnRewardedAdRevenuePaidEvent), unsubscribe_);
  Add(ev.OnAdHidden, Guard(&MaxAd::OnRewardedAdHiddenEvent), unsubscribe_);
  Add(ev.OnAdDisplayFailed, Guard(&MaxAd::OnRewardedAdFailedToDisplayEvent), unsubscribe_);
  Add(ev.OnAdReceivedReward, Guard(&MaxAd::OnRewardedAdReceivedRewardEvent), unsubscribe_);
  LoadRewardedAd();
}

// An extra call does no harm: the SDK ignores a load while the unit is loading, ready or showing.
void MaxAd::LoadInterstitial() { AdSdk::LoadInterstitial(m_interstitialAdUnitId); }
void MaxAd::LoadRewardedAd() { AdSdk::LoadRewardedAd(m_rvAdUnitId); }

// A success ends the streak, so the next failure waits 2 seconds again.
void MaxAd::OnInterstitialLoadedEvent() { m_interRetryAttempt = 0; }

void MaxAd::OnInterstitialLoadFailedEvent() {
  // Counted before the delay is computed: the first failure waits 2 seconds, the second 4, the
  // third 8.
  ++m_interRetryAttempt;
  Invoke("LoadInterstitial", RetryDelaySeconds(m_interRetryAttempt));
}

// An ad is used up by one showing, so closing it starts the load of the next.
void MaxAd::OnInterstitialHiddenEvent() { LoadInterstitial(); }
void MaxAd::OnInterstitialAdFailedToDisplayEvent() { LoadInterstitial(); }

void MaxAd::OnRewardedAdLoadedEvent() { m_rvRetryAttempt = 0; }

void MaxAd::OnRewardedAdLoadFailedEvent() {
  // Separate from the interstitial counter, so trouble with one format does not slow the other.
  ++m_rvRetryAttempt;
  Invoke("LoadRewardedAd", RetryDelaySeconds(m_rvRetryAttempt));
}

void MaxAd::OnRewardedAdRevenuePaidEvent() {
  // The reward follows the paid impression, not the reward notification.
  if (m_rvCallback) m_rvCallback();
  Arena::AppsFlyerEvent::OnTrickEvent("ShowRV", "展示RV");
}

void MaxAd::OnRewardedAdHiddenEvent() { LoadRewardedAd(); }
void MaxAd::OnRewardedAdFailedToDisplayEvent() { LoadRewardedAd(); }

// With no ad ready the callback runs at once, so the caller's flow continues, and nothing is
// counted or reported.
void MaxAd::ShowInterstitial(Callback callback) {
  if (!AdSdk::IsInterstitialReady(m_interstitialAdUnitId)) {
    if (callback) callback();
    return;
  }
  m_interstitialCallback = std::move(callback);
  AdSdk::ShowInterstitial(m_interstitialAdUnitId);
  Arena::AppsFlyerEvent::OnTrickEvent("ShowInter", "展示插页");
  Arena::GameData::InterstitialShow = Arena::GameData::InterstitialShow + 1;
  const int n = Arena::GameData::InterstitialShow;
  // Exact comparison sends each milestone once as the count climbs: the third show sends ShowInter
  // and ShowInter3, the fourth only ShowInter.
  if (n == 3 || n == 5 || n == 10)
    Arena::AppsFlyerEvent::OnTrickEvent("ShowInter" + std::to_string(n), "观看第" + std::to_string(n) + "次插页广告");
}

void MaxAd::ShowRv(Callback rvCallback, Callback adsNotReady) {
  if (AdSdk::IsRewardedAdReady(m_rvAdUnitId)) {
    // Stored before the show call, so it is in place when the paid notification arrives.
    m_rvCallback = std::move(rvCallback);
    AdSdk::ShowRewardedAd(m_rvAdUnitId);
  } else if (adsNotReady) {
    adsNotReady();
  }
}

void MaxAd::ShowBanner() {
  AdSdk::ShowBanner(m_bannerAdUnitId);
  Arena::AppsFlyerEvent::OnTrickEvent("ShowBanner", "展示banner");
}

void MaxAd::HideBanner() { AdSdk::HideBanner(m_bannerAdUnitId); }

void MaxAd::ShowMediumBanner() {
  AdSdk::ShowMRec(m_mediumBannerAdUnitId);
  Arena::AppsFlyerEvent::OnTrickEvent("ShowMediumBanner", "展示MediumBanner");
}

void MaxAd::HideMediumBanner() { AdSdk::HideMRec(m_mediumBannerAdUnitId); }

}  // namespace Monetize
