#pragma once
// The records and enumerations of the ad SDK stand-in: formats, anchor
// positions, error codes and what the notifications carry.

#include <string>

namespace Arena {

/// The four ad formats the SDK serves.
enum class AdFormat { Banner, MRec, Interstitial, Rewarded };

/// "banner", "mrec", "interstitial" or "rewarded" (the trace's `format`).
const char* AdFormatName(AdFormat f);

/// Where a banner or medium rectangle is anchored on the screen. Banners fill
/// the width of the screen at top or bottom; the horizontal part picks where
/// the creative sits in that strip.
enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  CenterLeft,
  Centered,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};
/// Banners and medium rectangles share the anchor list.
using BannerPosition = AdViewPosition;

/// Error codes carried by the load-failed and display-failed notifications.
namespace AdErrorCode {
constexpr int NoFill = 204;             ///< no ad available (test mode: the fill-rate draw missed)
constexpr int NotInitialized = -2;      ///< the call came before the SDK reported it was initialised
constexpr int NotReady = -3;            ///< show asked for a unit with no loaded ad
constexpr int AlreadyShowing = -4;      ///< another full-screen ad is on screen
constexpr int DisplayFailed = -5;       ///< the creative could not be shown (test mode: display-failure draw)
constexpr int InvalidUnit = -6;         ///< empty ad unit string
}  // namespace AdErrorCode

/// Why a load or a display failed.
struct AdError {
  int code = 0;
  std::string message;
};

/// What the SDK knows about one ad. The unit string is the caller's own; the
/// SDK never writes it to the log or the trace.
struct AdInfo {
  std::string adUnitIdentifier;
  AdFormat format = AdFormat::Banner;
  std::string networkName = "Test Network";
  std::string creativeIdentifier;   ///< "test-<format>-<n>", n counts loads of the run
  std::string placement;            ///< as given to the show call ("" when none)
  double revenue = 0.0;             ///< paid for this impression, in US dollars
  std::string revenuePrecision = "exact";
};

/// What a rewarded ad grants when its countdown runs out.
struct AdReward {
  std::string label;
  int amount = 0;
};

/// Passed with the initialised notification.
struct AdSdkConfiguration {
  bool isSuccessfullyInitialized = true;
  bool isTestMode = true;
  std::string countryCode = "ZZ";
};

}  // namespace Arena
