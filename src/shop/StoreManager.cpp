/*
 * Sets up the shop page and relays refreshes to its cards. Start settles the starting items before
 * any card is built, so the first refresh of each card already runs with those flags and equipped
 * indices stored. Building a card also subscribes it to its category's event, and UpdateGun or
 * UpdateGun2 later raises that event to reach all of them.
 */
#include "shop/StoreManager.h"

#include "audio/AudioManager.h"
#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"
#include "progress/GameData.h"
#include "shop/CommodityConfig.h"
#include "shop/CommodityConfig2.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(StoreManager)

void StoreManager::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("commodityName", commodityName);
  f("commodityName2", commodityName2);
  f("commodityLock", commodityLock);
  f("commodityLock2", commodityLock2);
  f("childCount", childCount);
  f("childCount2", childCount2);
  f("obj", obj);
  f("obj2", obj2);
  f("objParent", objParent);
  f("objParent2", objParent2);
  f("hintObj", hintObj);
  f("shopPanels", shopPanels);
}

void StoreManager::Awake() {
  single.TakeOver(this);
  // Tab buttons in scene files bind operations without arguments.
  ExposeMethod("OnSelectShowShop1", [this] { OnSelectShowShop(1); });
  ExposeMethod("OnSelectShowShop2", [this] { OnSelectShowShop(2); });
  ExposeMethod("ClickRvButton", [this] { ClickRvButton(); });
}

void StoreManager::Start() {
  FirstPlayGame();
  InitCommodity();
  OnSelectShowShop(1);
}

void StoreManager::FirstPlayGame() {
  const std::string first = GameData::ShopKey(commodityName, 0);
  // The ownership of item 0 is the guard: set once, never cleared.
  if (PlayerPrefs::GetInt(first, 0) != 0) return;
  PlayerPrefs::SetInt(first, 1);
  UnlockGun(0);
  // The second category has no guard of its own: its item 0 is granted under the first category's
  // flag, so both grants must stay together in this block.
  PlayerPrefs::SetInt(GameData::ShopKey(commodityName2, 0), 1);
  UnlockGun2(0);
  GameData::UsedIndex = 0;
  GameData::UsedIndex2 = 0;
}

namespace {

// One category's cards: copies of the template under the container, named
// prefix + index, unlocked, refreshed, given the hint and subscribed.
template <class Card>
void BuildCards(StoreManager& shop, const Ref<GameObject>& templ, const Ref<Transform>& parent,
                const std::string& prefix, int count, void (StoreManager::*unlock)(int),
                int (StoreManager::*subscribe)(const std::string&, UpdateGunConfig), const Ref<GameObject>& hint,
                std::vector<Ref<GameObject>>& out) {
  // Only the list is emptied. Card objects and subscriptions from an earlier call would remain, so
  // the build is meant to run once per shop.
  out.clear();
  if (!templ) {
    Debug::LogError("StoreManager: no card template for the cards named '" + prefix + "'");
    return;
  }
  for (int i = 0; i < count; ++i) {
    GameObject* copy = Instantiate(templ.get(), parent.get());
    copy->name = GameData::ShopKey(prefix, i);
    // Stored before the component check, so a copy without a card component still takes its place
    // and position i in the list stays item i.
    out.push_back(copy);
    (shop.*unlock)(i);
    Card* card = copy->GetComponent<Card>();
    if (!card) {
      Debug::LogError("StoreManager: the card template " + templ->name + " carries no card of its category");
      continue;
    }
    // Called directly because the handlers subscribed below run only at a later raise. The lock
    // flag of item i has been written by this point.
    card->SetUnlockFun();
    card->hintObj = hint;
    // The handlers stay subscribed with their ids discarded, so each one tests the reference and
    // does nothing once its card is gone. Ten complete cards give twenty handlers, raised as card
    // 0 SetUnlockFun, card 0 IsUnlockFun, then card 1 and so on.
    Ref<Card> ref = card;
    (shop.*subscribe)("SetUnlockFun", [ref] {
      if (ref) ref->SetUnlockFun();
    });
    (shop.*subscribe)("IsUnlockFun", [ref] {
      if (ref) ref->IsUnlockFun();
    });
  }
}

}  // namespace

void StoreManager::InitCommodity() {
  BuildCards<CommodityConfig>(*this, obj, objParent, commodityName, childCount, &StoreManager::UnlockGun,
                              &StoreManager::SubscribeUpdateGun, hintObj, cards_);
  BuildCards<CommodityConfig2>(*this, obj2, objParent2, commodityName2, childCount2, &StoreManager::UnlockGun2,
                               &StoreManager::SubscribeUpdateGun2, hintObj, cards2_);
  // Hidden only after both categories have received their reference to it.
  if (hintObj) hintObj->SetActive(false);
}

void StoreManager::OnSelectShowShop(int i) {
  AudioManager::singleton->Play("Click");
  for (auto& p : shopPanels)
    if (p) p->SetActive(false);
  // Skips positions the list lacks: with only two panels assigned, choosing tab 2 hides both and
  // shows nothing.
  auto show = [this](size_t k) {
    if (k < shopPanels.size() && shopPanels[k]) shopPanels[k]->SetActive(true);
  };
  if (i == 1) {
    show(0);
    show(1);
  } else if (i == 2) {
    show(2);
    show(3);
  }
}

void StoreManager::UnlockGun(int num) { PlayerPrefs::SetInt(GameData::ShopKey(commodityLock, num), 1); }

void StoreManager::UnlockGun2(int num) { PlayerPrefs::SetInt(GameData::ShopKey(commodityLock2, num), 1); }

void StoreManager::UpdateGun() {
  if (!eventUpdateGun.empty()) eventUpdateGun.Raise();
}

void StoreManager::UpdateGun2() {
  if (eventUpdateGun2.empty()) return;
  eventUpdateGun2.Raise();
  // Reads the live list after the raise, so a handler added during it is logged although it has
  // not run yet.
  for (auto& e : eventUpdateGun2.entries()) Debug::Log("绑定的事件名称：" + e.name);
}

void StoreManager::AddGold(int num) {
  GameData::GoldCount = GameData::GoldCount + num;
  Debug::Log("金币增加+" + std::to_string(num));
}

void StoreManager::ClickRvButton() { Debug::Log("播放广告"); }

}  // namespace Arena
