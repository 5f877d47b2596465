#pragma once
// A second-category shop card: equipped item GameData::UsedIndex2, previewed
// item GameData::ShowCharacterIndex2, refreshed by StoreManager::UpdateGun2.

#include "shop/Commodity.h"

namespace Arena {

class CommodityConfig2 : public Commodity {
 protected:
  int EquippedIndex() const override;
  void SetEquippedIndex(int num) override;
  void SetPreviewIndex(int num) override;
  void RefreshShop() override;
};

}  // namespace Arena
