#pragma once
// Spawns the floating hint texts of a screen: one template per HitType, each
// flown along its own pair of path points. Score hints ("+1") that follow
// each other within one flight are summed into the text already flying.
//
//   hitTextControl->ShowHit("+1", HitType::Score);     // "+1", then "+2"...
//   hitTextControl->ShowHit("-50", HitType::Gold);     // always a new text

#include <string>
#include <vector>

#include "hud/HitType.h"
#include "platform/core/Behaviour.h"

namespace Arena {

class HitTextControl : public Behaviour {
 public:
  /// Path points, at least four: 0 -> 1 for score, gold and no-ball hints,
  /// 2 -> 3 for turn-change and level hints.
  std::vector<Ref<Transform>> pos;
  /// The hint template of each HitType, indexed by its value (five); each
  /// carries HitTextObj.
  std::vector<Ref<GameObject>> textArray;

  void Reflect(Fields& f) override;
  /// Takes the world positions of pos. On a canvas that is not laid out yet
  /// they are taken once more when it is (first hint or first frame).
  void Awake() override;
  void Start() override;

  /// Shows one hint of kind hit; a value outside the five kinds shows nothing.
  void ShowHit(const std::string& textCurrent, HitType hit);
  /// The digits of str as a number ("+12" -> 12; 0 when there are none).
  int StrToInt(const std::string& str);

  /// The score hint in flight, nullptr when none (tests).
  GameObject* liveScoreHint() const { return obj_.get(); }

 private:
  /// A copy of template i under this object, shown and flown from dot_[a] to dot_[b].
  GameObject* Spawn(size_t i, size_t a, size_t b, const std::string& textCurrent);

  void TakePoints();

  std::vector<Vector3> dot_;
  bool laidOut_ = false;
  Ref<GameObject> obj_;
};

}  // namespace Arena
