/*
 * Tracks hover and press flags from pointer events, combines them with the interactable switch and
 * the canvas groups above into one state, and tints a graphic to match. Pointer handlers change a
 * flag and call ApplyState, which asks currentState for the look; Update repeats this each frame.
 * The codec at the top saves and loads the tint colours as a JSON object.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/Fields.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Arena {

nlohmann::json FieldCodec<ColorBlock>::Save(const ColorBlock& v, Fields& f) {
  return {{"normalColor", FieldCodec<Color>::Save(v.normalColor, f)},
          {"highlightedColor", FieldCodec<Color>::Save(v.highlightedColor, f)},
          {"pressedColor", FieldCodec<Color>::Save(v.pressedColor, f)},
          {"disabledColor", FieldCodec<Color>::Save(v.disabledColor, f)},
          {"colorMultiplier", v.colorMultiplier}};
}

void FieldCodec<ColorBlock>::Load(const nlohmann::json& j, ColorBlock& v, Fields& f) {
  if (!j.is_object()) throw FieldError("expected a colour block object, got " + j.dump().substr(0, 80));
  // Members absent from the object keep what v already held, while an unknown one throws, so a
  // misspelt name is reported. Members read before the throw stay changed.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "normalColor") FieldCodec<Color>::Load(*it, v.normalColor, f);
    else if (k == "highlightedColor") FieldCodec<Color>::Load(*it, v.highlightedColor, f);
    else if (k == "pressedColor") FieldCodec<Color>::Load(*it, v.pressedColor, f);
    else if (k == "disabledColor") FieldCodec<Color>::Load(*it, v.disabledColor, f);
    else if (k == "colorMultiplier") FieldCodec<float>::Load(*it, v.colorMultiplier, f);
    else throw FieldError("unknown colour block member '" + k + "'");
  }
}

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyState(); }

// Polled because interactable, colors and the groups above can change without a pointer event.
void Selectable::Update() { ApplyState(); }

void Selectable::OnDisable() {
  // Forgets the pointer, so a later OnEnable does not show a stale pressed or highlighted look.
  pointerInside_ = pointerDown_ = false;
  if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Color::white());
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // Only the list of groups is cached, keyed by the hierarchy version; their verdict is asked for
  // on each call.
  if (groupsVersion_ != GameObject::hierarchyVersion()) {
    groups_ = CanvasGroup::GroupsAbove(gameObject());
    groupsVersion_ = GameObject::hierarchyVersion();
  }
  return CanvasGroup::AllowsInteraction(groups_);
}

Selectable::State Selectable::currentState() const {
  // The order sets the priority: a held press stays Pressed after the pointer leaves, and Disabled
  // hides both flags.
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyState() {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c;
  switch (currentState()) {
    case State::Disabled: c = colors.disabledColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    default: c = colors.normalColor; break;
  }
  g->CrossFadeColor(c * colors.colorMultiplier);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // No IsInteractable check here, so a press ends even if the widget was disabled while held.
  pointerDown_ = false;
  ApplyState();
}

void Selectable::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("interactable", interactable);
  f("transition", transition);
  f("targetGraphic", targetGraphic);
  f("colors", colors);
}

}  // namespace Arena
