#pragma once
// Base of the widgets the player presses: interactable switch and the colour
// tint of the normal, highlighted, pressed and disabled looks.

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/scene/Fields.h"

namespace Arena {

class CanvasGroup;
class RectTransform;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
};

template <>
struct FieldCodec<ColorBlock> {
  static nlohmann::json Save(const ColorBlock& v, Fields& f);
  static void Load(const nlohmann::json& j, ColorBlock& v, Fields& f);
};

class Selectable : public Behaviour, public IPointerHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  /// false: ignores the pointer and shows the disabled look.
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  /// The graphic that shows the tint; the object's own graphic when unset.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  /// interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  State currentState() const;
  RectTransform* rectTransform() const;

  uint32_t pointerEvents() const override { return kPointerEnter | kPointerExit | kPointerDown | kPointerUp; }
  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;

  void Reflect(Fields& f) override;

 protected:
  void ApplyState();
  bool pointerInside_ = false;
  bool pointerDown_ = false;

 private:
  // The canvas groups above, asked every frame: found again only when the
  // hierarchy changed.
  mutable std::vector<const CanvasGroup*> groups_;
  mutable uint64_t groupsVersion_ = 0;
};

}  // namespace Arena
