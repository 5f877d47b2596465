#pragma once
// One score marker of the match HUD, with an empty and a filled look.

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

/// The look of a score marker.
enum class ScoreBall { Hide = 0, Show = 1 };

class ScoreUI : public Behaviour {
 public:
  /// child[0] the empty look, child[1] the filled look.
  std::vector<Ref<GameObject>> child;

  void Reflect(Fields& f) override;
  /// Hides every look, then shows child[1] for Show or child[0] for Hide.
  void SetShow(ScoreBall scoreBall);
};

}  // namespace Arena
