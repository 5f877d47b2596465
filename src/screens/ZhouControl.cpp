/*
 * Shows one entry of zhou at a time, reading GameData::ZhouIndex as the count of reached entries,
 * so the newest sits at ZhouIndex - 1. InitShow and UpZhou both hide everything, clamp the count
 * and then show one entry, in that order.
 */
#include "screens/ZhouControl.h"

#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ZhouControl)

void ZhouControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("zhou", zhou);
}

void ZhouControl::Start() { InitShow(); }

void ZhouControl::InitShow() {
  if (initShown_) return;
  initShown_ = true;
  HideAll();
  ClampIndex();
  if (GameData::IsZhouLock == 1)
    Show(GameData::ZhouIndex - 1);
  else
    Show(Random::Range(0, static_cast<int>(GameData::ZhouIndex)));
}

void ZhouControl::UpZhou() {
  HideAll();
  ClampIndex();
  Show(GameData::ZhouIndex - 1);
}

void ZhouControl::HideAll() {
  for (auto& z : zhou)
    if (z) z->SetActive(false);
  // Reset here so that a Show that returns early leaves -1 and not the previous index.
  shown_ = -1;
}

void ZhouControl::ClampIndex() {
  int count = static_cast<int>(zhou.size());
  // With 4 pictures a stored 6 becomes 4 and UpZhou shows entry 3; unclamped, it would ask for
  // entry 5 and show nothing.
  if (GameData::ZhouIndex > count) GameData::ZhouIndex = count;
}

void ZhouControl::Show(int i) {
  // An index below the first picture (no continent reached, no pictures) shows nothing.
  if (i < 0 || i >= static_cast<int>(zhou.size()) || !zhou[static_cast<size_t>(i)]) return;
  zhou[static_cast<size_t>(i)]->SetActive(true);
  shown_ = i;
}

}  // namespace Arena
