/*
 * SetScoreAnimator pairs labels with values and starts one independent coroutine for each. A
 * coroutine takes its starting number from the label's own text, so the zeros written by
 * ResetLabels decide where the count begins.
 */
#include "hud/ScoreAddAnimator.h"

#include "audio/AudioManager.h"
#include "hud/CountingLabel.h"
#include "platform/core/Strings.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ScoreAddAnimator)

void ScoreAddAnimator::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("counterLabels", counterLabels);
  f("changeCount", changeCount);
  f("spaceTime", spaceTime);
}

void ScoreAddAnimator::OnEnable() { ResetLabels(); }
void ScoreAddAnimator::Start() { ResetLabels(); }

void ScoreAddAnimator::ResetLabels() {
  for (auto& l : counterLabels)
    // string(1, '0'), not = "0": GCC 12 at -O3 warns a false -Wrestrict on that copy
    if (l) l->SetText(std::string(1, '0'));
}

void ScoreAddAnimator::SetScoreAnimator(float basic, float skin, float ball, float score) {
  const float values[4] = {basic, skin, ball, score};
  // Labels beyond the fourth are ignored, and fewer labels leave the last values unshown.
  for (size_t i = 0; i < counterLabels.size() && i < 4; ++i) AddCoinText(counterLabels[i].get(), values[i], changeCount, spaceTime);
}

void ScoreAddAnimator::AddCoinText(Text* coinText, float coinValue, float steps, float wait) {
  StartCoroutine(ShowCoinAni(Ref<Text>(coinText), coinValue, steps, wait));
}

Coroutine ScoreAddAnimator::ShowCoinAni(Ref<Text> coinText, float coinValue, float steps, float wait) {
  if (!coinText) co_return;
  float start = static_cast<float>(CountStartFromLabel(coinText->text()));
  // From 0 to 5 in 10 steps adds 0.5 each time, so the truncated label reads 0, 1, 1, 2, 2 and so
  // on up to 5.
  float step = (1.0f / steps) * (coinValue - start);
  for (float i = 0; i < steps; i = i + 1) {
    AudioManager::singleton->Play("Ding");
    start = start + step;
    // Tested again after each wait, since the label can be gone by then.
    if (!coinText) co_return;
    coinText->SetText(std::to_string(static_cast<int>(start)));
    co_await WaitForSeconds{wait};
  }
  if (coinText) coinText->SetText(Strings::FormatGeneral(coinValue));
}

}  // namespace Arena
