#include "screens/RankNameFit.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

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

float RankNameFit::NameWidth(Text& t) {
  // A hundred names are measured at each match start, mostly the same names
  // from the name table at the same few sizes: a name's width on one line
  // depends on its text, size and style alone (the font's glyphs never
  // change while the game runs), so each is measured once.
  struct Key {
    std::string text;
    int size;
    int style;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.size) * 131u + static_cast<size_t>(k.style));
    }
  };
  static std::unordered_map<Key, float, Hash> widths;
  Key key{t.text(), t.fontSize, static_cast<int>(t.fontStyle)};
  if (auto it = widths.find(key); it != widths.end()) return it->second;
  const float w = t.preferredWidth();
  widths.emplace(std::move(key), w);
  return w;
}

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
  // A label whose text was not written since its name was taken still
  // shows that name (no two writes of any label share a revision); only a
  // written one is compared.
  bool changed = labels.size() != names_.size();
  for (size_t i = 0; !changed && i < labels.size(); ++i) {
    if (labels[i]->revision() == revisions_[i]) continue;
    changed = labels[i]->text() != names_[i];
    if (!changed) revisions_[i] = labels[i]->revision();
  }
  if (!changed) return;
  names_.clear();
  revisions_.clear();
  int size = std::max(minSize, maxSize);
  for (Text* t : labels) {
    names_.push_back(t->text());
    revisions_.push_back(t->revision());
    t->resizeTextForBestFit = false;
    // The largest size at which this name stands on one line in its box.
    const RectTransform* box = t->rectTransform();
    const float room = box ? box->rect().width : 0.0f;
    if (room <= 0.0f) continue;
    while (size > minSize) {
      t->fontSize = size;
      if (NameWidth(*t) <= room) break;
      --size;
    }
  }
  for (Text* t : labels) t->fontSize = size;
  size_ = size;
}

}  // namespace Arena
