#pragma once
// The line on the qualifier win card, fitted to the run: a win that leaves
// stages to play says so, the win that completes the run (GameData::Qualifier
// at 4, when the bonus is paid and the card's button leads to the menu) says
// the run is over.
//
// GameUi shows the card before it counts the win, so the line follows the
// counter after every frame's updates (LateUpdate), before the frame is
// drawn. It sits on an object that stays shown (the HUD's root): a component
// on the card itself would start only in the frame after the card's first
// showing, and that first frame would be drawn with the old line.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

class QualifierWinLine : public Behaviour {
 public:
  /// The run's wins that complete it (the bonus win).
  static constexpr int kCompleteAt = 4;

  Ref<Text> text;
  std::string nextStage = "Match won!\nOn to the next round.";
  std::string runComplete = "Qualifier complete!\nBonus gold paid.";

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Apply();
};

}  // namespace Arena
