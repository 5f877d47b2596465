// The shop: the first-run grant, card building and unlocking, tabs, buying
// with and without enough gold, equipping, previews and multiplier labels.
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "screens/MetaFixture.h"
#include "shop/CommodityConfig.h"
#include "shop/CommodityConfig2.h"
#include "shop/CommoditySkinShow.h"

namespace Arena::Testing {
namespace {

// A shop with the game's card templates, two lists, four tab panels, the
// hint and the two multiplier labels.
nlohmann::json ShopScene(int countA = 10, int countB = 10) {
  // Objects refer to each other by path, so renaming one means changing its refs too. shopPanels
  // is ordered in pairs, list then tab marker, first category before second, which is the order
  // TabsShowTheirTwoPanels depends on.
  auto doc = nlohmann::json::parse(R"({"name": "Main", "objects": [
    {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Shop", "transform": {"type": "RectTransform"}, "components": [{"type": "StoreManager", "fields": {
          "obj": {"prefab": "ShopCardA"}, "obj2": {"prefab": "ShopCardB"},
          "objParent": {"ref": "Canvas/Shop/ListA"}, "objParent2": {"ref": "Canvas/Shop/ListB"},
          "hintObj": {"ref": "Canvas/Shop/Hint"},
          "shopPanels": [{"ref": "Canvas/Shop/ListA"}, {"ref": "Canvas/Shop/TabAOn"}, {"ref": "Canvas/Shop/ListB"}, {"ref": "Canvas/Shop/TabBOn"}]}}],
       "children": [
        {"name": "ListA", "transform": {"type": "RectTransform"}},
        {"name": "TabAOn", "transform": {"type": "RectTransform"}},
        {"name": "ListB", "transform": {"type": "RectTransform"}},
        {"name": "TabBOn", "transform": {"type": "RectTransform"}},
        {"name": "Hint", "transform": {"type": "RectTransform"}},
        {"name": "BonusA", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}, {"type": "CommoditySkinShow", "fields": {"showType": 0}}]},
        {"name": "BonusB", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}, {"type": "CommoditySkinShow", "fields": {"showType": 1}}]}
      ]}]}]})");
  // Appended at the end so that the canvas stays objects[0], which the lookup below depends on.
  doc["objects"].push_back(MetaFixture::SoundObject());
  // Reaches the StoreManager fields by position: first object, first child, first component.
  // Placing anything ahead of them would send the counts to the wrong object.
  auto& fields = doc["objects"][0]["children"][0]["components"][0]["fields"];
  fields["childCount"] = countA;
  fields["childCount2"] = countB;
  return doc;
}

// Fixture for the shop. Saved values and GameData must be set before Open, since the first-run
// grant and the card states are worked out from them while the shop starts.
class ShopTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    // One price and multiplier per item index, shared by both categories: item 4 costs 250 and
    // gives x1.5, item 7 costs 850 and gives x2.2.
    ReadCSV::singleton->gunConfigs = {{0, 1.0f}, {40, 1.1f}, {80, 1.2f}, {150, 1.3f}, {250, 1.5f},
                                      {400, 1.7f}, {600, 1.9f}, {850, 2.2f}, {1200, 2.5f}, {1600, 3.0f}};
  }
  void Open(int a = 10, int b = 10) {
    LoadJson(ShopScene(a, b));
    Frames(2);
  }
  StoreManager* Shop() { return GameObject::Find("Canvas/Shop")->GetComponent<StoreManager>(); }
  // The index must be below the card count passed to Open, because the vector access is unchecked.
  Commodity* CardA(int i) { return Shop()->cards()[static_cast<size_t>(i)]->GetComponent<Commodity>(); }
  Commodity* CardB(int i) { return Shop()->cards2()[static_cast<size_t>(i)]->GetComponent<Commodity>(); }
  // The label of the one buy button shown, "" when none or more than one is shown.
  std::string Shown(Commodity* c) {
    std::string out;
    int n = 0;
    for (auto& b : c->buyButton)
      if (b && b->gameObject()->activeSelf()) {
        ++n;
        out = b->gameObject()->GetComponentInChildren<Text>(true)->text();
      }
    // Counting the buttons catches a card that shows two states at once, which returning the first
    // label found would hide.
    return n == 1 ? out : "";
  }
  std::string Bonus(const char* name) { return GameObject::Find(std::string("Canvas/Shop/") + name)->GetComponent<Text>()->text(); }
  bool Active(const char* name) { return GameObject::Find(std::string("Canvas/Shop/") + name) != nullptr; }
};

// Owning and unlocking are saved apart: the ownership key has a space before the index, the lock
// key has none. All ten items per category are unlocked, but only item 0 is owned.
TEST_F(ShopTest, FirstVisitGrantsItemZeroOfBothCategoriesAndUnlocksEverything) {
  Open();
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityA 0"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityB 0"), 1);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(PlayerPrefs::GetInt("CommodityLockA" + std::to_string(i)), 1) << i;
    EXPECT_EQ(PlayerPrefs::GetInt("CommodityLockB" + std::to_string(i)), 1) << i;
    EXPECT_EQ(PlayerPrefs::GetInt("CommodityA " + std::to_string(i)), i == 0 ? 1 : 0) << i;
  }
  // With -1 as the default, a result of 0 proves that the index was really saved.
  EXPECT_EQ(PlayerPrefs::GetInt("usedIndex", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("usedIndex2", -1), 0);
  EXPECT_TRUE(Active("ListA"));
  EXPECT_TRUE(Active("TabAOn"));
  EXPECT_FALSE(Active("ListB"));
  EXPECT_FALSE(Active("Hint"));
  EXPECT_EQ(PlayedCount("Click"), 1) << "the shop's start selects the first tab";
  ASSERT_EQ(Shop()->cards().size(), 10u);
  EXPECT_EQ(Shop()->cards()[4]->name, "CommodityA 4");
  EXPECT_EQ(Shown(CardA(0)), "Equiped");
  EXPECT_EQ(Shown(CardA(1)), "40");
  EXPECT_EQ(Shown(CardA(9)), "1600");
}

TEST_F(ShopTest, SecondCategoryCardsShowTheirOwnItemsOnceTheirTabIsOpen) {
  Open();
  // The second list starts hidden, so its tab is opened and a frame is run before its cards are
  // read.
  Shop()->OnSelectShowShop(2);
  Frames(1);
  EXPECT_EQ(Shop()->cards2()[3]->name, "CommodityB 3");
  EXPECT_EQ(Shown(CardB(0)), "Equiped");
  EXPECT_EQ(Shown(CardB(3)), "150");
  EXPECT_EQ(CardB(3)->commodityImage->sprite, CardB(3)->images[3]);
}

// Owning item 0 of the first category marks the visit as a later one. The grant is then skipped
// for both categories, so CommodityB 0 stays 0 although it was never owned.
TEST_F(ShopTest, LaterVisitDoesNotRepeatTheGrant) {
  PlayerPrefs::SetInt("CommodityA 0", 1);
  PlayerPrefs::SetInt("CommodityA 5", 1);
  // The equipped index must survive opening; a repeated grant would put it back to 0.
  GameData::UsedIndex = 5;
  Open();
  EXPECT_EQ(GameData::UsedIndex, 5);
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityB 0"), 0) << "the guard is the first category's item 0";
  EXPECT_EQ(Shown(CardA(5)), "Equiped");
  EXPECT_EQ(Shown(CardA(0)), "Owend");
}

// Tab 1 shows the first pair of panels and tab 2 the second, while 0 and 3 leave all four hidden.
// The cases run on one shop, so each also checks that the panels of the tab before are switched
// off.
TEST_F(ShopTest, TabsShowTheirTwoPanels) {
  Open();
  struct Case {
    int tab;
    bool a, b;
  } cases[] = {{2, false, true}, {1, true, false}, {0, false, false}, {3, false, false}};
  for (auto c : cases) {
    Shop()->OnSelectShowShop(c.tab);
    EXPECT_EQ(Active("ListA"), c.a) << c.tab;
    EXPECT_EQ(Active("TabAOn"), c.a) << c.tab;
    EXPECT_EQ(Active("ListB"), c.b) << c.tab;
    EXPECT_EQ(Active("TabBOn"), c.b) << c.tab;
  }
}

TEST_F(ShopTest, CardCountsPerCategory) {
  Open(10, 6);
  EXPECT_EQ(Shop()->cards().size(), 10u);
  EXPECT_EQ(Shop()->cards2().size(), 6u);
  // Each card adds two handlers to its category's refresh event, so six cards give 12 entries.
  EXPECT_EQ(Shop()->updateGunEvent2().entries().size(), 12u) << "two handlers per card";
}

// 250 gold against a price of 250 shows that having exactly the price is enough.
TEST_F(ShopTest, BuyWithExactGoldEquipsAndRefreshesTheCategory) {
  GameData::GoldCount = 250;
  Open();
  // Of the three buttons, 0 carries the price and buys, 1 equips an owned item and 2 belongs to
  // the equipped one.
  CardA(4)->buyButton[0]->Press();
  EXPECT_EQ(GameData::GoldCount, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("goldCount", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityA 4"), 1);
  EXPECT_EQ(GameData::UsedIndex, 4);
  EXPECT_EQ(GameData::ShowCharacterIndex, 4);
  EXPECT_EQ(Shown(CardA(4)), "Equiped");
  // The card that was equipped before must change its label too, which shows that the purchase
  // refreshed the whole category and not just the card pressed.
  EXPECT_EQ(Shown(CardA(0)), "Owend");
  EXPECT_EQ(LogCount("是否可以购买武器，购买并使用武器。"), 1);
  // One click comes from the shop selecting its first tab at start, two from the purchase.
  EXPECT_EQ(PlayedCount("Click"), 1 + 2);
}

TEST_F(ShopTest, OneGoldShortShowsTheHintForOneSecondAndChangesNothing) {
  GameData::GoldCount = 249;
  Open();
  CardA(4)->buyButton[0]->Press();
  Frames(1);
  EXPECT_TRUE(Active("Hint"));
  EXPECT_EQ(GameData::GoldCount, 249);
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityA 4"), 0);
  EXPECT_EQ(GameData::UsedIndex, 0);
  EXPECT_EQ(Shown(CardA(4)), "250");
  Seconds(0.5);
  // Halfway through its second the hint is enlarged beyond 1.1.
  EXPECT_GT(GameObject::Find("Canvas/Shop/Hint")->transform()->localScale().x, 1.1f);
  // Together with the earlier frame and half second this makes about 1.07 s, just past the hint's
  // one second.
  Seconds(0.55);
  EXPECT_FALSE(Active("Hint"));
  EXPECT_NEAR(GameObject::Find("Canvas/Shop/Hint") ? 0.0f : 1.0f, 1.0f, 0.0f);
}

TEST_F(ShopTest, NoHintObjectLogsAndBuysNothing) {
  GameData::GoldCount = 10;
  Open();
  // 10 gold is less than item 2's price of 80, so isBuy takes the branch that needs the hint.
  // Without one it logs a message and returns false.
  CardA(2)->hintObj = nullptr;
  EXPECT_FALSE(CardA(2)->isBuy());
  EXPECT_EQ(LogCount("请拖入提示窗口hintObj。"), 1);
  EXPECT_EQ(GameData::GoldCount, 10);
}

TEST_F(ShopTest, EquipAnOwnedItemAndPressingTheEquippedOneOnlyPreviews) {
  // Owning item 0 beforehand keeps the grant from running, so the two items set here are the only
  // ones owned.
  PlayerPrefs::SetInt("CommodityA 0", 1);
  PlayerPrefs::SetInt("CommodityA 2", 1);
  Open();
  CardA(2)->buyButton[1]->Press();
  EXPECT_EQ(LogCount("可以使用武器，并刷新状态"), 1);
  EXPECT_EQ(GameData::UsedIndex, 2);
  EXPECT_EQ(Shown(CardA(2)), "Equiped");
  EXPECT_EQ(Shown(CardA(0)), "Owend");
  // Clears the clicks of opening and equipping, so the two counted below come from the next press.
  lines.clear();
  // 7 differs from the card's index, so the change to 2 proves that the press sets the preview
  // even though the item is already equipped.
  GameData::ShowCharacterIndex = 7;
  CardA(2)->buyButton[2]->Press();
  EXPECT_EQ(LogCount("无需操作"), 1);
  EXPECT_EQ(PlayedCount("Click"), 2);
  EXPECT_EQ(GameData::ShowCharacterIndex, 2);
  EXPECT_EQ(GameData::UsedIndex, 2);
}

TEST_F(ShopTest, PreviewButtonChangesThePreviewAndTheMultiplierOnly) {
  // With gold to spare, an unchanged balance shows that the preview does not buy, not that the
  // money was short.
  GameData::GoldCount = 5000;
  Open();
  EXPECT_EQ(Bonus("BonusA"), "x1");
  CardA(4)->showButton->Press();
  Frames(1);
  EXPECT_EQ(GameData::ShowCharacterIndex, 4);
  // The label follows the previewed item, not the equipped one: item 4 is not owned, yet its 1.5
  // is shown.
  EXPECT_EQ(Bonus("BonusA"), "x1.5");
  EXPECT_EQ(GameData::GoldCount, 5000);
  EXPECT_EQ(PlayerPrefs::GetInt("CommodityA 4"), 0);
  Shop()->OnSelectShowShop(2);
  Frames(1);
  CardB(7)->showButton->Press();
  Frames(1);
  EXPECT_EQ(GameData::ShowCharacterIndex2, 7);
  EXPECT_EQ(Bonus("BonusB"), "x2.2");
  EXPECT_EQ(GameData::UsedIndex2, 0);
}

TEST_F(ShopTest, SecondCategoryRefreshLogsEveryHandlerName) {
  Open(10, 2);
  lines.clear();
  Shop()->UpdateGun2();
  // Two cards with two handlers each give four lines, card by card, in the order the handlers were
  // added. Refreshing the first category logs nothing.
  EXPECT_EQ(Logs(), (std::vector<std::string>{"绑定的事件名称：SetUnlockFun", "绑定的事件名称：IsUnlockFun",
                                                "绑定的事件名称：SetUnlockFun", "绑定的事件名称：IsUnlockFun"}));
  lines.clear();
  Shop()->UpdateGun();
  EXPECT_TRUE(Logs().empty());
}

TEST_F(ShopTest, AddGoldAndTheRewardedButton) {
  GameData::GoldCount = 120;
  Open();
  Shop()->AddGold(50);
  EXPECT_EQ(GameData::GoldCount, 170);
  EXPECT_EQ(LogCount("金币增加+50"), 1);
  Shop()->ClickRvButton();
  EXPECT_EQ(LogCount("播放广告"), 1);
}

// The digits of a name are joined into one number wherever they stand, so "A1B2" gives 12, and a
// name without digits gives 0. Card names such as "CommodityA 4" must therefore hold no digits
// besides the index.
TEST_F(ShopTest, CardIndexComesFromItsName) {
  Open();
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"CommodityB 10", 10}, {"CommodityA 7", 7}, {"Card", 0}, {"A1B2", 12}};
  for (auto c : cases) EXPECT_EQ(CardA(0)->StrToInt(c.name), c.index) << c.name;
}

}  // namespace
}  // namespace Arena::Testing
