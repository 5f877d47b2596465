/*
 * Opens and closes a panel object from two inputs, a key polled each frame and taps on a button;
 * both end in Open and Close, which act only when the panel's state would really change.
 */
#include "devtools/DebugDemoToggle.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(DebugDemoToggle)

DebugDemoToggle::DebugDemoToggle() {
  ExposeMethod("CornerTap", [this] { CornerTap(); });
  ExposeMethod("Open", [this] { Open(); });
  ExposeMethod("Close", [this] { Close(); });
}

void DebugDemoToggle::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("panel", panel);
  f("key", key);
  f("taps", taps);
  f("tapWindow", tapWindow);
}

void DebugDemoToggle::Update() {
  if (!Input::GetKeyDown(key) || !panel) return;
  if (panel->activeSelf()) Close();
  else Open();
}

void DebugDemoToggle::CornerTap() {
  double now = Engine::Get().time();
  tapTimes_.push_back(now);
  // With 5 taps in 2 s, taps at 0, 1, 1.5, 2 and 2.5 s fail: the first is dropped as 2.5 s old.
  std::erase_if(tapTimes_, [&](double t) { return now - t > tapWindow; });
  if (static_cast<int>(tapTimes_.size()) >= std::max(1, taps)) {
    tapTimes_.clear();
    Open();
  }
}

void DebugDemoToggle::Open() {
  if (panel && !panel->activeSelf()) panel->SetActive(true);
}

void DebugDemoToggle::Close() {
  if (panel && panel->activeSelf()) panel->SetActive(false);
}

}  // namespace Arena
