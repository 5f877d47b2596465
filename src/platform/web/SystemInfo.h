#pragma once
// What the system says about the device, as the game reports it to servers.

#include <string>

namespace Arena {

struct SystemInfo {
  /// The operating system, e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))"; settings device.os overrides.
  static std::string operatingSystem();
  /// The maker and model of the machine, e.g. "LENOVO 20XW"; "PC" when unknown; settings device.model overrides.
  static std::string deviceModel();
  /// A random identifier made once and kept in "device_id" in the data folder.
  static std::string deviceUniqueIdentifier();
  /// A random UUID (version 4, lower case) made once and kept in fileName in
  /// the data folder; the same text on every later call and run. When the
  /// folder cannot be written the id lives for this process only (one warning).
  static std::string StoredUuid(const std::string& fileName);
  /// A fresh random UUID (version 4, lower case).
  static std::string NewUuid();
};

}  // namespace Arena
