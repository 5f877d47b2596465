#pragma once
// Shows the target arrangement that the current level row asks for (its
// childLevel, 1-based) and hides the others, at creation, so the throwers
// only ever collect the targets of that arrangement.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

class TargetGroup : public Behaviour {
 public:
  /// The alternative arrangements of this scene, in order.
  std::vector<Ref<GameObject>> levels;
  /// The arrangement to show (childLevel - 1); computed at creation.
  int showIndex = 0;

  void Reflect(Fields& f) override;
  /// SetGameIndex, then hides every arrangement and shows levels[showIndex mod count].
  void Awake() override;

  /// showIndex = childLevel - 1 of the level row: row QualifierLevel during a
  /// qualifier run, else row Level mod the number of rows.
  void SetGameIndex();
  /// The game's digits-only parse (0 when no digits).
  static int StrToInt(const std::string& str);
};

}  // namespace Arena
