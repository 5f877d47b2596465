#include "promo/UIAds.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Jobs.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"
#include "platform/web/JsonUtility.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebUrl.h"
#include "promo/TrafficInfo.h"

namespace PromoAds {

using namespace Arena;

ARENA_REGISTER_COMPONENT(UIAds)

namespace {
constexpr float kRefreshDelay = 15.5f;
constexpr double kMinRefreshGap = 15.0;

// Cuts text to at most max characters (UTF-8 code points), never inside one.
std::string CutCharacters(const std::string& text, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars++ == max) return text.substr(0, i);
  }
  return text;
}

// The tile shows one line: a control character from the server (a line
// break, a tab, an escape, NUL, DEL or one of the C1 set) becomes a space, so
// it can neither break the line nor reach the font as a glyph it lacks.
std::string PlainLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// An address longer than any the tile needs is dropped, not cut (a cut
// address would point somewhere else).
void CapAddress(std::string& url) {
  if (url.size() > UIAds::kMaxAddressBytes) url.clear();
}

void CapAddresses(std::vector<std::string>& urls, const char* what, std::vector<std::string>* notes) {
  if (urls.size() > UIAds::kMaxTrackers) {
    if (notes)
      notes->push_back(std::string("promo: the campaign has ") + std::to_string(urls.size()) + " " + what +
                       " trackers; " + std::to_string(urls.size() - UIAds::kMaxTrackers) + " of them are not reported");
    urls.resize(UIAds::kMaxTrackers);
  }
  for (std::string& u : urls) CapAddress(u);
  urls.erase(std::remove(urls.begin(), urls.end(), std::string()), urls.end());
}
}  // namespace

bool UIAds::ReadCampaign(const std::string& body, Campaign& out, std::vector<std::string>* notes, std::string* why) {
  Campaign c;
  if (!JsonUtility::FromJson(body, c, why)) return false;
  c.CtaText = CutCharacters(PlainLine(c.CtaText), kMaxCtaCharacters);
  CapAddress(c.ImgMain);
  CapAddress(c.ImgVice);
  CapAddress(c.LandingPage);
  CapAddresses(c.ImpTracking, "impression", notes);
  CapAddresses(c.ClickTracking, "click", notes);
  out = std::move(c);
  return true;
}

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
  // A player who limited ad tracking is sent with neither id (the keys stay, empty).
  const bool limited = Settings::GetBool("android.limit_ad_tracking");
  return Settings::GetString("promo.base_address") + "/get_ads" +
         "?placementwidth=512&placementheight=512&os=" + TrafficInfo::OS() +
         "&devicemodel=" + TrafficInfo::DeviceModel() + "&ifa=" + (limited ? "" : TrafficInfo::Idfa()) +
         "&deviceid=" + (limited ? "" : TrafficInfo::DeviceId()) + "&appname=" + TrafficInfo::AppName() + "&bundle=" + bundle +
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
  // Parsed beside the game (the body may be up to its cap of hostile JSON);
  // shown in the frame the parse hands back, if the tile is still there.
  struct Parse {
    std::string body;
    Campaign campaign;
    std::vector<std::string> notes;
    bool ok = false;
  };
  auto p = std::make_shared<Parse>();
  p->body = req->text();
  Ref<UIAds> self = this;
  Jobs::Run([p] { p->ok = ReadCampaign(p->body, p->campaign, &p->notes); },
            [p, self] {
              if (!self || !p->ok) return;
              for (const std::string& note : p->notes) Debug::Log(note);
              self->UpdateCampaign(p->campaign);
            });
}

void UIAds::UpdateCampaign(const Campaign& result) {
  StartCoroutine(UpdateSprite(iconImage, result.ImgMain));
  if (ctaText) ctaText->SetText(result.CtaText.empty() ? "Play" : result.CtaText);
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
  // Tracker addresses may carry the player's ids: logged masked.
  if (req->ok()) Debug::Log("link reported : " + WebUrl::Masked(url));
}

}  // namespace PromoAds
