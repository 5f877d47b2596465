/*
 * Writes a progress fraction to a slider and a percent label, either at once from GameData
 * (InitFunc) or as a timed fall from full to empty (SetZhouClose). Both paths also redraw the
 * markers from GameData::ZhouIndex, so that value must be up to date before either call.
 */
#include "screens/ZhouLockImageControl.h"
#include "platform/core/Strings.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tweens.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ZhouLockImageControl)

void ZhouLockImageControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("zhouImage", zhouImage);
  f("slider", slider);
  f("delay", delay);
  f("text", text);
}

void ZhouLockImageControl::InitFunc() {
  // A stored 0.75 gives 0.25, shown as a quarter-full bar and "%25".
  SetShow(1.0f - GameData::IsZhouLockNumber);
  ShowMarkers();
}

void ZhouLockImageControl::SetShow(float show) {
  if (show == 1.0f) show = 0.0f;
  if (slider) slider->SetValue(show);
  // append, not "%" + string: GCC 12 at -O3 warns a false -Wrestrict on that insert
  if (text) text->SetText(std::string("%").append(Strings::FormatGeneral(show * 100.0f)));
}

void ZhouLockImageControl::SetZhouClose() {
  ShowMarkers();
  Ref<Slider> bar = slider;
  Ref<Text> label = text;
  Tweens::Float(1.0f, 0.0f, delay, [bar](float v) {
    if (bar) bar->SetValue(v);
  })
      .SetTarget(this)
      .OnComplete([] { Debug::Log("输出拉杆的数值"); });
  Tweens::Float(1.0f, 0.0f, delay, [label](float v) {
    // The cast drops the fraction, so 0.379 reads "%37".
    if (label) label->SetText(std::string("%").append(std::to_string(static_cast<int>(v * 100.0f))));
  }).SetTarget(this);
}

void ZhouLockImageControl::ShowMarkers() {
  // ZhouIndex 3 makes entries 0 and 1 UnLock, entry 2 Current and the rest Lock; ZhouIndex 0 makes
  // them all Lock.
  int current = GameData::ZhouIndex - 1;
  for (size_t i = 0; i < zhouImage.size(); ++i) {
    if (!zhouImage[i]) continue;
    int n = static_cast<int>(i);
    zhouImage[i]->SetChild(n < current ? ZhouImage::UnLock : n == current ? ZhouImage::Current : ZhouImage::Lock);
  }
}

}  // namespace Arena
