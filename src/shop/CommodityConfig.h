#pragma once
// A first-category shop card: equipped item GameData::UsedIndex, previewed
// item GameData::ShowCharacterIndex, refreshed by StoreManager::UpdateGun.

#include "shop/Commodity.h"

namespace Arena {

class CommodityConfig : public Commodity {
 protected:
  int EquippedIndex() const override;
  void SetEquippedIndex(int num) override;
  void SetPreviewIndex(int num) override;
  void RefreshShop() override;
};

}  // namespace Arena
