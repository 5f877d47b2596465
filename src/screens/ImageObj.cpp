/*
 * Fills the card's labels once in Start, then shows one state object at a time through SetState,
 * which ends in a scale pulse. Names and player labels are independent of the state.
 */
#include "screens/ImageObj.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ImageObj)

void ImageObj::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("randomName", randomName);
  f("textMeshPros", textMeshPros);
  f("isPlauer", isPlauer);
  f("playerText", playerText);
  f("stateArray", stateArray);
  f("time", time);
}

void ImageObj::Start() {
  SetAiName();
  SetPlayer();
}

void ImageObj::SetAiName() {
  // An empty list has no element to index, so the labels keep the text they already have.
  if (randomName.empty()) return;
  for (auto& label : textMeshPros) {
    // The number is drawn before the null test, so a null label still uses up one draw.
    int k = Random::Range(0, static_cast<int>(randomName.size()));
    if (label) label->SetText(randomName[static_cast<size_t>(k)]);
  }
}

void ImageObj::SetPlayer() {
  if (!isPlauer) return;
  for (auto& label : playerText) {
    if (!label) continue;
    label->SetText("Player");
    label->color = Color{0, 1, 0, 1};
  }
}

void ImageObj::SetState(int index) {
  if (index < 0) {
    Debug::Log("数值发生错误。");
    return;
  }
  // Both range checks come before anything is hidden, so a rejected index leaves the current state
  // on display and plays no pulse. With three objects, 3 is the first index refused here.
  if (index >= static_cast<int>(stateArray.size())) {
    Debug::LogError("ImageObj " + gameObject()->name + ": no state object " + std::to_string(index));
    return;
  }
  for (auto& s : stateArray)
    if (s) s->SetActive(false);
  // The chosen slot may be null; then all state objects stay hidden and the pulse still plays.
  if (stateArray[static_cast<size_t>(index)]) stateArray[static_cast<size_t>(index)]->SetActive(true);
  PlayerAnimation();
}

// Two yoyo loops are one trip down to zero and one back to the starting scale, so the pulse lasts
// one second at the default time of 0.5.
void ImageObj::PlayerAnimation() { DOScale(transform(), Vector3(0, 0, 0), time).SetLoops(2, LoopType::Yoyo); }

}  // namespace Arena
