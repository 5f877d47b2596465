/*
 * Polls the previewed index of its category every frame instead of subscribing to the shop's
 * refresh event; Start calls Update directly so the picture is set before the first regular frame
 * update.
 */
#include "shop/ShopPreview.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ShopPreview)

void ShopPreview::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("showType", showType);
  f("images", images);
}

void ShopPreview::Start() {
  image_ = GetComponent<Image>();
  Update();
}

void ShopPreview::Update() {
  if (!image_) return;
  int i = showType == ShowType::Commodity01 ? GameData::ShowCharacterIndex : GameData::ShowCharacterIndex2;
  // An index outside images keeps the previous sprite.
  if (i >= 0 && i < static_cast<int>(images.size())) image_->sprite = images[static_cast<size_t>(i)];
}

}  // namespace Arena
