/*
 * Collects device and app values and percent-encodes each one as it is returned. The getters store
 * nothing, and their results go into a query unchanged: encoding one again would turn its "%" into
 * "%25".
 */
#include "promo/TrafficInfo.h"

#include "platform/web/Application.h"
#include "platform/web/SystemInfo.h"
#include "promo/PromoManager.h"

namespace PromoAds {

using Arena::Application;
using Arena::SystemInfo;

std::string TrafficInfo::Idfa() { return UrlEncode(PromoManager::GetGaid()); }
std::string TrafficInfo::OS() { return UrlEncode(SystemInfo::operatingSystem()); }
std::string TrafficInfo::DeviceModel() { return UrlEncode(SystemInfo::deviceModel()); }
std::string TrafficInfo::DeviceId() { return UrlEncode(SystemInfo::deviceUniqueIdentifier()); }
std::string TrafficInfo::AppName() { return UrlEncode(Application::productName()); }
std::string TrafficInfo::AppVersion() { return UrlEncode(Application::version()); }
std::string TrafficInfo::Bundle() { return UrlEncode(Application::identifier()); }

std::string TrafficInfo::UrlEncode(const std::string& param) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(param.size());
  // Unsigned, so bytes from 0x80 up give a high digit of 8 to 15; a signed char could index kHex
  // with a negative number.
  for (unsigned char c : param) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first, then the low four: "&" is 0x26 and becomes "%26".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace PromoAds
