#include "platform/ui/Graphic.h"

#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::SetRaycastTarget(bool on) {
  if (raycastTarget_ == on) return;
  raycastTarget_ = on;
  // The hit list changes: an edit of the node for the layout pass.
  if (Transform* t = transform()) t->Touch();
}

void Graphic::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("color", color);
  f("raycastTarget", raycastTarget_);
}

}  // namespace Arena
