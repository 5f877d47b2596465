#pragma once
// The multiplier label of one shop category: "x" followed by the Skin value
// of the previewed item ("x1", "x1.5"), rewritten every frame.

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

enum class ShowType { Commodity01 = 0, Commodity02 = 1 };

class CommoditySkinShow : public Behaviour {
 public:
  /// Which category's preview the label follows.
  ShowType showType = ShowType::Commodity01;

  void Reflect(Fields& f) override;
  /// Takes the text label of its own object.
  void Start() override;
  void Update() override;

 private:
  Ref<Text> text;
};

}  // namespace Arena
