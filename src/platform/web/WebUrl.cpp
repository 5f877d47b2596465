#include "platform/web/WebUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/settings/Settings.h"

namespace Arena::WebUrl {

namespace {
// Query keys whose values are credentials, whatever they hold.
const char* const kSecretQueryKeys[] = {"key",    "apikey", "api_key", "sdk_key",      "sdkkey", "dev_key",
                                        "devkey", "token",  "secret",  "access_token", "password", "auth"};

bool IsSecretQueryKey(std::string k) {
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* s : kSecretQueryKeys)
    if (k == s) return true;
  return false;
}

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + with.size())) s.replace(pos, what.size(), with);
}

std::string Escaped(const std::string& v) {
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
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return fail("the address holds spaces or control characters");
  CURLU* u = curl_url();
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* host = nullptr;
  if (ok) ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
  if (ok) ok = curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
  std::string s = scheme ? scheme : "";
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  if (!ok) return fail("the address is not a well-formed web address");
  // curl gives the scheme in lower case.
  if (s != "http" && s != "https") return fail("only http and https addresses are allowed");
  return true;
}

std::string Masked(const std::string& url) {
  std::string out = url;
  for (const std::string& secret : Settings::SecretValues()) {
    ReplaceAll(out, secret, "***");
    ReplaceAll(out, Escaped(secret), "***");
  }
  size_t q = out.find('?');
  if (q == std::string::npos) return out;
  size_t end = out.find('#', q);
  std::string query = out.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
  std::string rebuilt;
  size_t start = 0;
  while (start <= query.size()) {
    size_t amp = query.find('&', start);
    std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    size_t eq = part.find('=');
    if (eq != std::string::npos && IsSecretQueryKey(part.substr(0, eq))) part = part.substr(0, eq + 1) + "***";
    if (!rebuilt.empty() || start > 0) rebuilt += '&';
    rebuilt += part;
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out.substr(0, q + 1) + rebuilt + (end == std::string::npos ? "" : out.substr(end));
}

}  // namespace Arena::WebUrl
