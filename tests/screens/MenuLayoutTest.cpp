// The shipped screens leave the ads' places free: the banner ad is drawn over
// the bottom 50 dp whenever it shows, the medium rectangle over the lower part
// during a loss, and each takes the presses on it, so a button under one (the
// menu's shop button was, half) could not be pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/AdLayout.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/GameData.h"
#include "screens/MetaFixture.h"

namespace Arena::Testing {
namespace {

class MenuLayoutTest : public MetaFixture {
 protected:
  // Every pressable thing now on screen that pokes into the banner strip,
  // by path. What sits inside a scrolling list is judged by the list's view.
  std::vector<std::string> UnderTheBanner(bool mrec = false) {
    Canvas::ForceUpdateCanvases();
    // The medium rectangle shows from a loss until a revive or a scene change.
    const Rect strip = mrec ? AdLayout::MRecRect(AdViewPosition::BottomCenter, Screen::width, Screen::height)
                            : AdLayout::BannerStrip(AdViewPosition::BottomCenter, Screen::width, Screen::height);
    const float top = strip.y + strip.height;
    std::vector<std::string> out;
    auto check = [&](Component* c, const std::string& what) {
      auto* rt = c->gameObject()->GetComponent<RectTransform>();
      if (rt && rt->ScreenRect().y < top - 0.5f) out.push_back(what + " " + Path(c->gameObject()));
    };
    for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects()) {
      for (Button* b : root->GetComponentsInChildren<Button>())
        if (!b->GetComponentInParent<RectMask2D>()) check(b, "button");
      for (RectMask2D* m : root->GetComponentsInChildren<RectMask2D>()) check(m, "list");
    }
    return out;
  }
  static std::string Path(GameObject* g) {
    std::string p = g->name;
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
    return p;
  }
};

TEST_F(MenuLayoutTest, NothingPressableOfTheMenuLiesUnderTheBanner) {
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Main"));
  Frames(3);
  EXPECT_EQ(UnderTheBanner(), std::vector<std::string>{}) << "main page";
  ASSERT_TRUE(Tap("Menu/MainMenu/Pages/MainPage/ShopButton"));
  Frames(3);
  ASSERT_TRUE(GameObject::Find("Menu/MainMenu/Pages/ShopPage")->activeInHierarchy());
  EXPECT_EQ(UnderTheBanner(), std::vector<std::string>{}) << "shop page";
}

TEST_F(MenuLayoutTest, NothingPressableOfTheQualifierScreenLiesUnderTheBanner) {
  GameData::GoldCount = 60;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("QualifierMain"));
  Frames(2);
  EXPECT_EQ(UnderTheBanner(), std::vector<std::string>{}) << "before entry";
  ASSERT_TRUE(Tap("Canvas/Entry/BuyButton"));
  Frames(2);
  EXPECT_EQ(UnderTheBanner(), std::vector<std::string>{}) << "entered";
}

// The unlock visit shows the new continent: the pulsing banner (at the top of
// its pulse too) stays above the continent's picture, never over it.
TEST_F(MenuLayoutTest, TheNewContinentBannerLeavesTheMapInSight) {
  GameData::ZhouIndex = 2;
  GameData::IsZhouLock = 1;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Main"));
  Frames(1);
  GameObject* page = GameObject::Find("Menu/MainMenu/Pages/MainPage");
  ASSERT_NE(page, nullptr);
  // Found from the page: an object that is not shown is not found by path.
  Transform* bannerAt = page->transform()->Find("UnlockBanner");
  Transform* mapAt = page->transform()->Find("ContinentCard/Pictures");
  ASSERT_NE(bannerAt, nullptr);
  ASSERT_NE(mapAt, nullptr);
  GameObject* banner = bannerAt->gameObject();
  GameObject* map = mapAt->gameObject();
  float lowest = 1e9f;
  for (int i = 0; i < 3 * 60; ++i) {
    Frames(1);
    Canvas::ForceUpdateCanvases();
    ASSERT_TRUE(banner->activeInHierarchy());
    auto* panel = banner->transform()->Find("Panel")->gameObject()->GetComponent<RectTransform>();
    lowest = std::min(lowest, panel->ScreenRect().y);
    // The glow behind it is a turning disc: its lowest point is a radius
    // below its centre, whatever the turn does to its box.
    auto* rays = banner->transform()->Find("Rays")->gameObject()->GetComponent<RectTransform>();
    const Rect box = rays->ScreenRect();
    lowest = std::min(lowest, box.y + box.height / 2 - rays->sizeDelta().x / 2 * rays->lossyScale().y);
  }
  const Rect pictures = map->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_GE(lowest, pictures.y + pictures.height) << "the banner's lowest edge over 3 s against the map's top";
}

// The qualifier screen's top bar and entry button keep margins: the title
// clear of BACK and of the gold pill, the ad button's caption clear of the
// button's edges.
TEST_F(MenuLayoutTest, QualifierTitleAndEntryCaptionKeepTheirMargins) {
  GameData::GoldCount = 10;  // less than an entry: the ad button shows
  ASSERT_TRUE(Engine::Get().LoadSceneNow("QualifierMain"));
  Frames(2);
  Canvas::ForceUpdateCanvases();
  auto rect = [](const std::string& path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->GetComponent<RectTransform>()->ScreenRect() : Rect{};
  };
  auto textWidth = [](const std::string& path) {
    GameObject* g = GameObject::Find(path);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->preferredWidth() : 0.0f;
  };
  constexpr float kMargin = 12.0f;
  const Rect title = rect("Canvas/TopBar/Title");
  const float half = textWidth("Canvas/TopBar/Title") / 2.0f;
  const float mid = title.x + title.width / 2.0f;
  const Rect back = rect("Canvas/TopBar/Back"), gold = rect("Canvas/TopBar/Gold");
  EXPECT_GE(mid - half, back.x + back.width + kMargin) << "title against BACK";
  EXPECT_LE(mid + half, gold.x - kMargin) << "title against the gold pill";
  ASSERT_TRUE(GameObject::Find("Canvas/Entry/RvButton")->activeInHierarchy());
  const Rect button = rect("Canvas/Entry/RvButton");
  EXPECT_LE(textWidth("Canvas/Entry/RvButton/Caption") + 2 * 24.0f, button.width) << "caption against the button's edges";
}

TEST_F(MenuLayoutTest, NoButtonOfTheResultPanelsLiesUnderTheAds) {
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Game1"));
  Frames(2);
  for (const char* panel : {"WinPanel", "FailPanel", "FinalPanel", "WinQualifierPanel", "FailQualifierPanel"}) {
    Transform* t = GameObject::Find("Hud/Hud")->transform()->Find(panel);  // hidden at start
    ASSERT_NE(t, nullptr) << panel;
    GameObject* p = t->gameObject();
    p->SetActive(true);
    EXPECT_EQ(UnderTheBanner(), std::vector<std::string>{}) << panel;
    const bool duringALoss = std::string(panel).find("Fail") != std::string::npos || std::string(panel) == "FinalPanel";
    if (duringALoss) {
      EXPECT_EQ(UnderTheBanner(true), std::vector<std::string>{}) << panel << " and the medium rectangle";
    }
    p->SetActive(false);
  }
}

}  // namespace
}  // namespace Arena::Testing
