// The shipped screens leave the ads' places free: the banner ad is drawn over
// the bottom 50 dp whenever it shows, the medium rectangle over the lower part
// during a loss, and each takes the presses on it, so a button under one (the
// menu's shop button was, half) could not be pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdLayout.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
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
