#pragma once
// The four reward counters of the win panel (basic, skin, ball, total): each
// counts up from what its label shows to its value in changeCount steps,
// spaceTime apart, with a "Ding" per step, then shows the exact value.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

class ScoreAddAnimator : public Behaviour {
 public:
  /// The counters, in the order basic, skin, ball, total.
  std::vector<Ref<Text>> counterLabels;
  /// Counting steps.
  float changeCount = 10.0f;
  /// Seconds between steps.
  float spaceTime = 0.1f;

  void Reflect(Fields& f) override;
  /// Every label "0" (each showing, and again before the first frame).
  void OnEnable() override;
  void Start() override;

  /// Counts label i to the i-th value; the four run side by side. The first
  /// step of each runs before this returns.
  void SetScoreAnimator(float basic, float skin, float ball, float score);
  /// Counts one label to coinValue (steps shown truncated, the end exact).
  void AddCoinText(Text* coinText, float coinValue, float changeCount, float spaceTime);

 private:
  void ResetLabels();
  Coroutine ShowCoinAni(Ref<Text> coinText, float coinValue, float changeCount, float spaceTime);
};

}  // namespace Arena
