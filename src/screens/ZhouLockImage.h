#pragma once
// One continent marker with three looks: locked, current and unlocked, each
// a child object; exactly one is shown after SetChild.

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

enum class ZhouImage { Lock = 0, Current = 1, UnLock = 2 };

class ZhouLockImage : public Behaviour {
 public:
  /// The looks, at least three: child[0] locked, child[1] current, child[2] unlocked.
  std::vector<Ref<GameObject>> child;

  void Reflect(Fields& f) override;
  /// Hides every look, then shows the one of zhou.
  void SetChild(ZhouImage zhou);
  /// Hides every look.
  void ChildClose();
};

}  // namespace Arena
