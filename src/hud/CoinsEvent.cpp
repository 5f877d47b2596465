/*
 * Polls the gold count every frame and, on a change, starts a coroutine that moves the label to
 * the new value in steps.
 */
#include "hud/CoinsEvent.h"

#include "hud/CountingLabel.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(CoinsEvent)

void CoinsEvent::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("coins", coins);
}

void CoinsEvent::Start() {
  text_ = GetComponent<Text>();
  numChange_ = [this](int num) { return isChange(num); };
  // The label gets the count before the first check, so a count begun by that check starts and
  // ends at the same number.
  if (text_) text_->SetText(std::to_string(static_cast<int>(GameData::GoldCount)));
  numChange_(GameData::GoldCount);
}

void CoinsEvent::Update() {
  if (numChange_) numChange_(GameData::GoldCount);
}

bool CoinsEvent::isChange(int num) {
  if (num == coins) return false;
  coins = num;
  AddCoinText(text_.get(), num, 10, 0.1f);
  Debug::Log("金币发生改变。");
  return true;
}

void CoinsEvent::AddCoinText(Text* coinText, int coinValue, int changeCount, float spaceTime) {
  StartCoroutine(ShowCoinAni(Ref<Text>(coinText), coinValue, changeCount, spaceTime));
}

Coroutine CoinsEvent::ShowCoinAni(Ref<Text> coinText, int coinValue, int changeCount, float spaceTime) {
  if (!coinText) co_return;
  float start = static_cast<float>(CountStartFromLabel(coinText->text()));
  // From 100 to 125 in 10 steps each adds 2.5, and the label shows 102, 105, 107 and so on,
  // fractions cut.
  float step = (1.0f / static_cast<float>(changeCount)) * (static_cast<float>(coinValue) - start);
  for (int i = 0; i < changeCount; ++i) {
    start = start + step;
    if (!coinText) co_return;
    coinText->SetText(std::to_string(static_cast<int>(start)));
    co_await WaitForSeconds{spaceTime};
  }
  // Writes the exact target, which the summed floats may miss.
  if (coinText) coinText->SetText(std::to_string(coinValue));
}

}  // namespace Arena
