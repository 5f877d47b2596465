/*
 * Drives one shop card from its object name: the digits select the picture and price row, and the
 * whole name is the PlayerPrefs key for ownership. SetUnlockFun reads the store into isUnlock and
 * status, and IsUnlockFun turns those into the visible button and overlay, so they must run in
 * that order for the card to look current. A click branches on status, and a purchase or an equip
 * ends in RefreshShop. Subclasses supply the equipped and preview values of their category.
 */
#include "shop/Commodity.h"

#include "audio/AudioManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Strings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"

namespace Arena {

void Commodity::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("commodityLockName", commodityLockName);
  f("isUnlock", isUnlock);
  f("status", status);
  f("commodityImage", commodityImage);
  f("buyButton", buyButton);
  f("isUnlockImage", isUnlockImage);
  f("hintObj", hintObj);
  f("images", images);
  f("showButton", showButton);
}

void Commodity::Start() {
  SetImage();
  AddButtonEevent();
  AddShowEvent();
  // Draws whatever isUnlock and status hold by now; Start does not call SetUnlockFun itself.
  IsUnlockFun();
}

void Commodity::SetImage() {
  if (!commodityImage) {
    Debug::Log("请拖入初始化武器的图片。");
    return;
  }
  int i = index();
  // A name without digits parses to 0, so such a card takes the first picture and does not reach
  // this error.
  if (i < 0 || i >= static_cast<int>(images.size())) {
    Debug::LogError("Commodity " + gameObject()->name + ": no picture for item " + std::to_string(i));
    return;
  }
  commodityImage->sprite = images[static_cast<size_t>(i)];
}

int Commodity::StrToInt(const std::string& str) { return Strings::StrToInt(str); }

void Commodity::SetButton() {
  switch (status) {
    case Status::Used: SetButtonContent("Equiped", 2); break;
    case Status::Unused: SetButtonContent("Owend", 1); break;
    case Status::NotBuy: {
      int price = 0;
      // Without a price row the buttons stay as they are.
      if (Price(price)) SetButtonContent(std::to_string(price), 0);
      break;
    }
  }
}

void Commodity::SetButtonContent(const std::string& str, int index) {
  // Checked before anything is hidden, so a missing button leaves the one now visible in place.
  if (index < 0 || index >= static_cast<int>(buyButton.size()) || !buyButton[static_cast<size_t>(index)]) {
    Debug::Log("请拖入购买按钮。");
    return;
  }
  Button* shown = buyButton[static_cast<size_t>(index)].get();
  if (Text* label = shown->gameObject()->GetComponentInChildren<Text>(true)) label->SetText(str);
  for (auto& b : buyButton)
    if (b) b->gameObject()->SetActive(false);
  shown->gameObject()->SetActive(true);
}

void Commodity::IsUnlockFun() {
  if (isUnlock == IsUnlock::Unlock) {
    SetButton();
    if (isUnlockImage) isUnlockImage->SetActive(false);
  } else if (isUnlockImage) {
    isUnlockImage->SetActive(true);
  }
}

void Commodity::BuyGun(int) { PlayerPrefs::SetInt(gameObject()->name, 1); }

void Commodity::PlayHintAnimator() { StartCoroutine(HintAnimator()); }

Coroutine Commodity::HintAnimator() {
  // The coroutine and the tween callback work on their own Ref copy and test it again after the
  // wait, since the hint may be gone by then. The two 0.5-second scales fill the 1-second wait.
  Ref<GameObject> hint = hintObj;
  if (!hint) co_return;
  hint->SetActive(true);
  DOScale(hint->transform(), Vector3(1.2f, 1.2f, 1.2f), 0.5f).OnComplete([hint] {
    if (hint) DOScale(hint->transform(), Vector3(1.0f, 1.0f, 1.0f), 0.5f);
  });
  co_await WaitForSeconds{1.0f};
  if (hint) hint->SetActive(false);
}

void Commodity::ClickButton() {
  AudioManager::singleton->Play("Click");
  // Runs before the status is looked at, so a card the player cannot afford is previewed too.
  ShowCharacter();
  switch (status) {
    case Status::Used: Debug::Log("无需操作"); break;
    case Status::Unused:
      Debug::Log("可以使用武器，并刷新状态");
      UsedGun(index());
      RefreshShop();
      break;
    case Status::NotBuy:
      Debug::Log("是否可以购买武器，购买并使用武器。");
      isBuy();
      break;
  }
}

bool Commodity::Price(int& price) {
  const auto& table = ReadCSV::singleton->gunConfigs;
  int i = index();
  if (i < 0 || i >= static_cast<int>(table.size())) {
    Debug::LogError("Commodity " + gameObject()->name + ": the item table has no row " + std::to_string(i));
    return false;
  }
  price = table[static_cast<size_t>(i)].commodity;
  return true;
}

bool Commodity::isBuy() {
  int gold = GameData::GoldCount;
  int price = 0;
  // Without a price row the item cannot be sold; nothing changes.
  if (!Price(price)) return false;
  // 500 gold at price 300 leaves 200, and 300 leaves 0; with 200 the method returns before any
  // value is written.
  if (gold < price) {
    if (hintObj)
      StartCoroutine(HintAnimator());
    else
      Debug::Log("请拖入提示窗口hintObj。");
    return false;
  }
  GameData::GoldCount = gold - price;
  // Ownership and the equipped index are both written before the refresh, because SetUnlockFun
  // needs the key to be nonzero and the index to match before it reports Used.
  PlayerPrefs::SetInt(gameObject()->name, 1);
  UsedGun(index());
  RefreshShop();
  return true;
}

void Commodity::AddButtonEevent() {
  // Listeners are added, not replaced, so calling this twice would make one click run ClickButton
  // twice.
  for (auto& b : buyButton)
    if (b) b->onClick.AddListener([this] { ClickButton(); });
}

void Commodity::UsedGun(int num) { SetEquippedIndex(num); }

void Commodity::ShowCharacter() {
  AudioManager::singleton->Play("Click");
  SetPreviewIndex(index());
}

void Commodity::AddShowEvent() {
  if (!showButton) {
    Debug::Log("请拖入ShowButton展示按钮。");
    return;
  }
  showButton->onClick.AddListener([this] { ShowCharacter(); });
}

void Commodity::SetUnlockFun() {
  if (PlayerPrefs::GetInt(GameData::ShopKey(commodityLockName, index()), 0) != 0) isUnlock = IsUnlock::Unlock;
  // For "CommodityA 7" with its key set, the status is Used when EquippedIndex() is 7 and Unused
  // otherwise. Without the key it is NotBuy, even if the equipped index is 7.
  if (PlayerPrefs::GetInt(gameObject()->name, 0) != 0)
    status = index() == EquippedIndex() ? Status::Used : Status::Unused;
  else
    status = Status::NotBuy;
}

}  // namespace Arena
