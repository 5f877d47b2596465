#include "platform/ui/Graphic.h"

#include "platform/scene/Fields.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("color", color);
  f("raycastTarget", raycastTarget);
}

}  // namespace Arena
