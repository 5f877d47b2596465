#pragma once
// A card's own multiplier caption ("x1.5"): the Skin value of the row whose
// index is in the name of the card above it (a Commodity in a parent).

#include "platform/core/Behaviour.h"

namespace Arena {

class CardSkinLabel : public Behaviour {
 public:
  /// Writes the caption once the card has its name (the shop names it before the card starts).
  void Start() override;
};

}  // namespace Arena
