#pragma once
// Press and hover animations of a menu button: it shrinks while pressed and
// grows back on release, and it pulses when the pointer enters it.
//
// Needs an EventTrigger on its own object; the handlers are added to it
// before the first frame. Every tween lasts animTime seconds.

#include "platform/core/Behaviour.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/EventTrigger.h"

namespace Arena {

class ButtonAnimation : public Behaviour {
 public:
  /// The object that is scaled; its own object when not set.
  Ref<GameObject> targetObj;
  /// Press animation: scaleValue while pressed, 1 on release, eased by scaleCurve.
  bool isDownAnim = false;
  AnimationCurve scaleCurve;
  float scaleValue = 0.8f;
  /// Seconds of every tween of this component.
  float animTime = 0.3f;
  /// Entry pulse: down to entryValue and back, three back-and-forth passes
  /// eased by entryCurve, then back to 1 with the default ease.
  bool isEntryAnim = false;
  AnimationCurve entryCurve;
  float entryValue = 0.8f;

  void Reflect(Fields& f) override;
  /// Takes the trigger, registers the handlers, defaults targetObj.
  void Start() override;

  /// Adds the pointer-down/up entries (isDownAnim) and the pointer-enter entry (isEntryAnim).
  void InitTrigger();
  /// Pointer down: scale to scaleValue.
  void OnClickScaleMin(PointerEventData& data);
  /// Pointer up: scale back to 1.
  void OnClickScaleMax(PointerEventData& data);
  /// Pointer enter: the three-pass pulse, then back to 1.
  void OnClickEventEnter(PointerEventData& data);

 private:
  Ref<EventTrigger> trigger;
};

}  // namespace Arena
