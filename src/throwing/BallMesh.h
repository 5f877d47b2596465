#pragma once
// Shows the ball skin chosen in the shop (second category) on a new ball.

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

class BallMesh : public Behaviour {
 public:
  /// One skin object per item of the second shop category, in item-table order.
  std::vector<Ref<GameObject>> balls;

  void Reflect(Fields& f) override;
  /// At creation: InitBalls.
  void Awake() override;

  /// Hides every skin, then shows balls[UsedIndex2Random] on levels 4 to 8
  /// (the match's trial skin), balls[UsedIndex2] on other levels, and balls[0]
  /// when UsedIndex2 is not an index of balls. An index that does not fit
  /// (negative, or a trial index beyond the list) also shows balls[0].
  void InitBalls();
};

}  // namespace Arena
