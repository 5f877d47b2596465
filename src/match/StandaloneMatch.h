#pragma once
// Lets a match scene run on its own (a QA run, `arena --scene Game2`, a
// tool). In play the main menu has read the configuration and copied the
// level table into GameManager::instance before any match scene loads; a
// scene started directly finds no table, and its room and target layouts
// would have no level row. Placed first in the scene, this reads the
// configuration as the menu would and hands the level holder a copy of the
// level table, before the room and the layouts are created. When the menu
// ran it does nothing, so a normal match is untouched.
//
// Moments: Awake only (file order puts it before everything that reads the
// level table at its creation).

#include "platform/core/Behaviour.h"

namespace Arena {

class StandaloneMatch : public Behaviour {
 public:
  /// Reads the tables (a ReadCSV on this object) when no loader has any, and
  /// copies the level table into GameManager::instance when it holds none.
  void Awake() override;
};

}  // namespace Arena
