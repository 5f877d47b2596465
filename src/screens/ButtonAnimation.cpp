/*
 * Turns pointer events into scale tweens on one target object. Start fetches the EventTrigger,
 * registers a listener for each enabled animation, and then falls back to its own object when no
 * target is set. The handlers read targetObj when an event arrives, so registering them before
 * that fallback does no harm.
 */
#include "screens/ButtonAnimation.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "screens/MenuTween.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(ButtonAnimation)

void ButtonAnimation::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("targetObj", targetObj);
  f("isDownAnim", isDownAnim);
  f("scaleCurve", scaleCurve);
  f("scaleValue", scaleValue);
  f("animTime", animTime);
  f("isEntryAnim", isEntryAnim);
  f("entryCurve", entryCurve);
  f("entryValue", entryValue);
}

void ButtonAnimation::Start() {
  trigger = GetComponent<EventTrigger>();
  InitTrigger();
  if (!targetObj) targetObj = gameObject();
}

void ButtonAnimation::InitTrigger() {
  if (!trigger) {
    Debug::LogError("ButtonAnimation on " + gameObject()->Path() + " needs an EventTrigger on the same object");
    return;
  }
  // Both flags are read only here, so changing isDownAnim or isEntryAnim after Start neither adds
  // nor removes a listener.
  if (isDownAnim) {
    trigger->AddListener(EventTriggerType::PointerDown, [this](PointerEventData& e) { OnClickScaleMin(e); });
    trigger->AddListener(EventTriggerType::PointerUp, [this](PointerEventData& e) { OnClickScaleMax(e); });
  }
  if (isEntryAnim)
    trigger->AddListener(EventTriggerType::PointerEnter, [this](PointerEventData& e) { OnClickEventEnter(e); });
}

void ButtonAnimation::OnClickScaleMin(PointerEventData&) {
  if (!targetObj) return;
  MenuTween::Eased(DOScale(targetObj->transform(), scaleValue, animTime), scaleCurve);
}

void ButtonAnimation::OnClickScaleMax(PointerEventData&) {
  if (!targetObj) return;
  // The end value is the absolute scale 1, not the size the target had before the press.
  MenuTween::Eased(DOScale(targetObj->transform(), 1.0f, animTime), scaleCurve);
}

void ButtonAnimation::OnClickEventEnter(PointerEventData&) {
  if (!targetObj) return;
  Ref<GameObject> target = targetObj;
  float t = animTime;
  // Three yoyo passes are an odd number, so they end at entryValue: from 1 to 0.8, back to 1, then
  // to 0.8 again. The tween in OnComplete supplies the last step to 1, which makes the pulse four
  // times animTime long, or 1.2 seconds at 0.3.
  MenuTween::Eased(DOScale(target->transform(), entryValue, animTime), entryCurve)
      .SetLoops(3, LoopType::Yoyo)
      .OnComplete([target, t] {
        // The callback holds its own copies of the target and the time, so it reads nothing from
        // the component when it finally runs.
        if (target) DOScale(target->transform(), 1.0f, t);
      });
}

}  // namespace Arena
