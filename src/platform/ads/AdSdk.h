#pragma once
// Stand-in for the ad mediation SDK: initialisation with a key, banners,
// medium rectangles ("mrec"), interstitials and rewarded ads, each with the
// notifications a mediation SDK sends. Ads are test ads: whether a load fills,
// how long it takes and whether a show fails come from AdSdkConfig's test
// mode, drawn from the SDK's own seeded generator.
//
// Threading and timing: everything runs on the main thread. A call changes
// the SDK's state at once; its notifications are queued and delivered in the
// input phase of a frame (phase 1 of Engine::Frame), once their game-time
// latency has passed, in the order they were caused. A notification caused
// while notifications are being delivered waits for the next frame.
//
// Order of the notifications of one full-screen ad:
//   Load  -> OnAdLoaded | OnAdLoadFailed(NoFill)
//   Show  -> OnAdDisplayed -> OnAdRevenuePaid -> [OnAdClicked...]
//            -> [rewarded: OnAdReceivedReward when the countdown ends]
//            -> OnAdHidden when the user closes it
//   Show that fails -> OnAdDisplayFailed only (no displayed, no hidden)
// A shown ad is used up: the unit needs a new Load before IsReady is true again.
//
// Secrets: the SDK key and the ad unit strings are never written to the log
// or the trace. Every call and notification is traced as
//   {"kind":"ad","call":<name>,"format":"banner|mrec|interstitial|rewarded|sdk","layer":"sdk"}
// with "code" on failures, "ready" on IsReady and "amount" on rewards.

#include <string>
#include <vector>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdSdkConfig.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"

namespace Arena {

/// Notifications of a banner or a medium rectangle.
struct AdViewEvents {
  AdEvent<const std::string&, const AdInfo&> OnAdLoaded;
  AdEvent<const std::string&, const AdError&> OnAdLoadFailed;
  AdEvent<const std::string&, const AdInfo&> OnAdClicked;
  /// Once per loaded creative, when it is first on screen.
  AdEvent<const std::string&, const AdInfo&> OnAdRevenuePaid;
};

/// Notifications of an interstitial.
struct FullscreenAdEvents {
  AdEvent<const std::string&, const AdInfo&> OnAdLoaded;
  AdEvent<const std::string&, const AdError&> OnAdLoadFailed;
  AdEvent<const std::string&, const AdInfo&> OnAdDisplayed;
  AdEvent<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailed;
  AdEvent<const std::string&, const AdInfo&> OnAdClicked;
  AdEvent<const std::string&, const AdInfo&> OnAdRevenuePaid;
  /// The user closed the ad.
  AdEvent<const std::string&, const AdInfo&> OnAdHidden;
};

/// Notifications of a rewarded ad: those of an interstitial plus the reward.
struct RewardedAdEvents : FullscreenAdEvents {
  AdEvent<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedReward;
};

class AdSdk {
 public:
  // --- set-up --------------------------------------------------------------
  /// Replaces the test-mode behaviour and reseeds the SDK's generator. Call
  /// before InitializeSdk; Engine::Reset puts the defaults back.
  static void Configure(const AdSdkConfig& config);
  static const AdSdkConfig& config();

  /// Sent once the SDK is initialised (initLatencySeconds after InitializeSdk).
  static inline AdEvent<const AdSdkConfiguration&> OnSdkInitializedEvent;
  /// The key the SDK initialises with (replaces AdSdkConfig::sdkKey). Kept in memory only.
  static void SetSdkKey(const std::string& key);
  /// Starts initialisation. Without a key it logs one error and never
  /// initialises. Called again after initialisation it sends the initialised
  /// notification again (for late subscribers); while initialising, nothing.
  static void InitializeSdk();
  /// True once the initialised notification was delivered.
  static bool IsInitialized();

  // --- notifications of each format -----------------------------------------
  static inline AdViewEvents Banner;
  static inline AdViewEvents MRec;
  static inline FullscreenAdEvents Interstitial;
  static inline RewardedAdEvents Rewarded;

  // --- banner: a strip the width of the screen at top or bottom --------------
  /// Creates the banner of unit at position, hidden, and starts loading it
  /// (a failed load retries every adViewRetrySeconds). Again on the same unit:
  /// moves it and loads again.
  static void CreateBanner(const std::string& unit, BannerPosition position);
  /// The colour of the strip behind the creative (default: none, transparent).
  static void SetBannerBackgroundColor(const std::string& unit, Color color);
  /// Shows the banner; it is drawn once loaded. A unit never created: warning.
  static void ShowBanner(const std::string& unit);
  static void HideBanner(const std::string& unit);
  /// Removes the banner; pending notifications of it are dropped.
  static void DestroyBanner(const std::string& unit);

  // --- medium rectangle (300x250 dp) -------------------------------------------
  static void CreateMRec(const std::string& unit, AdViewPosition position);
  static void ShowMRec(const std::string& unit);
  static void HideMRec(const std::string& unit);
  static void DestroyMRec(const std::string& unit);

  // --- interstitial --------------------------------------------------------------
  /// Loads one ad into unit. While the unit is loading, loaded or showing: ignored.
  static void LoadInterstitial(const std::string& unit);
  static bool IsInterstitialReady(const std::string& unit);
  /// Shows the loaded ad of unit full screen (placement is reported back in AdInfo).
  static void ShowInterstitial(const std::string& unit, const std::string& placement = "");

  // --- rewarded ---------------------------------------------------------------------
  static void LoadRewardedAd(const std::string& unit);
  static bool IsRewardedAdReady(const std::string& unit);
  static void ShowRewardedAd(const std::string& unit, const std::string& placement = "");

  /// True when unit (of any full-screen format) holds a loaded ad it can show.
  static bool IsReady(const std::string& unit);

  // --- what is on screen ------------------------------------------------------------
  /// True while an interstitial or rewarded ad covers the screen (from the show
  /// call until it is closed). The game keeps running beneath it.
  static bool IsShowingFullscreenAd();
  /// The format of the full-screen ad on screen (meaningful while IsShowingFullscreenAd).
  static AdFormat ShowingFormat();
  /// True while the close button of the full-screen ad is on screen.
  static bool CanClose();
  /// Seconds left of the rewarded countdown (0 when none runs).
  static float RewardedSecondsLeft();
  /// True when the banner or medium rectangle of unit is shown and loaded (drawn).
  static bool IsAdViewVisible(const std::string& unit);

  // --- the user ------------------------------------------------------------------------
  /// The user presses the close button of the full-screen ad. False (nothing
  /// happens) when no close button is on screen.
  static bool SimulateClose();
  /// The user taps the topmost ad: the full-screen ad, else a medium
  /// rectangle, else a banner. False when no ad is on screen.
  static bool SimulateClick();
  /// A press of the primary pointer at pos (screen pixels, origin bottom-left):
  /// close button or ad body. True when an ad took the press (a full-screen
  /// ad takes every press), so the game should not see it.
  static bool HandlePointerDown(Vector2 pos);

  // --- drawing ----------------------------------------------------------------------------
  /// Appends the quads of every ad on screen (what the draw phase adds to
  /// DrawList2D), bottom to top.
  static void AppendQuads(std::vector<Quad2D>& out);
};

}  // namespace Arena
