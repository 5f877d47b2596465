/*
 * Points the inherited card behaviour at the second category's own pair of GameData indices, so
 * equipping here leaves the first category untouched. A refresh without a shop in the scene does
 * nothing.
 */
#include "shop/CommodityConfig2.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "progress/GameData.h"
#include "shop/StoreManager.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CommodityConfig2)

int CommodityConfig2::EquippedIndex() const { return GameData::UsedIndex2; }
void CommodityConfig2::SetEquippedIndex(int num) { GameData::UsedIndex2 = num; }
void CommodityConfig2::SetPreviewIndex(int num) { GameData::ShowCharacterIndex2 = num; }
void CommodityConfig2::RefreshShop() {
  if (auto* shop = FindObjectOfType<StoreManager>()) shop->UpdateGun2();
}

}  // namespace Arena
