/*
 * Mirrors GameData::Qualifier onto the cards by polling. Start shows the value once, and Update
 * compares it with isChange and calls SetChange only on a difference, because each SetState call
 * pulses its card.
 */
#include "screens/ImageObjControl.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ImageObjControl)

void ImageObjControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("Line01", Line01);
  f("Line02", Line02);
  f("Line03", Line03);
}

void ImageObjControl::Start() {
  // This copies the three vectors, so entries added to or removed from Line01, Line02 or Line03
  // afterwards do not reach the display.
  lineList = {Line01, Line02, Line03};
  isChange = GameData::Qualifier;
  SetChange(GameData::Qualifier);
}

void ImageObjControl::Update() {
  if (GameData::Qualifier != isChange) {
    isChange = GameData::Qualifier;
    SetChange(GameData::Qualifier);
  }
}

void ImageObjControl::InitLineArray() {
  for (auto& line : lineList)
    for (auto& card : line)
      if (card) card->SetState(0);
}

void ImageObjControl::SetChange(int index) {
  if (index == 0) {
    InitLineArray();
    return;
  }
  for (size_t i = 0; i < lineList.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    int state = n < index ? 2 : n == index ? 1 : 0;
    for (auto& card : lineList[i])
      if (card) card->SetState(state);
  }
}

}  // namespace Arena
