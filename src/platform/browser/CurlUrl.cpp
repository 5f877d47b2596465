// The URL helpers the web layer takes from libcurl (platform/web/WebUrl.cpp:
// escaping a query value, finding an address's scheme and host), with
// libcurl's names and signatures, over the browser's own URL parser. The
// browser build has no libcurl; only these are used.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The part (0 scheme without ':', 1 host) of a well-formed absolute
// address, malloc'd; null when the browser cannot parse it.
EM_JS(char*, arena_url_part, (const char* address, int part), {
  var u;
  try {
    u = new URL(UTF8ToString(address));
  } catch (e) {
    return 0;
  }
  var out = part === 0 ? u.protocol.substring(0, u.protocol.length - 1) : u.hostname;
  var n = lengthBytesUTF8(out) + 1;
  var p = _malloc(n);
  stringToUTF8(out, p, n);
  return p;
});

char* Copy(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace

struct Curl_URL {
  std::string address;
};

extern "C" {

char* curl_easy_escape(CURL*, const char* text, int length) {
  if (!text) return nullptr;
  size_t n = length > 0 ? static_cast<size_t>(length) : std::strlen(text);
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return Copy(out);
}

void curl_free(void* p) { std::free(p); }

CURLU* curl_url(void) { return new Curl_URL(); }

void curl_url_cleanup(CURLU* handle) { delete handle; }

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int) {
  if (!handle || what != CURLUPART_URL || !part) return CURLUE_BAD_PARTPOINTER;
  char* scheme = arena_url_part(part, 0);
  if (!scheme) return CURLUE_MALFORMED_INPUT;
  std::free(scheme);
  handle->address = part;
  return CURLUE_OK;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int) {
  if (!handle || !part) return CURLUE_BAD_PARTPOINTER;
  *part = nullptr;
  if (handle->address.empty()) return CURLUE_MALFORMED_INPUT;
  if (what != CURLUPART_SCHEME && what != CURLUPART_HOST) return CURLUE_UNKNOWN_PART;
  *part = arena_url_part(handle->address.c_str(), what == CURLUPART_SCHEME ? 0 : 1);
  if (!*part) return CURLUE_MALFORMED_INPUT;
  if (!**part) {
    std::free(*part);
    *part = nullptr;
    return CURLUE_NO_HOST;
  }
  return CURLUE_OK;
}

}  // extern "C"
