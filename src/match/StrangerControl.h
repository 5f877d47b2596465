#pragma once
// One member of the cheering crowd around the room: one of several figures is
// shown, and it cheers with short animation pulses when the player scores.

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"

namespace Arena {

class StrangerControl : public Behaviour {
 public:
  /// The alternative figures of this member, collected at start.
  std::vector<Ref<Animator>> characterArray;
  /// Which figure is shown.
  int showIndex = 0;
  /// Animator bool parameters this member cheers with when the player scores.
  std::vector<std::string> animatorName;

  void Reflect(Fields& f) override;
  /// Collects the figures under this member, hides them all, shows the one at showIndex.
  void Start() override;

  /// Cheers with a random parameter of animatorName.
  void AnimatorPlayer();
  /// Cheers with the given parameter.
  void AnimatorPlayerName(const std::string& name);

 private:
  /// Raises the bool parameter now and lowers it 0.2 s later.
  Coroutine AnimatorContorl(std::string playerName);
  Ref<Animator> animator;
};

}  // namespace Arena
