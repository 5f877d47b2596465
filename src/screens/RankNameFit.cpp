#include "screens/RankNameFit.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"
#include "screens/VectoryText.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(RankNameFit)

void RankNameFit::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("list", list);
  f("maxSize", maxSize);
  f("minSize", minSize);
}

void RankNameFit::LateUpdate() { Fit(); }

std::vector<Text*> RankNameFit::Labels() const {
  std::vector<Text*> out;
  if (!list) return out;
  for (const Ref<VectoryText>& row : list->childList)
    if (row && row->playerName) out.push_back(row->playerName.get());
  if (list->playerAnimationObj)
    if (auto* flying = list->playerAnimationObj->GetComponent<VectoryText>(); flying && flying->playerName)
      out.push_back(flying->playerName.get());
  return out;
}

const std::vector<Text*>& RankNameFit::CurrentLabels() {
  // Asked every frame for a hundred rows that change a few times a match.
  // The rows, their name labels and the flying copy are objects: none of
  // them is made, destroyed or moved without the hierarchy's version
  // growing, and the row list only grows as rows are made.
  const VectoryScrollRect* l = list.get();
  Seen now{GameObject::hierarchyVersion(), l, l ? l->childList.data() : nullptr, l ? l->childList.size() : 0,
           l ? l->playerAnimationObj.get() : nullptr};
  if (!(now == seen_)) {
    labels_ = Labels();
    seen_ = now;
  }
  return labels_;
}

void RankNameFit::Fit() {
  const std::vector<Text*>& labels = CurrentLabels();
  bool changed = labels.size() != names_.size();
  for (size_t i = 0; !changed && i < labels.size(); ++i) changed = labels[i]->text != names_[i];
  if (!changed) return;
  names_.clear();
  int size = std::max(minSize, maxSize);
  for (Text* t : labels) {
    names_.push_back(t->text);
    t->resizeTextForBestFit = false;
    // The largest size at which this name stands on one line in its box.
    const RectTransform* box = t->rectTransform();
    const float room = box ? box->rect().width : 0.0f;
    if (room <= 0.0f) continue;
    while (size > minSize) {
      t->fontSize = size;
      if (t->preferredWidth() <= room) break;
      --size;
    }
  }
  for (Text* t : labels) t->fontSize = size;
  size_ = size;
}

}  // namespace Arena
