#pragma once
// One opponent card of the qualifier line-up: random rival names, "Player"
// in green on the player's own card, and three state objects (0 stage still
// ahead, 1 current stage, 2 stage beaten). Every state change pulses the card.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

class ImageObj : public Behaviour {
 public:
  /// Names drawn for textMeshPros.
  std::vector<std::string> randomName;
  /// Labels that each get a random name (drawn anew per label; repeats possible).
  std::vector<Ref<Text>> textMeshPros;
  /// The card stands for the player.
  bool isPlauer = false;
  /// Labels that read "Player" (green) on the player's card.
  std::vector<Ref<Text>> playerText;
  /// One object per state.
  std::vector<Ref<GameObject>> stateArray;
  /// Seconds of each half of the pulse.
  float time = 0.5f;

  void Reflect(Fields& f) override;
  /// SetAiName, SetPlayer.
  void Start() override;

  void SetAiName();
  void SetPlayer();
  /// Shows stateArray[index] only and pulses; a negative index logs "数值发生错误。".
  void SetState(int index);
  /// Scale to zero over time seconds and back.
  void PlayerAnimation();
};

}  // namespace Arena
