#include "hud/HitTextControl.h"

#include "hud/HitTextObj.h"
#include "platform/core/Debug.h"
#include "platform/core/Strings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Canvas.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(HitTextControl)

void HitTextControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("pos", pos);
  f("textArray", textArray);
}

void HitTextControl::Awake() {
  TakePoints();
  // Points on a canvas are where the file puts them only after a layout pass,
  // and a canvas joins the layout when it is enabled, after every Awake of its
  // scene. So on a canvas they are taken once more, before the first hint or
  // the first frame, whichever comes first.
  laidOut_ = GetComponentInParent<Canvas>() == nullptr;
}

void HitTextControl::TakePoints() {
  if (GetComponentInParent<Canvas>()) Canvas::ForceUpdateCanvases();
  dot_.clear();
  for (auto& p : pos) dot_.push_back(p ? p->position() : Vector3{});
}

void HitTextControl::Start() {
  if (laidOut_) return;
  laidOut_ = true;
  TakePoints();
}

int HitTextControl::StrToInt(const std::string& str) { return Strings::StrToInt(str); }

GameObject* HitTextControl::Spawn(size_t i, size_t a, size_t b, const std::string& textCurrent) {
  if (i >= textArray.size() || !textArray[i]) {
    Debug::LogError("HitTextControl: no hint template at index " + std::to_string(i));
    return nullptr;
  }
  if (dot_.size() <= std::max(a, b)) {
    Debug::LogError("HitTextControl: the hint path needs four points");
    return nullptr;
  }
  GameObject* copy = Instantiate(textArray[i].get(), transform());
  copy->SetActive(true);
  if (auto* hint = copy->GetComponent<HitTextObj>()) hint->SetPosAndCurrent({dot_[a], dot_[b]}, textCurrent);
  return copy;
}

void HitTextControl::ShowHit(const std::string& textCurrent, HitType hit) {
  if (!laidOut_) Start();
  switch (hit) {
    case HitType::Score: {
      if (GameObject* live = obj_.get()) {
        // A score hint is still flying: add to its number instead of stacking texts.
        auto* hint = live->GetComponent<HitTextObj>();
        if (hint && hint->text) {
          int old = StrToInt(hint->text->text());
          int add = StrToInt(textCurrent);
          // append, not "x" + string: GCC 12 at -O3 warns a false -Wrestrict on that insert
          hint->text->SetText(std::string("+").append(std::to_string(old + add)));
        }
        return;
      }
      obj_ = Spawn(0, 0, 1, textCurrent);
      return;
    }
    case HitType::Gold: Spawn(1, 0, 1, textCurrent); return;
    case HitType::ChangeCharacter: Spawn(2, 2, 3, textCurrent); return;
    case HitType::NotTheBall: Spawn(3, 0, 1, textCurrent); return;
    case HitType::Level: Spawn(4, 2, 3, textCurrent); return;
  }
  // Any other value shows nothing.
}

}  // namespace Arena
