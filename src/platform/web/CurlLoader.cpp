// libcurl, loaded when the game first needs the network rather than with the
// program: it and the libraries it pulls in (TLS, Kerberos, LDAP, SSH...) are
// a good share of the program's start-up, and most runs (headless matches,
// tests, the balance sweep) never make a request.
//
// The functions the web layer calls are defined here with libcurl's own
// names and signatures (from its header), each passing the call on to the
// library's function, found with dlopen/dlsym on first use. When the library
// cannot be loaded, one line says so and every call fails the way libcurl
// reports failure (a null handle, an error code), so requests end with an
// error and nothing else changes.
// Plain declarations: the header's type-checking macros would stand in the
// way of defining the functions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Debug.h"

namespace {

void* Library() {
  static void* lib = [] {
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = dlerror();
      Arena::Debug::LogError(std::string("web: libcurl cannot be loaded (") + (why ? why : "unknown reason") +
                             "); web requests fail");
    }
    return h;
  }();
  return lib;
}

}  // namespace

namespace Arena {
// WebModule::LoadLibraryAhead: the library's loading (the relocations of it
// and its dozens of dependencies, tens of milliseconds) on a thread of its
// own. Library() then finds it loaded. It keeps its handle and says nothing
// (the game's log is the main thread's): a library that cannot be loaded is
// reported by the first request.
void LoadCurlAhead() {
  static std::once_flag once;
  std::call_once(once, [] {
    static struct Loader {
      std::thread thread;
      ~Loader() {
        if (thread.joinable()) thread.join();
      }
    } loader;
    loader.thread = std::thread([] { (void)dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL); });
  });
}
}  // namespace Arena

namespace {

// The library's function called name, of type Fn; nullptr without the library.
template <typename Fn>
Fn Find(const char* name) {
  void* lib = Library();
  return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
}

#define ARENA_CURL_FN(name) \
  static const auto fn = Find<decltype(&::name)>(#name)

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  ARENA_CURL_FN(curl_global_init);
  return fn ? fn(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
  ARENA_CURL_FN(curl_easy_init);
  return fn ? fn() : nullptr;
}

CURLcode curl_easy_perform(CURL* handle) {
  ARENA_CURL_FN(curl_easy_perform);
  return fn ? fn(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle) {
  ARENA_CURL_FN(curl_easy_cleanup);
  if (fn) fn(handle);
}

// libcurl's own signatures end their fixed arguments with an enum, which
// some compilers warn may be promoted before the variable part; curl's enums
// are int-sized, so nothing is promoted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs"

// Every option takes one argument, whose type its number tells.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  ARENA_CURL_FN(curl_easy_setopt);
  if (!fn) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode rc;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    rc = fn(handle, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    rc = fn(handle, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    rc = fn(handle, option, va_arg(args, void (*)(void)));
  } else if (option < CURLOPTTYPE_BLOB) {
    rc = fn(handle, option, va_arg(args, curl_off_t));
  } else {
    rc = fn(handle, option, va_arg(args, void*));
  }
  va_end(args);
  return rc;
}

// Every piece of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  ARENA_CURL_FN(curl_easy_getinfo);
  if (!fn) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  CURLcode rc = fn(handle, info, va_arg(args, void*));
  va_end(args);
  return rc;
}
#pragma GCC diagnostic pop
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int),
              "curl's option enums are int-sized, so va_start sees them unpromoted");

const char* curl_easy_strerror(CURLcode code) {
  ARENA_CURL_FN(curl_easy_strerror);
  return fn ? fn(code) : "libcurl is not available";
}

char* curl_easy_escape(CURL* handle, const char* string, int length) {
  ARENA_CURL_FN(curl_easy_escape);
  return fn ? fn(handle, string, length) : nullptr;
}

void curl_free(void* p) {
  ARENA_CURL_FN(curl_free);
  if (fn) fn(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  ARENA_CURL_FN(curl_slist_append);
  return fn ? fn(list, data) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  ARENA_CURL_FN(curl_slist_free_all);
  if (fn) fn(list);
}

CURLM* curl_multi_init(void) {
  ARENA_CURL_FN(curl_multi_init);
  return fn ? fn() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  ARENA_CURL_FN(curl_multi_cleanup);
  return fn ? fn(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  ARENA_CURL_FN(curl_multi_add_handle);
  return fn ? fn(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  ARENA_CURL_FN(curl_multi_remove_handle);
  return fn ? fn(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  ARENA_CURL_FN(curl_multi_perform);
  if (!fn) {
    if (running) *running = 0;
    return CURLM_BAD_HANDLE;
  }
  return fn(multi, running);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  ARENA_CURL_FN(curl_multi_info_read);
  if (!fn) {
    if (left) *left = 0;
    return nullptr;
  }
  return fn(multi, left);
}

CURLU* curl_url(void) {
  ARENA_CURL_FN(curl_url);
  return fn ? fn() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
  ARENA_CURL_FN(curl_url_cleanup);
  if (fn) fn(handle);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  ARENA_CURL_FN(curl_url_set);
  return fn ? fn(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  ARENA_CURL_FN(curl_url_get);
  return fn ? fn(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

}  // extern "C"
