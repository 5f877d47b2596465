#pragma once
// Device and app values the cross-promotion request reports, each escaped
// for a query string.
//
// Every value is escaped as one query component: ASCII letters, digits and
// "-", ".", "_", "~" pass, every other byte becomes "%XX" (upper-case hex,
// UTF-8 bytes for non-ASCII). A device or app value that holds "&", "=" or
// "#" therefore stays inside its own key and cannot add or override keys of
// the query.

#include <string>

namespace PromoAds {

class TrafficInfo {
 public:
  /// The advertising id from the Android bridge ("" until it has one), escaped.
  static std::string Idfa();
  /// The operating system as the engine reports it.
  static std::string OS();
  static std::string DeviceModel();
  /// The engine's unique identifier of this device.
  static std::string DeviceId();
  /// The app's product name, version string and package identifier.
  static std::string AppName();
  static std::string AppVersion();
  static std::string Bundle();

  /// Escapes param as one query component (see above).
  static std::string UrlEncode(const std::string& param);
};

}  // namespace PromoAds
