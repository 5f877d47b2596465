/*
 * Passes static ad calls on to hooks held in static members, so callers need no facade object. The
 * banner and rewarded calls write a trace line and then go through ActionProxy, which stops them
 * until IsInitialized is set; the interstitial pair tests only whether its hook exists.
 */
#include "monetize/AdManager.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/trace/Trace.h"

namespace Monetize {

ARENA_REGISTER_COMPONENT_AS(Monetize::AdManager, "AdManager")

namespace {
// Facade calls appear in the trace next to the SDK's own lines.
void TraceCall(const char* call, const char* format) {
  Arena::Trace::Write("ad", {{"call", call}, {"format", format}});
}
}  // namespace

void AdManager::Awake() {
  // A repeated call on the registered facade passes this test. A second facade has to return here,
  // or it would replace s_instance although its object is being destroyed.
  if (s_instance && s_instance.get() != this) {
    Arena::Destroy(gameObject());
    return;
  }
  s_instance = this;
  Arena::DontDestroyOnLoad(gameObject());
}

void AdManager::ActionProxy(const Callback& action) {
  if (!IsInitialized) {
    Arena::Debug::Log("Sdk Init fail!");
    return;
  }
  if (action) action();
}

void AdManager::ActionProxy(const std::function<void(Callback, Callback)>& action, Callback reward,
                            Callback notReady) {
  if (!IsInitialized) {
    Arena::Debug::Log("Sdk Init fail!");
    return;
  }
  // An empty hook drops both callbacks unrun, just as the closed gate above does, so a caller must
  // not wait for one of them.
  if (action) action(std::move(reward), std::move(notReady));
}

void AdManager::ShowBanner() {
  // Traced before the gate, so a call refused for lack of initialisation still shows up in the
  // trace.
  TraceCall("ShowBanner", "banner");
  ActionProxy(ShowBannerAction);
}

void AdManager::HideBanner() {
  TraceCall("HideBanner", "banner");
  ActionProxy(HideBannerAction);
}

void AdManager::ShowMediumBanner() {
  TraceCall("ShowMediumBanner", "mrec");
  ActionProxy(ShowMediumBannerAction);
}

void AdManager::HideMediumBanner() {
  TraceCall("HideMediumBanner", "mrec");
  ActionProxy(HideMediumBannerAction);
}

void AdManager::ShowInterstitial(Callback callback) {
  TraceCall("ShowInterstitial", "interstitial");
  if (ShowInterstitialAction) ShowInterstitialAction(std::move(callback));
}

bool AdManager::IsInterstitialReady() { return IsInterstitialFunc ? IsInterstitialFunc() : false; }

void AdManager::ShowRv(Callback rewardCallback, Callback adsNotReadyCallback) {
  TraceCall("ShowRv", "rewarded");
  ActionProxy(ShowRvAction, std::move(rewardCallback), std::move(adsNotReadyCallback));
}

void AdManager::ResetForTests() {
  ShowBannerAction = nullptr;
  HideBannerAction = nullptr;
  ShowMediumBannerAction = nullptr;
  HideMediumBannerAction = nullptr;
  ShowInterstitialAction = nullptr;
  IsInterstitialFunc = nullptr;
  ShowRvAction = nullptr;
  IsInitialized = false;
  s_instance = nullptr;
}

}  // namespace Monetize
