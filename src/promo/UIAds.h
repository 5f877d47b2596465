#pragma once
// The cross-promotion tile of the main menu: fetches a campaign (JSON) from
// the promotion server, shows its one or two pictures and its call to
// action, plays one of its attention animations ("Shake", "2 Parts",
// "3 Parts"), reports every impression tracker, and on a press opens the
// landing page through the system opener and reports every click tracker.
// While it stays shown it asks again every 15.5 s.
//
// The server's base address and the publisher id are the settings
// promo.base_address and promo.publisher_id. A failed request, a body that
// is not a campaign, or a server error changes nothing; a picture that does
// not arrive leaves the default picture in its image.
//
// The server is not trusted: the campaign is parsed off the main thread
// (Jobs) with a depth limit, its texts are capped (ReadCampaign), pictures
// are decoded off the main thread and scaled to the tile (WebRequest), and
// tracker addresses are logged with their id values masked.
//
// The refresh clock is the game clock (seconds of game time), which runs
// with the wall clock in a window and stays deterministic headless.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace PromoAds {

class UIAds : public Arena::Behaviour {
 public:
  /// The campaign record as the server sends it; members it lacks read as empty.
  struct Campaign {
    std::string ImgMain;
    /// Empty for a one-picture campaign.
    std::string ImgVice;
    /// Empty means "Play".
    std::string CtaText;
    std::string LandingPage;
    std::vector<std::string> ImpTracking;
    std::vector<std::string> ClickTracking;
    template <class F>
    void JsonMembers(F& f) {
      f("ImgMain", ImgMain);
      f("ImgVice", ImgVice);
      f("CtaText", CtaText);
      f("LandingPage", LandingPage);
      f("ImpTracking", ImpTracking);
      f("ClickTracking", ClickTracking);
    }
  };

  /// The tile's animator, with the states "Shake", "2 Parts" and "3 Parts".
  Arena::Ref<Arena::Animator> animator;
  Arena::Ref<Arena::Image> iconImage;
  Arena::Ref<Arena::Image> viceIconImage;
  /// Shown when a picture download ends, until the picture replaces it.
  std::shared_ptr<Arena::Sprite> defaultSprite;
  Arena::Ref<Arena::Text> ctaText;
  /// The press area.
  Arena::Ref<Arena::Button> button;

  void Reflect(Arena::Fields& f) override;
  void Awake() override;
  /// Each showing: a request now and a refresh chain of one per 15.5 s.
  void OnEnable() override;

  /// The address of the campaign request (base, "/get_ads", the twelve-key
  /// query; with android.limit_ad_tracking the ifa and deviceid values are empty).
  static std::string CampaignAddress();

  /// What a campaign may hold before the tile takes it: the call to action
  /// is one line (control characters become spaces) cut to
  /// kMaxCtaCharacters (a line of the tile), an address longer
  /// than kMaxAddressBytes is dropped, and only the first kMaxTrackers
  /// trackers of each list are kept (one log line says how many were not).
  static constexpr size_t kMaxCtaCharacters = 40;
  static constexpr size_t kMaxAddressBytes = 2048;
  static constexpr size_t kMaxTrackers = 10;
  /// Reads a campaign body with those caps applied (any thread: touches no
  /// game state); notes gets the lines to log. False, and why, when it is
  /// not a campaign.
  static bool ReadCampaign(const std::string& body, Campaign& out, std::vector<std::string>* notes = nullptr,
                           std::string* why = nullptr);

 private:
  void LoadAd();
  void RefreshCampaign();
  Arena::Coroutine GetCampaign(std::string url);
  Arena::Coroutine UpdateSprite(Arena::Ref<Arena::Image> img, std::string mediaUrl);
  Arena::Coroutine FireLink(std::string url);
  void UpdateCampaign(const Campaign& result);

  /// Game time of the last campaign request.
  double _lastRefreshTime = -1e30;
  std::vector<int> pressHandlers_;
};

}  // namespace PromoAds
