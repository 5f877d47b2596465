#pragma once
// A wrapper on a facade object over the ad SDK stand-in, with every format on.

#include "hud/HudFixture.h"
#include "monetize/AdManager.h"
#include "monetize/MaxAd.h"
#include "platform/ads/AdSdk.h"
#include "progress/GameData.h"

namespace Arena::Testing {

class AdFixture : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    Monetize::AdManager::ResetForTests();
    GameData::InterstitialShow = 0;
  }
  void TearDown() override {
    Monetize::AdManager::ResetForTests();
    HudFixture::TearDown();
  }
  /// Test mode with no latency to speak of; fill decides whether loads succeed.
  static AdSdkConfig Config(float fill) {
    AdSdkConfig c;
    c.initLatencySeconds = 0.0f;
    c.draw = false;
    c.test.fillRate = fill;
    c.test.loadLatencySeconds = 0.0f;
    c.test.rewardedCountdownSeconds = 1.0f;
    return c;
  }
  /// The facade object with the wrapper on it; run one frame so both start
  /// and a second so the SDK reports it is ready.
  Monetize::MaxAd* MakeWrapper(float fill = 1.0f, bool all = true) {
    AdSdk::Configure(Config(fill));
    GameObject* g = GameObject::Create("Ads");
    g->SetActive(false);
    g->AddComponent<Monetize::AdManager>();
    auto* w = g->AddComponent<Monetize::MaxAd>();
    w->enableBanner = w->enableMediumBanner = w->enableInterstitial = w->enableRv = all;
    g->SetActive(true);
    return w;
  }
  /// SDK-layer calls of the trace with this name.
  int SdkCalls(const std::string& call) const {
    int n = 0;
    for (auto& l : Of("ad"))
      if (l.value("layer", "") == "sdk" && l.value("call", "") == call) ++n;
    return n;
  }
  /// Game times of the SDK-layer calls with this name.
  std::vector<double> SdkCallTimes(const std::string& call) const {
    std::vector<double> out;
    for (auto& l : Of("ad"))
      if (l.value("layer", "") == "sdk" && l.value("call", "") == call) out.push_back(l.value("t", 0.0));
    return out;
  }
  /// The value sent with the analytics event name (its one-entry map).
  std::string EventValue(const std::string& name) const {
    for (auto& l : Of("event"))
      if (l.value("name", "") == name) return l["values"].value(name, "");
    return "";
  }
};

}  // namespace Arena::Testing
