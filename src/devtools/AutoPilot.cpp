#include "devtools/AutoPilot.h"

#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "progress/GameData.h"

namespace Arena {

namespace {
AutoPilot& Instance() {
  static AutoPilot pilot;
  return pilot;
}

// The first pressable button of the preferred names, or nullptr. The
// buttons of the active objects are looked up again only when the
// hierarchy changed (objects activated, made, destroyed, moved, components
// added or removed), not every frame; whether each is enabled and
// pressable is asked every frame.
Button* FindButton() {
  static std::vector<Button*> buttons;
  static uint64_t seen = 0;
  if (seen != GameObject::hierarchyVersion()) {
    buttons = FindObjectsOfType<Button>();
    seen = GameObject::hierarchyVersion();
  }
  for (const std::string& name : AutoPilot::ButtonNames())
    for (Button* b : buttons)
      if (b->gameObject() && b->gameObject()->name == name && b->isActiveAndEnabled() && b->IsInteractable())
        return b;
  return nullptr;
}
}  // namespace

const std::vector<std::string>& AutoPilot::ButtonNames() {
  static const std::vector<std::string> names = {"Next", "Continue", "Back", "Retry", "PlayButton"};
  return names;
}

void AutoPilot::Install() {
  AutoPilot& p = Instance();
  // Before the UI reads the pointer this frame (the input layer runs at -1000,
  // the UI at 100), so a queued press is seen like a real one.
  p.order = -1100;
  Engine::Get().AddModule(&p);
}

void AutoPilot::StopAtLevel(int level) { Instance().stopAtLevel_ = level; }

void AutoPilot::OnInput() {
  if (stopAtLevel_ >= 0 && GameData::Level >= stopAtLevel_) Runtime::Quit();
  if (!Runtime::Autoplay()) return;
  if (releaseIn_ >= 0) {
    if (releaseIn_-- == 0) Input::QueuePointerRelease({x_, y_});
    return;
  }
  Button* b = FindButton();
  if (!b) {
    watching_.clear();
    return;
  }
  const std::string path = b->gameObject()->Path();
  const double now = Engine::Get().time();
  if (path != watching_) {
    watching_ = path;
    since_ = now;
    return;
  }
  if (now - since_ < kSettleSeconds) return;
  auto centre = UiSystem::Get().ScreenCentreOf(path);
  if (!centre) return;
  x_ = centre->x;
  y_ = centre->y;
  Input::QueuePointerPress({x_, y_});
  releaseIn_ = 1;  // release in the next frame: a tap
  watching_.clear();
}

void AutoPilot::OnReset() {
  watching_.clear();
  releaseIn_ = -1;
}

void AutoPilot::OnSceneUnload() { watching_.clear(); }

}  // namespace Arena
