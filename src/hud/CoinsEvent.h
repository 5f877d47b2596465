#pragma once
// Keeps a gold label in step with GameData::GoldCount: whenever the count
// differs from the last one seen, the label counts to the new value in ten
// steps 0.1 s apart.

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

/// A check of a new gold count; true when it changed.
using IsCoinsChange = std::function<bool(int)>;

class CoinsEvent : public Behaviour {
 public:
  /// The last gold count seen.
  int coins = 0;

  void Reflect(Fields& f) override;
  /// Takes the label of its own object, writes the gold count into it and checks it once.
  void Start() override;
  /// Checks the gold count.
  void Update() override;

  /// Notes a new gold count and counts the label to it; false when it equals the last one.
  bool isChange(int num);
  /// Counts one label to coinValue (integer steps, no sound).
  void AddCoinText(Text* coinText, int coinValue, int changeCount, float spaceTime);

 private:
  Coroutine ShowCoinAni(Ref<Text> coinText, int coinValue, int changeCount, float spaceTime);
  IsCoinsChange numChange_;
  Ref<Text> text_;
};

}  // namespace Arena
