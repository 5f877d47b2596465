#pragma once
// The mediation wrapper: drives the ad SDK and fills the facade's hooks.
//
// Before its first frame it initialises the SDK with sdkKey; when the SDK
// reports it is ready it creates the banner and the medium rectangle, keeps
// one interstitial and one rewarded ad loaded (a failed load retries after
// 2^min(6, failures) seconds, without end), installs its operations into
// AdManager and sets AdManager::IsInitialized.
//
// Ad unit ids and the SDK key: a scene may set them, but normally leaves them
// empty and the wrapper takes them from the settings file (ads.sdk_key,
// ads.banner_unit, ads.mrec_unit, ads.interstitial_unit, ads.rewarded_unit).
// They are never logged or traced.
//
// Analytics: "ShowInter" per shown interstitial (and "ShowInter3/5/10" at
// those lifetime counts, GameData::InterstitialShow), "ShowRV" when a shown
// rewarded ad's revenue is paid (the moment the reward is granted),
// "ShowBanner" / "ShowMediumBanner" on every show call.
//
// Lifetime: the hooks call this object, so it must live as long as the
// facade: put it on the facade's object (which survives scene loads). Only
// the first live wrapper initialises; a later copy does nothing.
// Main thread only; the SDK's notifications arrive on it.

#include <string>
#include <vector>

#include "monetize/AdManager.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Behaviour.h"

namespace Monetize {

class MaxAd : public Arena::Behaviour {
 public:
  /// Given to the SDK before it initialises; empty: the setting ads.sdk_key.
  std::string sdkKey;
  bool enableBanner = false;
  /// Empty: the setting ads.banner_unit.
  std::string androidBannerAdUnitId;
  /// Never read by this build.
  std::string iosBannerAdUnitId;
  Arena::BannerPosition bannerPosition = Arena::BannerPosition::BottomCenter;
  bool enableMediumBanner = false;
  /// Empty: the setting ads.mrec_unit.
  std::string androidMediumBannerAdUnitId;
  std::string iosMediumBannerAdUnitId;
  Arena::AdViewPosition mediumBannerPosition = Arena::AdViewPosition::BottomCenter;
  bool enableInterstitial = false;
  /// Empty: the setting ads.interstitial_unit.
  std::string androidInterstitialAdUnitId;
  std::string iosInterstitialAdUnitId;
  bool enableRv = false;
  /// Empty: the setting ads.rewarded_unit.
  std::string androidRvAdUnitId;
  std::string iosRvAdUnitId;

  void Reflect(Arena::Fields& f) override;
  void Awake() override;
  /// InitSdk.
  void Start() override;
  /// Drops its SDK subscriptions (the hooks stay, but do nothing once it is gone).
  void OnDestroy() override;

  /// Seconds before the next load after the given number of consecutive
  /// failed loads: 2^min(6, failures) (1 -> 2 s, 6 and more -> 64 s).
  static float RetryDelaySeconds(int failures);

  /// Consecutive failed loads so far (tests, tuning).
  int interstitialRetryAttempt() const { return m_interRetryAttempt; }
  int rewardedRetryAttempt() const { return m_rvRetryAttempt; }

 private:
  void InitSdk();
  void InitUnitIds();
  void InitAds();
  void InitializeBannerAds();
  void InitializeMediumBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ShowInterstitial(Callback callback);
  void ShowRv(Callback rvCallback, Callback adsNotReady);
  void ShowBanner();
  void HideBanner();
  void ShowMediumBanner();
  void HideMediumBanner();

  void OnSdkInitialized();
  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialDisplayedEvent() {}
  void OnInterstitialClickedEvent() {}
  void OnInterstitialHiddenEvent();
  void OnInterstitialAdFailedToDisplayEvent();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdDisplayedEvent() {}
  void OnRewardedAdClickedEvent() {}
  void OnRewardedAdRevenuePaidEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdReceivedRewardEvent() {}

  /// Runs fn on this wrapper while it lives (SDK handlers and facade hooks outlive nothing).
  template <class F>
  auto Guard(F fn);

  std::string m_bannerAdUnitId;
  std::string m_mediumBannerAdUnitId;
  std::string m_interstitialAdUnitId;
  std::string m_rvAdUnitId;
  int m_interRetryAttempt = 0;
  Callback m_interstitialCallback;
  int m_rvRetryAttempt = 0;
  Callback m_rvCallback;

  // Unsubscribe list: one entry per handler added to an SDK notification.
  std::vector<std::function<void()>> unsubscribe_;
  bool initStarted_ = false;
  static inline Arena::Ref<MaxAd> s_live;
};

}  // namespace Monetize
