#include "shop/CommoditySkinShow.h"
#include "platform/core/Strings.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CommoditySkinShow)

void CommoditySkinShow::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("showType", showType);
}

void CommoditySkinShow::Start() { text = GetComponent<Text>(); }

void CommoditySkinShow::Update() {
  if (!text) return;
  int shown;
  if (showType == ShowType::Commodity01)
    shown = GameData::ShowCharacterIndex;
  else if (showType == ShowType::Commodity02)
    shown = GameData::ShowCharacterIndex2;
  else
    return;
  const auto& table = ReadCSV::singleton->gunConfigs;
  // A preview beyond the table shows nothing new rather than reading past it.
  if (shown < 0 || shown >= static_cast<int>(table.size())) return;
  // append, not "x" + string: GCC 12 at -O3 warns a false -Wrestrict on that insert
  text->SetText(std::string("x").append(Strings::FormatGeneral(table[static_cast<size_t>(shown)].Skin)));
}

}  // namespace Arena
