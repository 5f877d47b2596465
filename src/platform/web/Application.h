#pragma once
// The app's own values, its data folder, and opening an address with the system.

#include <string>

namespace Arena {

struct Application {
  /// The product name, version and package identifier (settings app.*).
  static std::string productName();
  static std::string version();
  static std::string identifier();

  /// The folder for the game's own small files (device id, event log):
  /// SetPersistentDataPath, else $ARENA_DATA_DIR, else Runtime::DataDir().
  static std::string persistentDataPath();
  /// Overrides persistentDataPath ("" returns to the default). Tests, --prefs folder.
  static void SetPersistentDataPath(const std::string& dir);

  /// Opens an http or https address with the system opener (xdg-open, run
  /// with an argument vector, no shell) and traces it (kind "open_url"). Any
  /// other address is refused with one warning line and false. Headless
  /// (Runtime::Headless(), also the default in tests) or with the opener
  /// switched off, the address is only traced.
  static bool OpenURL(const std::string& address);
  /// Switches the real system opener off (e.g. window-mode QA runs) or back on (the default).
  static void SetSystemOpener(bool on);
  static bool systemOpener();
};

}  // namespace Arena
