#include "shop/CardSkinLabel.h"
#include "platform/core/Strings.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "progress/ReadCSV.h"
#include "shop/Commodity.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CardSkinLabel)

void CardSkinLabel::Start() {
  auto* text = GetComponent<Text>();
  auto* card = GetComponentInParent<Commodity>();
  if (!text || !card) return;
  int i = card->index();
  const auto& table = ReadCSV::singleton->gunConfigs;
  // append, not "x" + string: GCC 12 at -O3 warns a false -Wrestrict on that insert
  if (i >= 0 && i < static_cast<int>(table.size())) text->SetText(std::string("x").append(Strings::FormatGeneral(table[static_cast<size_t>(i)].Skin)));
}

}  // namespace Arena
