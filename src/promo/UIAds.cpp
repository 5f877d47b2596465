#include "promo/UIAds.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"
#include "platform/web/JsonUtility.h"
#include "platform/web/WebRequest.h"
#include "promo/TrafficInfo.h"

namespace PromoAds {

using namespace Arena;

ARENA_REGISTER_COMPONENT(UIAds)

namespace {
constexpr float kRefreshDelay = 15.5f;
constexpr double kMinRefreshGap = 15.0;
}  // namespace

void UIAds::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("animator", animator);
  f("iconImage", iconImage);
  f("viceIconImage", viceIconImage);
  f("defaultSprite", defaultSprite);
  f("ctaText", ctaText);
  f("button", button);
}

void UIAds::Awake() { ExposeMethod("RefreshCampaign", [this] { RefreshCampaign(); }); }

void UIAds::OnEnable() { LoadAd(); }

std::string UIAds::CampaignAddress() {
  const std::string bundle = TrafficInfo::Bundle();
  return Settings::GetString("promo.base_address") + "/get_ads" +
         "?placementwidth=512&placementheight=512&os=" + TrafficInfo::OS() +
         "&devicemodel=" + TrafficInfo::DeviceModel() + "&ifa=" + TrafficInfo::Idfa() +
         "&deviceid=" + TrafficInfo::DeviceId() + "&appname=" + TrafficInfo::AppName() + "&bundle=" + bundle +
         "&appversion=" + TrafficInfo::AppVersion() +
         "&publisher_id=" + TrafficInfo::UrlEncode(Settings::GetString("promo.publisher_id")) + "&channel=" + bundle +
         "%3A512x512&adtype=native";
}

void UIAds::LoadAd() {
  StartCoroutine(GetCampaign(CampaignAddress()));
  _lastRefreshTime = Time::timeAsDouble;
  Invoke("RefreshCampaign", kRefreshDelay);
}

void UIAds::RefreshCampaign() {
  // A chain ends when the tile is hidden; refreshes scheduled by an earlier
  // showing come too early after the latest request and do nothing.
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  if (Time::timeAsDouble - _lastRefreshTime < kMinRefreshGap) return;
  LoadAd();
}

Coroutine UIAds::GetCampaign(std::string url) {
  auto req = WebRequest::Get(url);
  co_await WaitForRequest{req};
  if (!req->ok()) co_return;
  Campaign campaign;
  if (!JsonUtility::FromJson(req->text(), campaign)) co_return;
  UpdateCampaign(campaign);
}

void UIAds::UpdateCampaign(const Campaign& result) {
  StartCoroutine(UpdateSprite(iconImage, result.ImgMain));
  if (ctaText) ctaText->text = result.CtaText.empty() ? "Play" : result.CtaText;
  const bool two = !result.ImgVice.empty();
  if (two) StartCoroutine(UpdateSprite(viceIconImage, result.ImgVice));
  int pick = Random::Range(0, 2);
  if (animator) animator->Play(pick == 1 ? "Shake" : two ? "3 Parts" : "2 Parts");

  if (button) {
    for (int id : pressHandlers_) button->onClick.RemoveListener(id);
    pressHandlers_.clear();
    // The handler owns this campaign; the next campaign replaces both.
    auto campaign = std::make_shared<const Campaign>(result);
    Ref<UIAds> self = this;
    pressHandlers_.push_back(button->onClick.AddListener([self, campaign] {
      Application::OpenURL(campaign->LandingPage);
      if (!self) return;
      for (const auto& link : campaign->ClickTracking) self->StartCoroutine(self->FireLink(link));
    }));
  }
  for (const auto& link : result.ImpTracking) StartCoroutine(FireLink(link));
}

Coroutine UIAds::UpdateSprite(Ref<Image> img, std::string mediaUrl) {
  auto req = WebRequest::GetTexture(mediaUrl);
  co_await WaitForRequest{req};
  if (img) img->sprite = defaultSprite;
  if (req->ok() && req->texture()) {
    const auto& tex = req->texture();
    if (img)
      img->sprite = Sprite::Create(tex, Rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)},
                                   Vector2{0, 0});
  } else {
    Debug::Log(req->error());
  }
}

Coroutine UIAds::FireLink(std::string url) {
  auto req = WebRequest::Get(url);
  co_await WaitForRequest{req};
  if (req->ok()) Debug::Log("link reported : " + url);
}

}  // namespace PromoAds
