#pragma once
// One size for every name of the ranking list. A row's name label alone
// would shrink to fit its own name, and the column would change size from
// row to row; this picks the largest size in [minSize, maxSize] at which
// every name of the list (and of the flying copy of the player's row) stands
// on one line inside its label, and gives it to all of them. Names that fit
// at maxSize keep it.
//
// The names are written when the list wakes and again by SetPlayer; the
// size is worked out again whenever one of them changed, after the frame's
// updates (LateUpdate). It sits on an object that is shown from the scene's
// start (the HUD's root), so it runs before the win panel's first showing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "screens/VectoryScrollRect.h"

namespace Arena {

class RankNameFit : public Behaviour {
 public:
  Ref<VectoryScrollRect> list;
  int maxSize = 28;
  int minSize = 12;

  void Reflect(Fields& f) override;
  void LateUpdate() override;

  /// The size given to the names last time (0 before the first).
  int size() const { return size_; }
  /// Works the size out now when a name changed.
  void Fit();

 private:
  /// t's preferredWidth, measured once for each text, size and style.
  static float NameWidth(Text& t);
  std::vector<Text*> Labels() const;
  /// The labels of the list: gathered again only when what they are
  /// gathered from may have changed (see Fit).
  const std::vector<Text*>& CurrentLabels();
  std::vector<std::string> names_;
  /// Each label's Text::revision() when its name was last seen.
  std::vector<uint64_t> revisions_;
  int size_ = 0;
  std::vector<Text*> labels_;
  struct Seen {
    uint64_t hierarchy = 0;
    const VectoryScrollRect* list = nullptr;
    const Ref<VectoryText>* rows = nullptr;
    size_t count = 0;
    const GameObject* flying = nullptr;
    bool operator==(const Seen&) const = default;
  } seen_;
};

}  // namespace Arena
