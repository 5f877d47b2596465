#pragma once
// The game's one door to advertising: show and hide the banner and the
// medium rectangle ("medium banner"), show interstitials and rewarded ads.
//
// The facade holds no ad logic. The mediation wrapper installs one hook per
// operation once the ad SDK is ready and then sets IsInitialized; until then
// the gated operations log "Sdk Init fail!" and do nothing. A hook of an ad
// format that is switched off stays empty, and calling it does nothing.
//
//   Monetize::AdManager::ShowRv([] { /* reward */ }, [] { /* no ad loaded */ });
//
// The first facade object in a scene survives every scene load; later copies
// destroy themselves (with their object) at creation. Main thread only.

#include <functional>

#include "platform/core/Behaviour.h"

namespace Monetize {

/// A nullable, parameterless function owned by whoever holds it.
using Callback = std::function<void()>;

class AdManager : public Arena::Behaviour {
 public:
  // Hooks, installed by the mediation wrapper only.
  static inline Callback ShowBannerAction;
  static inline Callback HideBannerAction;
  static inline Callback ShowMediumBannerAction;
  static inline Callback HideMediumBannerAction;
  static inline std::function<void(Callback)> ShowInterstitialAction;
  static inline std::function<bool()> IsInterstitialFunc;
  /// (reward callback, not-ready callback)
  static inline std::function<void(Callback, Callback)> ShowRvAction;

  /// False at start; the wrapper sets it once the SDK reported it is ready
  /// and the hooks are installed. Readable and writable by anyone.
  static inline bool IsInitialized = false;

  /// The first facade keeps itself across scene loads; a later one destroys
  /// itself and its object.
  void Awake() override;

  /// Gated: the banner hook.
  static void ShowBanner();
  static void HideBanner();
  /// Gated: the medium rectangle hooks.
  static void ShowMediumBanner();
  static void HideMediumBanner();
  /// Not gated: the interstitial hook with callback; without a hook nothing
  /// happens and the callback does not run.
  static void ShowInterstitial(Callback callback);
  /// Not gated: the hook's answer, false without a hook.
  static bool IsInterstitialReady();
  /// Gated: the rewarded hook. At most one of the two callbacks runs: the
  /// not-ready one at once (no ad loaded), or the reward one when the shown
  /// ad's revenue is reported. Before initialisation neither runs.
  static void ShowRv(Callback rewardCallback, Callback adsNotReadyCallback);

  /// Tests: no hooks, not initialised, no facade object.
  static void ResetForTests();

 private:
  static void ActionProxy(const Callback& action);
  static void ActionProxy(const std::function<void(Callback, Callback)>& action, Callback reward, Callback notReady);
  static inline Arena::Ref<AdManager> s_instance;
};

}  // namespace Monetize
