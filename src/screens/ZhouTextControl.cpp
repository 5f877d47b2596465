/*
 * Keeps a text label on the name matching the index that ZhouControl reports, or on a random
 * reached index when no ZhouControl is found. Start forces the picture choice through InitShow
 * before reading it. Update then compares that index with shown_, so a later UpZhou is picked up
 * without a call to this class.
 */
#include "screens/ZhouTextControl.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ZhouTextControl)

void ZhouTextControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("zhouName", zhouName);
}

void ZhouTextControl::Start() {
  text = GetComponent<Text>();
  pictures_ = FindObjectOfType<ZhouControl>();
  if (pictures_) {
    // The switcher's start step runs once, whoever asks first.
    pictures_->InitShow();
    ShowName(pictures_->shownIndex());
  } else {
    ShowName(Random::Range(0, static_cast<int>(GameData::ZhouIndex)));
  }
}

void ZhouTextControl::Update() {
  if (pictures_ && pictures_->shownIndex() != shown_) ShowName(pictures_->shownIndex());
}

void ZhouTextControl::ShowName(int i) {
  // Stored before the checks, so an index without a name logs one error instead of one per frame.
  shown_ = i;
  if (i < 0) return;  // no picture shown: the label keeps its text
  if (i >= static_cast<int>(zhouName.size())) {
    Debug::LogError("ZhouTextControl: no continent name at index " + std::to_string(i));
    return;
  }
  if (text) text->SetText(zhouName[static_cast<size_t>(i)]);
}

}  // namespace Arena
