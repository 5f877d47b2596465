#pragma once
// The shop page of the main menu: builds the item cards of both categories,
// grants the starting items on the very first run, unlocks every built item,
// switches the two tabs and refreshes the cards after a purchase or an equip.
//
// Ownership and lock flags are preference integers under composed keys
// (GameData::ShopKey): the ownership key of an item is the name of its card
// object ("CommodityA 3"), the lock key the lock prefix and the index
// ("CommodityLockA3"). No key is ever set back to 0. The equipped items are
// GameData::UsedIndex / UsedIndex2.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassWide.h"
#include "shop/UpdateGunConfig.h"

namespace Arena {

class StoreManager : public Behaviour {
 public:
  /// The live shop, else the last destroyed one, else a placeholder. Cards
  /// find their shop by a scene search, not through this field.
  static inline ClassWide<StoreManager> single;

  /// Card name prefixes, which are also the ownership key prefixes.
  std::string commodityName = "CommodityA ";
  std::string commodityName2 = "CommodityB ";
  /// Lock key prefixes.
  std::string commodityLock = "CommodityLockA";
  std::string commodityLock2 = "CommodityLockB";
  /// Cards per category (the item table needs as many rows).
  int childCount = 10;
  int childCount2 = 10;
  /// Card templates (carrying CommodityConfig / CommodityConfig2) and the
  /// containers their copies go under, in index order.
  Ref<GameObject> obj;
  Ref<GameObject> obj2;
  Ref<Transform> objParent;
  Ref<Transform> objParent2;
  /// The "not enough gold" hint shared by every card.
  Ref<GameObject> hintObj;
  /// Tab panels: 0 and 1 belong to the first tab, 2 and 3 to the second.
  std::vector<Ref<GameObject>> shopPanels;

  void Reflect(Fields& f) override;
  /// Takes single over when no live shop holds it.
  void Awake() override;
  /// FirstPlayGame, InitCommodity, OnSelectShowShop(1) (plays "Click").
  void Start() override;

  /// Once per installation: owns, unlocks and equips item 0 of both categories.
  void FirstPlayGame();
  /// Creates, names, unlocks and subscribes the cards of both categories.
  void InitCommodity();
  /// Tab i (1 or 2): plays "Click", shows its two panels; any other i shows none.
  void OnSelectShowShop(int i);
  /// Sets the lock key of item num (first / second category) to 1.
  void UnlockGun(int num);
  void UnlockGun2(int num);
  /// Refreshes every card of the first category.
  void UpdateGun();
  /// Refreshes every card of the second category, then logs each handler name.
  void UpdateGun2();
  /// Adds num gold (persisted) and logs "金币增加+" followed by num.
  void AddGold(int num);
  /// The shop's rewarded-ad button: only logs "播放广告".
  void ClickRvButton();

  /// Subscribe and unsubscribe refresh handlers of either category.
  int SubscribeUpdateGun(const std::string& name, UpdateGunConfig fn) { return eventUpdateGun.Subscribe(name, std::move(fn)); }
  void UnsubscribeUpdateGun(int id) { eventUpdateGun.Unsubscribe(id); }
  int SubscribeUpdateGun2(const std::string& name, UpdateGunConfig fn) { return eventUpdateGun2.Subscribe(name, std::move(fn)); }
  void UnsubscribeUpdateGun2(int id) { eventUpdateGun2.Unsubscribe(id); }
  const UpdateGunEvent& updateGunEvent() const { return eventUpdateGun; }
  const UpdateGunEvent& updateGunEvent2() const { return eventUpdateGun2; }

  /// The cards built by InitCommodity, in index order (tests, screenshots).
  const std::vector<Ref<GameObject>>& cards() const { return cards_; }
  const std::vector<Ref<GameObject>>& cards2() const { return cards2_; }

 private:
  UpdateGunEvent eventUpdateGun;
  UpdateGunEvent eventUpdateGun2;
  std::vector<Ref<GameObject>> cards_;
  std::vector<Ref<GameObject>> cards2_;
};

}  // namespace Arena
