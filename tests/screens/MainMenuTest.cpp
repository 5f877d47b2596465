// The main menu: pages, play and qualifier buttons, rank label, continent
// picture, name, progress bar and the unlock sequence.
#include <gtest/gtest.h>

#include <set>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/MetaFixture.h"
#include "screens/ZhouControl.h"

namespace Arena::Testing {
namespace {

// A menu with six continent pictures and names, a bar, a rank label, the
// unlock object and the backdrop. menuFirst lists the menu before the
// picture switcher (the start order must not matter).
nlohmann::json MenuScene(bool menuFirst = false) {
  // The references are scene paths, "Zhou/Z0" to "Zhou/Z5", so they must match the names of the
  // children built beside them.
  nlohmann::json pictures = nlohmann::json::array(), refs = nlohmann::json::array();
  for (int i = 0; i < 6; ++i) {
    pictures.push_back({{"name", "Z" + std::to_string(i)}});
    refs.push_back({{"ref", "Zhou/Z" + std::to_string(i)}});
  }
  nlohmann::json zhou = {{"name", "Zhou"},
                         {"components", {{{"type", "ZhouControl"}, {"fields", {{"zhou", refs}}}}}},
                         {"children", pictures}};
  nlohmann::json menu = nlohmann::json::parse(R"({"name": "Menu", "components": [
      {"type": "Animator", "fields": {"controller": "MainMenu"}},
      {"type": "UiManager", "fields": {"rankText": {"ref": "Canvas/Rank", "component": "Text"},
        "zhouControl": {"ref": "Canvas/Bar", "component": "ZhouLockImageControl"},
        "zhouAnimationObj": {"ref": "Unlock"}, "adBackground": {"ref": "Backdrop"},
        "zhou": {"ref": "Zhou", "component": "ZhouControl"}}}],
    "children": [{"name": "MainPage"}, {"name": "ShopPage", "active": false}]})");
  nlohmann::json rest = nlohmann::json::parse(R"([
    {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Rank", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "fields": {"text": "0"}}]},
      {"name": "Name", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"},
        {"type": "ZhouTextControl", "fields": {"zhouName": ["Asia", "Europe", "Africa", "Oceania", "America", "Antarctica"]}}]},
      {"name": "Bar", "transform": {"type": "RectTransform"}, "components": [{"type": "Slider"},
        {"type": "ZhouLockImageControl", "fields": {"slider": {"ref": "Canvas/Bar", "component": "Slider"},
          "text": {"ref": "Canvas/Bar/Label", "component": "Text"}}}],
       "children": [{"name": "Label", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]}]},
    {"name": "Unlock", "active": false},
    {"name": "Backdrop"}
  ])");
  // An array said as one: clang makes {x} of one json a copy of x, an object.
  nlohmann::json objects = nlohmann::json::array({MetaFixture::SoundObject()});
  // Only the order of the two roots differs, which lets a test show that the menu works whether
  // its picture switcher comes before or after it.
  if (menuFirst) {
    objects.push_back(menu);
    objects.push_back(zhou);
  } else {
    objects.push_back(zhou);
    objects.push_back(menu);
  }
  for (auto& o : rest) objects.push_back(o);
  return {{"name", "Main"}, {"objects", objects}};
}

class MainMenuTest : public MetaFixture {
 protected:
  // The single frame lets the components start, so saved values a test wants the menu to see must
  // be set before this call.
  void Open(bool menuFirst = false) {
    LoadJson(MenuScene(menuFirst));
    Frames(1);
  }
  ZhouControl* Pictures() { return GameObject::Find("Zhou")->GetComponent<ZhouControl>(); }
  Slider* Bar() { return GameObject::Find("Canvas/Bar")->GetComponent<Slider>(); }
  std::string Percent() { return GameObject::Find("Canvas/Bar/Label")->GetComponent<Text>()->text(); }
  std::string Name() { return GameObject::Find("Canvas/Name")->GetComponent<Text>()->text(); }
  std::string Rank() { return GameObject::Find("Canvas/Rank")->GetComponent<Text>()->text(); }
  UiManager* Menu() { return GameObject::Find("Menu")->GetComponent<UiManager>(); }
  // Counts active pictures rather than trusting shownIndex, so a second picture left on would be
  // noticed.
  int ShownPictures() {
    int n = 0;
    for (auto& z : Pictures()->zhou) n += z->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(MainMenuTest, NewPlayerSeesTheFirstContinentAnEmptyBarAndRank100) {
  Open();
  EXPECT_EQ(Pictures()->shownIndex(), 0);
  EXPECT_EQ(ShownPictures(), 1);
  EXPECT_EQ(Name(), "Asia");
  EXPECT_FLOAT_EQ(Bar()->value(), 0.0f);
  EXPECT_EQ(Percent(), "%0");
  EXPECT_EQ(Rank(), "100");
  // The lookup skips inactive objects, so this passes once the menu has hidden the backdrop, which
  // the scene starts active.
  EXPECT_FALSE(GameObject::Find("Backdrop"));
  EXPECT_EQ(PlayedCount("UnLock"), 0);
  EXPECT_EQ(UiManager::instance.get(), Menu());
  auto logs = Logs();
  // No tile in this scene; the bar is there.
  EXPECT_EQ(LogCount("请拖入需要控制的广告ui"), 1);
  // The message asks for the continent display script to be assigned; the scene wires zhouControl,
  // so it must not appear.
  EXPECT_EQ(LogCount("请拖入控制大洲的显示的脚本"), 0);
  // Reports that the object has no Animator of its own; the menu has one.
  EXPECT_EQ(LogCount("未找到自身的Animator组件。"), 0);
  EXPECT_EQ(LogCount("进入UIManager******************************"), 1);
}

TEST_F(MainMenuTest, ProgressLabelTable) {
  struct Case {
    float stored;
    float bar;
    const char* label;
  } cases[] = {{0.75f, 0.25f, "%25"}, {0.0f, 0.0f, "%0"}, {0.5f, 0.5f, "%50"},
               {2.0f / 3.0f, 1.0f - 2.0f / 3.0f, "%33.33333"}, {0.9f, 1.0f - 0.9f, "%10"}};
  // The stored value is the part still missing, so the bar shows one minus it: 0.75 gives 0.25 and
  // "%25". The 0.9 row leaves about 0.10000002 in float, and that noise must not reach the label,
  // while two thirds shows seven digits.
  for (const auto& c : cases) {
    Engine::Get().Reset();
    SetUp();
    // Set after SetUp, which reloads the saved data, and before Open, which reads it.
    GameData::IsZhouLockNumber = c.stored;
    Open();
    EXPECT_FLOAT_EQ(Bar()->value(), c.bar) << c.stored;
    EXPECT_EQ(Percent(), c.label) << c.stored;
  }
}

TEST_F(MainMenuTest, UnlockSequencePlaysOnceThenTheBarShowsProgress) {
  for (bool menuFirst : {false, true}) {
    Engine::Get().Reset();
    SetUp();
    GameData::ZhouIndex = 2;
    GameData::IsZhouLock = 1;
    GameData::IsZhouLockNumber = 0.4f;
    LoadJson(MenuScene(menuFirst));
    Frames(1);
    // ZhouIndex counts reached continents from one while pictures count from zero, so 2 selects
    // picture 1. With the unlock flag set the newest is shown instead of a random one.
    EXPECT_EQ(Pictures()->shownIndex(), 1) << "newest continent, menu first: " << menuFirst;
    // The name may be written a frame after the picture, depending on the start order, so it is
    // checked only now.
    Frames(1);
    EXPECT_EQ(Name(), "Europe") << "the name follows the picture";
    EXPECT_EQ(ShownPictures(), 1);
    EXPECT_EQ(PlayedCount("UnLock"), 1);
    EXPECT_TRUE(GameObject::Find("Unlock"));
    EXPECT_EQ(GameData::IsZhouLock, 0);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("IsZhouLock", -1), 0) << "cleared in the store";

    // The bar runs from full to empty in 5 s while the label counts down.
    float last = 1.0f;
    std::vector<std::string> labels;
    // 302 frames at 60 a second: the 5 s run and two more to let it finish.
    for (int i = 0; i < 60 * 5 + 2; ++i) {
      Frames(1);
      // The bar may rest but must not rise; the small allowance absorbs float rounding.
      EXPECT_LE(Bar()->value(), last + 1e-6f);
      last = Bar()->value();
      // Keeps a label only when it changes, so the list holds the countdown's steps in order.
      if (labels.empty() || labels.back() != Percent()) labels.push_back(Percent());
    }
    EXPECT_FLOAT_EQ(Bar()->value(), 0.0f);
    ASSERT_FALSE(labels.empty());
    // The first label is read after the run has begun, so a value in the nineties is expected
    // rather than %100.
    EXPECT_EQ(labels.front().substr(0, 2), "%9") << "the countdown starts near %100";
    EXPECT_EQ(labels.back(), "%0");
    EXPECT_EQ(LogCount("输出拉杆的数值"), 1);
  }
  // The next visit shows the bar at 1 - 0.4 without animation.
  lines.clear();
  // Loaded without a reset on purpose: the cleared flag and the stored 0.4 carry over from the
  // last pass of the loop.
  LoadJson(MenuScene());
  Frames(1);
  EXPECT_EQ(PlayedCount("UnLock"), 0);
  EXPECT_FALSE(GameObject::Find("Unlock"));
  EXPECT_FLOAT_EQ(Bar()->value(), 0.6f);
  EXPECT_EQ(Percent(), "%60");
  // A bar still animating would have moved after a second.
  Seconds(1.0);
  EXPECT_FLOAT_EQ(Bar()->value(), 0.6f);
}

TEST_F(MainMenuTest, ContinentIndexBeyondThePicturesIsClampedAndStored) {
  GameData::ZhouIndex = 7;
  // The flag makes the menu pick the newest continent, which keeps the result independent of the
  // random seed.
  GameData::IsZhouLock = 1;
  Open();
  EXPECT_EQ(GameData::ZhouIndex, 6);
  EXPECT_EQ(PlayerPrefs::GetInt("ZhouIndex", -1), 6);
  // 7 is cut to 6, the number of pictures, and the last of them has index 5.
  EXPECT_EQ(Pictures()->shownIndex(), 5);
}

TEST_F(MainMenuTest, RandomPictureAndNameStayAmongReachedContinents) {
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Engine::Get().Reset();
    SetUp();
    // Must follow SetUp, which seeds the generator with 7 and would make every round draw the same
    // picture.
    Random::InitState(seed);
    GameData::ZhouIndex = 3;
    Open();
    int shown = Pictures()->shownIndex();
    EXPECT_GE(shown, 0);
    EXPECT_LT(shown, 3);
    seen.insert(shown);
    const char* names[] = {"Asia", "Europe", "Africa"};
    EXPECT_EQ(Name(), names[shown]) << "the name is the shown picture's";
  }
  // Three reached continents allow indexes 0 to 2; over 40 seeds each has to turn up, so a draw
  // that leaves out the first or last fails here.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MainMenuTest, ShopAndBackReturnThePreviewsToTheEquippedItems) {
  // The equipped items and the previews below use four different numbers, so mixing up the two
  // item kinds would show.
  GameData::UsedIndex = 2;
  GameData::UsedIndex2 = 3;
  Open();
  Menu()->IntoShoppingButton();
  // Leaves time for the animator to take the new integer and switch the pages.
  Frames(2);
  EXPECT_EQ(Menu()->mainAnimator->GetInteger("Main menu"), 1);
  EXPECT_TRUE(GameObject::Find("Menu/ShopPage"));
  EXPECT_FALSE(GameObject::Find("Menu/MainPage"));
  // Stands for browsing in the shop without equipping; going back must overwrite 7 and 8 with 2
  // and 3.
  GameData::ShowCharacterIndex = 7;
  GameData::ShowCharacterIndex2 = 8;
  Menu()->IntoMainMenu();
  Frames(2);
  EXPECT_EQ(Menu()->mainAnimator->GetInteger("Main menu"), 0);
  EXPECT_TRUE(GameObject::Find("Menu/MainPage"));
  EXPECT_EQ(GameData::ShowCharacterIndex, 2);
  EXPECT_EQ(GameData::ShowCharacterIndex2, 3);
  EXPECT_EQ(PlayedCount("Click"), 2);
}

TEST_F(MainMenuTest, PlayLoadsTheLevelRowModuloTheTable) {
  // Match scenes stand in as empty scenes named after the row.
  Engine::Get().SetSceneFactory([](const std::string& name, std::string&) {
    return SceneLoader::FromJson({{"name", name}, {"objects", nlohmann::json::array()}}, name + ".json");
  });
  for (int i = 0; i < 10; ++i) GameManager::instance->levels.push_back({"Level" + std::to_string(i), 1, 3, 3});
  // Beyond the ten rows added above: 12 modulo 10 is row 2, hence "Level2".
  GameData::Level = 12;
  Open();
  Menu()->PlayerButton();
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Level2");
  EXPECT_EQ(PlayedCount("Click"), 1);
}

TEST_F(MainMenuTest, QualifierButtonLoadsTheQualifierScene) {
  // Builds an empty scene under whatever name is asked for, so the active scene's name reveals
  // what the button requested.
  Engine::Get().SetSceneFactory([](const std::string& name, std::string&) {
    return SceneLoader::FromJson({{"name", name}, {"objects", nlohmann::json::array()}}, name + ".json");
  });
  Open();
  Menu()->IntoQualifierMain();
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "QualifierMain");
}

TEST_F(MainMenuTest, ADestroyedMenuGivesWayToTheNextOne) {
  Open();
  UiManager* first = Menu();
  // Replaces the menu's scene with an empty one, which destroys the menu; the shared reference
  // must then stop being live so that the next menu can take it.
  LoadJson({{"name", "Other"}, {"objects", nlohmann::json::array()}});
  Frames(1);
  EXPECT_FALSE(UiManager::instance.IsLive());
  Open();
  EXPECT_NE(UiManager::instance.get(), first);
  EXPECT_TRUE(UiManager::instance.IsLive());
}

}  // namespace
}  // namespace Arena::Testing
