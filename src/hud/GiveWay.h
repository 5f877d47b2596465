#pragma once
// Makes room for news the player just earned: while any of the `watch`
// objects is shown (the score flash, the win burst, a result panel), the
// `hide` objects are hidden, and they come back when none is. The tutorial
// card puts its face under one, so "Drag up to throw!" gives way to
// "GREAT SHOT!" and "YOU WIN!" and returns for the next throw.
//
// It hides objects inside the thing that gives way, never that thing's own
// object: the card's move (CourseUIContorl) starts again each time its object
// is shown, and giving way must not restart it. Place it on an object that
// is shown when the scene starts (a behaviour first shown later starts a
// frame late, and would miss that frame).
//
// Moments: when shown and after every frame's updates (LateUpdate), so a
// result shown during the frame never shares a drawn frame with the card.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Arena {

class GiveWay : public Behaviour {
 public:
  /// Objects whose showing makes room.
  std::vector<Ref<GameObject>> watch;
  /// Objects hidden meanwhile (children of this one).
  std::vector<Ref<GameObject>> hide;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void LateUpdate() override;

  /// True while any watched object is shown.
  bool givingWay() const;

 private:
  void Apply();
};

}  // namespace Arena
