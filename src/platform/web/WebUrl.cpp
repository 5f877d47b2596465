/*
 * Decides whether an address may be fetched and whether it points to this machine or a private
 * network, and masks addresses for traces. The first two let libcurl's URL parser split the
 * address, while Masked works on the plain text and so also copes with addresses that do not
 * parse. IsPrivateHost judges the host as written and looks up no names; IsPrivateIp does its
 * numeric part and also serves the transport's check of resolved addresses.
 */
#include "platform/web/WebUrl.h"

#include <curl/curl.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/settings/Settings.h"

namespace Arena::WebUrl {

namespace {
// Query keys whose values are credentials, whatever they hold.
const char* const kSecretQueryKeys[] = {"key",    "apikey", "api_key", "sdk_key",      "sdkkey", "dev_key",
                                        "devkey", "token",  "secret",  "access_token", "password", "auth"};

// Query keys whose values identify the device or the player.
const char* const kIdQueryKeys[] = {"ifa",     "idfa",  "gaid",      "adid",          "advertising_id",
                                    "deviceid", "device_id", "udid", "android_id", "install_id"};

std::string Lower(std::string k) {
  // Taken as unsigned char because tolower is undefined for negative values, which bytes above
  // 0x7f can be in a plain char.
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
  return k;
}

// The whole key must match, in either case: "API_KEY" is secret, "mykey" is not.
bool IsSecretQueryKey(const std::string& key) {
  const std::string k = Lower(key);
  for (const char* s : kSecretQueryKeys)
    if (k == s) return true;
  return false;
}

bool IsIdQueryKey(const std::string& key) {
  const std::string k = Lower(key);
  for (const char* s : kIdQueryKeys)
    if (k == s) return true;
  return false;
}

// The part of url that curl names part, "" when it has none.
std::string Part(const std::string& url, CURLUPart part) {
  CURLU* u = curl_url();
  std::string out;
  char* v = nullptr;
  // An address that does not parse and one without this part both give "". Curl allocates v, so it
  // is copied and then freed.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK && curl_url_get(u, part, &v, 0) == CURLUE_OK && v)
    out = v;
  curl_free(v);
  curl_url_cleanup(u);
  return out;
}

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  // An empty text is found at every position, so an unset secret would otherwise fill the address
  // with masks.
  if (what.empty()) return;
  // The search goes on after the inserted text, so a replacement that contains what it replaces
  // cannot loop forever.
  for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + with.size())) s.replace(pos, what.size(), with);
}

std::string Escaped(const std::string& v) {
  // Percent-encodes the way a query carries a value: "a b" becomes "a%20b". If curl returns null,
  // the plain text is used.
  char* e = curl_easy_escape(nullptr, v.c_str(), static_cast<int>(v.size()));
  std::string out = e ? e : v;
  curl_free(e);
  return out;
}
}  // namespace

bool IsWebAddress(const std::string& url, std::string* why) {
  auto fail = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not mistaken for control
  // characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return fail("the address holds spaces or control characters");
  CURLU* u = curl_url();
  // No flags means no guessed scheme, so "host/page" fails here.
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* host = nullptr;
  // Each step runs only if the one before succeeded. Pointers not filled in stay null, which
  // curl_free accepts, so one cleanup below serves success and failure.
  if (ok) ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
  if (ok) ok = curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
  std::string s = scheme ? scheme : "";
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  if (!ok) return fail("the address is not a well-formed web address");
  // curl gives the scheme in lower case.
  if (s != "http" && s != "https") return fail("only http and https addresses are allowed");
  // "http://name@host/" shows the player one host and may carry credentials.
  const size_t start = url.find("//") + 2;
  const size_t hostEnd = url.find_first_of("/?#", start);
  if (url.substr(start, hostEnd == std::string::npos ? std::string::npos : hostEnd - start).find('@') != std::string::npos)
    return fail("the address holds a user name or password before its host");
  return true;
}

bool IsPrivateIp(const std::string& ipText) {
  std::string ip = Lower(ipText);
  // Curl gives an IPv6 host in brackets; "[::1]" becomes "::1".
  if (ip.size() > 1 && ip.front() == '[' && ip.back() == ']') ip = ip.substr(1, ip.size() - 2);
  // inet_pton rejects a zone, so "fe80::1%eth0" is cut to "fe80::1".
  if (size_t zone = ip.find('%'); zone != std::string::npos) ip = ip.substr(0, zone);
  auto privateV4 = [](const unsigned char* a) {
    return a[0] == 0 || a[0] == 10 || a[0] == 127 || (a[0] == 169 && a[1] == 254) ||
           (a[0] == 172 && (a[1] & 0xf0) == 16) || (a[0] == 192 && a[1] == 168) ||
           (a[0] == 100 && (a[1] & 0xc0) == 64);
  };
  unsigned char v4[4];
  if (inet_pton(AF_INET, ip.c_str(), v4) == 1) return privateV4(v4);
  unsigned char v6[16];
  if (inet_pton(AF_INET6, ip.c_str(), v6) == 1) {
    static const unsigned char zero[16] = {0};
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(v6, v6 + 15, zero) && (v6[15] == 0 || v6[15] == 1)) return true;  // :: and ::1
    if (std::equal(v6, v6 + 12, mapped)) return privateV4(v6 + 12);
    if ((v6[0] & 0xfe) == 0xfc) return true;                   // fc00::/7 unique local
    if (v6[0] == 0xfe && (v6[1] & 0xc0) == 0x80) return true;  // fe80::/10 link-local
  }
  // Text that is no IP address, such as a host name, ends here as not private.
  return false;
}

bool IsPrivateHost(const std::string& url) {
  std::string host = Lower(Part(url, CURLUPART_HOST));
  if (host.empty()) return false;
  // ".localhost" has 10 characters, so the length test asks for at least one more in front of it.
  if (host == "localhost" || (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0)) return true;
  return IsPrivateIp(host);
}

std::string Masked(const std::string& url) {
  std::string out = url;
  // Secrets are replaced across the whole address, path and fragment included, before the query is
  // split, so the positions found below fit the changed text.
  for (const std::string& secret : Settings::SecretValues()) {
    ReplaceAll(out, secret, "***");
    // A secret with reserved characters stands in a query in its escaped form, which the plain
    // search misses.
    ReplaceAll(out, Escaped(secret), "***");
  }
  size_t q = out.find('?');
  if (q == std::string::npos) return out;
  size_t end = out.find('#', q);
  std::string query = out.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
  std::string rebuilt;
  size_t start = 0;
  // The <= lets an empty last part through, so the final "&" of "a=1&" is kept.
  while (start <= query.size()) {
    size_t amp = query.find('&', start);
    std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    size_t eq = part.find('=');
    // A secret key is masked even when empty, "token=" becoming "token=***", while an id key with
    // no value stays "ifa=".
    if (eq != std::string::npos && (IsSecretQueryKey(part.substr(0, eq)) ||
                                    (IsIdQueryKey(part.substr(0, eq)) && eq + 1 < part.size())))
      part = part.substr(0, eq + 1) + "***";
    // The start test keeps a leading "&": after an empty first part rebuilt is still empty, but a
    // separator was read.
    if (!rebuilt.empty() || start > 0) rebuilt += '&';
    rebuilt += part;
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out.substr(0, q + 1) + rebuilt + (end == std::string::npos ? "" : out.substr(end));
}

}  // namespace Arena::WebUrl
