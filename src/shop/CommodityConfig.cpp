/*
 * Points the card behaviour inherited from Commodity at the first category's indices in GameData,
 * which all cards of this class share. A refresh looks the shop up anew and does nothing when the
 * scene has none.
 */
#include "shop/CommodityConfig.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "progress/GameData.h"
#include "shop/StoreManager.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CommodityConfig)

int CommodityConfig::EquippedIndex() const { return GameData::UsedIndex; }
void CommodityConfig::SetEquippedIndex(int num) { GameData::UsedIndex = num; }
void CommodityConfig::SetPreviewIndex(int num) { GameData::ShowCharacterIndex = num; }
void CommodityConfig::RefreshShop() {
  if (auto* shop = FindObjectOfType<StoreManager>()) shop->UpdateGun();
}

}  // namespace Arena
