/*
 * Ties a canvas to the screen: enabling it registers it with UiSystem, and DriveRoot writes the
 * screen's size, centre and scale into its RectTransform. DriveRoot takes its factor from scale,
 * which picks the fixed factor or hands the screen size to ScaleFor. Screen is read afresh on each
 * call, so a resize shows at the next DriveRoot.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/input/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Canvas)

void Canvas::Awake() {
  if (!dynamic_cast<RectTransform*>(transform()))
    Debug::LogError("Canvas on '" + gameObject()->Path() + "' needs a RectTransform; it draws nothing");
}

void Canvas::OnEnable() {
  EventSystem::Get();  // pointer handling starts with the first canvas
  UiSystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() { UiSystem::Get().RemoveCanvas(this); }

float Canvas::ScaleFor(float w, float h, Vector2 ref, float match) {
  // A zero or negative size has no usable logarithm, so the scale falls back to 1.
  if (ref.x <= 0 || ref.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  float lw = std::log2(w / ref.x), lh = std::log2(h / ref.y);
  // Blending the logarithms gives a weighted geometric mean: 1080 x 960 against 540 x 960 has lw 1
  // and lh 0, so match 0.5 yields 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * Mathf::Clamp01(match));
}

float Canvas::scale() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  return ScaleFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height), referenceResolution,
                  matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
  GameObject* g = gameObject();
  for (GameObject* p = g ? g->parentObject() : nullptr; p; p = p->parentObject())
    if (auto* c = p->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
  return true;
}

void Canvas::DriveRoot() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  float s = scale();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // Dividing by the scale undoes it: 1080 pixels at scale 2 make 540 units, which cover 1080
  // pixels again.
  rt->SetSizeDelta({Screen::width / s, Screen::height / s});
  rt->SetLocalPosition({Screen::width * 0.5f, Screen::height * 0.5f, 0.0f});
  rt->SetLocalRotation(Quaternion::identity());
  rt->SetLocalScale({s, s, 1.0f});
  rt->SetAnchoredPosition({Screen::width * 0.5f, Screen::height * 0.5f});
}

void Canvas::ForceUpdateCanvases() { UiSystem::Get().Run(false); }

void Canvas::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("sortingOrder", sortingOrder);
  f("scaleMode", scaleMode);
  f("scaleFactor", scaleFactor);
  f("referenceResolution", referenceResolution);
  f("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace Arena
