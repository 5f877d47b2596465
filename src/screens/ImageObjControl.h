#pragma once
// The qualifier line-up: three lines of opponent cards, one per stage,
// marked beaten (line before the run's stage), current, or still ahead,
// following GameData::Qualifier every frame.

#include <vector>

#include "platform/core/Behaviour.h"
#include "screens/ImageObj.h"

namespace Arena {

class ImageObjControl : public Behaviour {
 public:
  /// The cards of stages 1, 2 and 3.
  std::vector<Ref<ImageObj>> Line01;
  std::vector<Ref<ImageObj>> Line02;
  std::vector<Ref<ImageObj>> Line03;
  /// The Qualifier value last shown.
  int isChange = 0;

  void Reflect(Fields& f) override;
  /// Builds the line list and shows the current run.
  void Start() override;
  /// Shows the run again when GameData::Qualifier changed.
  void Update() override;

  /// Every card of every line to state 0.
  void InitLineArray();
  /// q = 0: InitLineArray; else line n gets 2 (n < q), 1 (n = q) or 0 (n > q).
  void SetChange(int index);

 private:
  std::vector<std::vector<Ref<ImageObj>>> lineList;
};

}  // namespace Arena
