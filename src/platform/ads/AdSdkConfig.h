#pragma once
// How the ad SDK stand-in behaves. The app fills it from the settings file
// (test-mode values) and hands it to AdSdk::Configure before the first scene.
// The ad unit strings are not part of it: the ad wrapper passes them with
// each call, as it would to a real SDK.

#include <cstdint>
#include <string>

namespace Arena {

/// Test-mode switches. Every chance is drawn from the SDK's own generator,
/// seeded with `seed`, never from the game's Random, so ads do not change the
/// game's random sequences.
struct AdTestMode {
  uint32_t seed = 1;
  /// Chance 0..1 that a load finds an ad; a miss sends load failed (NoFill).
  float fillRate = 1.0f;
  /// Seconds of game time from a load call to its loaded / load-failed notification.
  float loadLatencySeconds = 0.5f;
  /// Chance 0..1 that showing a loaded full-screen ad fails (display failed).
  float displayFailureRate = 0.0f;
  /// Chance 0..1 that a shown impression is reported as paid (revenue paid).
  float revenuePaidRate = 1.0f;
  /// Revenue reported per impression, US dollars.
  double revenuePerImpression = 0.01;
  /// Seconds a rewarded ad plays before the reward is earned and it may be closed.
  float rewardedCountdownSeconds = 5.0f;
  /// True: the close button is there during the countdown too, and closing
  /// early forfeits the reward (a skippable creative).
  bool rewardedSkippable = false;
  /// Seconds after an interstitial is displayed before its close button appears.
  float interstitialCloseDelaySeconds = 0.0f;
  /// Headless play: the "user" presses close by itself, autoCloseDelaySeconds
  /// after the close button appeared.
  bool autoClose = false;
  float autoCloseDelaySeconds = 0.5f;
  /// Seconds before a banner or medium rectangle whose load failed tries again.
  float adViewRetrySeconds = 10.0f;
  /// The reward record of rewarded ads.
  std::string rewardLabel = "reward";
  int rewardAmount = 1;
};

struct AdSdkConfig {
  /// The SDK key from the settings; AdSdk::SetSdkKey replaces it. Never logged.
  std::string sdkKey;
  /// Seconds of game time from InitializeSdk to the initialised notification.
  float initLatencySeconds = 0.25f;
  /// Draw the test ads into the 2D draw list in the draw phase (never headless).
  bool draw = true;
  AdTestMode test;
};

}  // namespace Arena
