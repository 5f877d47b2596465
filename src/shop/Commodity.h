#pragma once
// One shop item card: picture, lock overlay, one of three buy buttons (the
// price, "Owend", "Equiped") and a preview button. Every buy button runs
// ClickButton, which acts by the card's state: buy with gold, equip, or
// nothing. The two categories differ only in the progress values they use
// (CommodityConfig, CommodityConfig2).
//
// The card's index is the number in its object name ("CommodityA 7" -> 7),
// its ownership key is its object name, its lock key commodityLockName
// followed by the index. The shop names the card and gives it hintObj
// before the card's first frame.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace Arena {

enum class Status { NotBuy = 0, Unused = 1, Used = 2 };
enum class IsUnlock { Lock = 0, Unlock = 1 };

class Commodity : public Behaviour {
 public:
  /// Lock key prefix. A second-category card that keeps this default reads
  /// the first category's lock key of its index.
  std::string commodityLockName = "CommodityLockA";
  /// Only ever set to Unlock by the code.
  IsUnlock isUnlock = IsUnlock::Lock;
  /// Computed by SetUnlockFun.
  Status status = Status::NotBuy;
  Ref<Image> commodityImage;
  /// 0: price button (not bought), 1: owned button, 2: equipped button; each
  /// with a child text label.
  std::vector<Ref<Button>> buyButton;
  /// Shown while the card is locked.
  Ref<GameObject> isUnlockImage;
  /// The shared "not enough gold" hint (given by the shop).
  Ref<GameObject> hintObj;
  /// One picture per item index.
  std::vector<std::shared_ptr<Sprite>> images;
  Ref<Button> showButton;

  void Reflect(Fields& f) override;
  /// SetImage, AddButtonEevent, AddShowEvent, IsUnlockFun.
  void Start() override;

  /// Shows images[index] in commodityImage.
  void SetImage();
  /// The game's digits-only parse ("CommodityB 10" -> 10; 0 without digits).
  int StrToInt(const std::string& str);
  /// Shows the button of the current status with its text.
  void SetButton();
  /// Puts str into buyButton[index]'s label and shows only that button.
  void SetButtonContent(const std::string& str, int index);
  /// Unlocked: SetButton and hide the overlay; locked: show the overlay.
  void IsUnlockFun();
  /// Sets this card's ownership key to 1 (num is not used).
  void BuyGun(int num);
  /// Starts HintAnimator.
  void PlayHintAnimator();
  /// Shows hintObj with a 0.5 s grow to 1.2 and a 0.5 s shrink to 1, hides it after 1 s.
  Coroutine HintAnimator();

  /// Any buy button: two "Click" sounds (one from ShowCharacter), then by status.
  virtual void ClickButton();
  /// Buys with gold when there is enough (a price equal to the gold is
  /// enough), equips the item and refreshes the category. Not enough gold:
  /// the hint, and nothing changes. Returns whether it bought.
  virtual bool isBuy();
  /// ClickButton on every set buy button.
  virtual void AddButtonEevent();
  /// Equips item num of this card's category (persisted).
  virtual void UsedGun(int num);
  /// Plays "Click" and previews this card's item (not persisted).
  virtual void ShowCharacter();
  /// ShowCharacter on the preview button.
  virtual void AddShowEvent();
  /// Re-reads lock and ownership from the store.
  virtual void SetUnlockFun();

  /// This card's item index, from its object name.
  int index() { return StrToInt(gameObject() ? gameObject()->name : std::string()); }

 protected:
  // The category this card belongs to.
  virtual int EquippedIndex() const = 0;
  virtual void SetEquippedIndex(int num) = 0;
  virtual void SetPreviewIndex(int num) = 0;
  /// The shop's refresh of this card's category (skipped without a shop).
  virtual void RefreshShop() = 0;
  /// The price of this card's row; false (and one line) without a row.
  bool Price(int& price);
};

}  // namespace Arena
