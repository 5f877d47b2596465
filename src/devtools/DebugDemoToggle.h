#pragma once
// The secret way into the tuning panel. The panel starts hidden; a developer
// opens it with the F2 key, or on a phone-like screen by tapping the top-left
// corner five times within two seconds (the corner is an invisible button, so
// the taps never start a throw). F2 while the panel is open closes it without
// saving.
//
// Sits on the root of the DebugDemo template, which stays active while the
// panel (its child carrying DebugDemo) is hidden. The corner button's press
// handler is CornerTap.
//
// Moments: Update = the key.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/input/KeyCode.h"

namespace Arena {

class DebugDemoToggle : public Behaviour {
 public:
  /// The panel object (carries DebugDemo).
  Ref<GameObject> panel;
  /// The key that opens and closes the panel.
  KeyCode key = KeyCode::F2;
  /// Taps on the corner that open the panel...
  int taps = 5;
  /// ...all within this many seconds of game time.
  float tapWindow = 2.0f;

  DebugDemoToggle();
  void Reflect(Fields& f) override;
  void Update() override;

  /// One tap on the secret corner; the last of `taps` quick ones opens the panel.
  void CornerTap();
  /// Shows the panel (its fields refresh as it shows).
  void Open();
  /// Hides the panel without saving.
  void Close();

 private:
  std::vector<double> tapTimes_;
};

}  // namespace Arena
