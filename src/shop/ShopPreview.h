#pragma once
// The shop's preview of one category: its image shows the picture of the
// previewed item (GameData::ShowCharacterIndex or ShowCharacterIndex2),
// so tapping a card's picture dresses the preview at once.

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "shop/CommoditySkinShow.h"

namespace Arena {

class ShopPreview : public Behaviour {
 public:
  ShowType showType = ShowType::Commodity01;
  /// One picture per item index.
  std::vector<std::shared_ptr<Sprite>> images;

  void Reflect(Fields& f) override;
  void Start() override;
  void Update() override;

 private:
  Ref<Image> image_;
};

}  // namespace Arena
