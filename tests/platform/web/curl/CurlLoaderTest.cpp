// The web layer loads libcurl itself (src/platform/web/CurlLoader.cpp) and
// passes every call on by hand, curl_easy_setopt's variable argument
// included. This program runs with a stand-in libcurl.so.4 first on the
// library path (tests/fixtures/fakecurl), which records what reaches it: each
// option the game sets, with a value of its type, must arrive bit for bit.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "fixtures/fakecurl/FakeCurl.h"

namespace {

FakeCurlLog* Log() {
  // The loader opens the library at the first call.
  static FakeCurlLog* log = [] {
    // This has to come before dlopen, which below finds only a library that is already in the
    // process. The flags are read back from the log by the first test.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // RTLD_NOLOAD returns the copy already loaded, or null, and never brings in a second one. The
    // handle is not closed, so the library and the log inside it stay in place.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    // The real libcurl exports no fake_curl_log, so dlsym gives null there and the caller can tell
    // the two apart.
    auto* find = lib ? reinterpret_cast<FakeCurlLog* (*)()>(dlsym(lib, "fake_curl_log")) : nullptr;
    return find ? find() : nullptr;
  }();
  return log;
}

// Serves by its address: both function rows pass it, and the test compares the pointer that
// arrives.
size_t Write(char*, size_t, size_t n, void*) { return n; }

// Every option the web layer sets, with a value of its type that no other
// row shares.
struct Row {
  CURLoption option;
  const char* name;
  // Chooses both the type in which the value is passed and the field of the log it is compared
  // with, so it must agree with the type libcurl gives the option.
  FakeCurlLog::Kind kind;
};
char g_text[] = "http://127.0.0.1/get_ads";
int g_object;
const Row kRows[] = {
    {CURLOPT_URL, "CURLOPT_URL", FakeCurlLog::kPointer},
    {CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", FakeCurlLog::kPointer},
    {CURLOPT_REDIR_PROTOCOLS_STR, "CURLOPT_REDIR_PROTOCOLS_STR", FakeCurlLog::kPointer},
    {CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", FakeCurlLog::kLong},
    {CURLOPT_MAXREDIRS, "CURLOPT_MAXREDIRS", FakeCurlLog::kLong},
    {CURLOPT_NOSIGNAL, "CURLOPT_NOSIGNAL", FakeCurlLog::kLong},
    {CURLOPT_CONNECTTIMEOUT_MS, "CURLOPT_CONNECTTIMEOUT_MS", FakeCurlLog::kLong},
    {CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS", FakeCurlLog::kLong},
    {CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE", FakeCurlLog::kOffset},
    {CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", FakeCurlLog::kFunction},
    {CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA", FakeCurlLog::kPointer},
    {CURLOPT_ERRORBUFFER, "CURLOPT_ERRORBUFFER", FakeCurlLog::kPointer},
    {CURLOPT_PRIVATE, "CURLOPT_PRIVATE", FakeCurlLog::kPointer},
    {CURLOPT_USERAGENT, "CURLOPT_USERAGENT", FakeCurlLog::kPointer},
    {CURLOPT_POST, "CURLOPT_POST", FakeCurlLog::kLong},
    {CURLOPT_POSTFIELDSIZE_LARGE, "CURLOPT_POSTFIELDSIZE_LARGE", FakeCurlLog::kOffset},
    {CURLOPT_POSTFIELDS, "CURLOPT_POSTFIELDS", FakeCurlLog::kPointer},
    {CURLOPT_HTTPHEADER, "CURLOPT_HTTPHEADER", FakeCurlLog::kPointer},
    {CURLOPT_OPENSOCKETFUNCTION, "CURLOPT_OPENSOCKETFUNCTION", FakeCurlLog::kFunction},
    {CURLOPT_OPENSOCKETDATA, "CURLOPT_OPENSOCKETDATA", FakeCurlLog::kPointer},
};

}  // namespace

TEST(CurlLoader, TheStandInIsTheLibraryLoaded) {
  ASSERT_NE(Log(), nullptr) << "libcurl.so.4 on the library path is not the stand-in";
  EXPECT_EQ(Log()->globalFlags, CURL_GLOBAL_DEFAULT);
}

// Each option reaches libcurl with its value unchanged, read as the type its
// number says (long, pointer, function, 64-bit offset).
TEST(CurlLoader, EveryOptionTheGameSetsArrivesIntact) {
  ASSERT_NE(Log(), nullptr);
  CURL* e = curl_easy_init();
  long n = 0;
  for (const Row& r : kRows) {
    ++n;
    // Row 4, the first long option, gets 2146435076. That is still below 2^31, so it also fits
    // where long has 32 bits.
    const long asLong = 0x7ff00000L + n;                                 // above 32 bits' sign on no platform
    // Row 9 gets 21474836489. Cut to 32 bits it would arrive as 9, so a lost upper half shows. The
    // cast comes before the shift because shifting a 32-bit int by 32 is undefined.
    const curl_off_t asOffset = (static_cast<curl_off_t>(5) << 32) + n;  // beyond 32 bits
    // Row 1 gets g_text + 1, row 2 the address of g_object, row 3 g_text + 3. The offset is at
    // most 7, which stays inside the array.
    void* asPointer = n % 2 ? static_cast<void*>(g_text + n % 8) : static_cast<void*>(&g_object);
    // A variable argument is passed by the type it has at the call, so each kind needs a call of
    // its own. One call with a shared type would hand over the wrong width or class of value.
    switch (r.kind) {
      case FakeCurlLog::kLong: curl_easy_setopt(e, r.option, asLong); break;
      case FakeCurlLog::kOffset: curl_easy_setopt(e, r.option, asOffset); break;
      case FakeCurlLog::kFunction: curl_easy_setopt(e, r.option, &Write); break;
      default: curl_easy_setopt(e, r.option, asPointer); break;
    }
    // A reference into the log, which the next setopt changes, so it has to be checked within this
    // turn of the loop.
    const FakeCurlLog::Option& got = Log()->lastOption;
    EXPECT_EQ(Log()->lastHandle, e) << r.name;
    EXPECT_EQ(got.number, static_cast<int>(r.option)) << r.name;
    EXPECT_EQ(got.kind, r.kind) << r.name;
    switch (r.kind) {
      case FakeCurlLog::kLong: EXPECT_EQ(got.asLong, asLong) << r.name; break;
      case FakeCurlLog::kOffset: EXPECT_EQ(got.asOffset, asOffset) << r.name; break;
      case FakeCurlLog::kFunction:
        EXPECT_EQ(reinterpret_cast<void*>(got.asFunction), reinterpret_cast<void*>(&Write)) << r.name;
        break;
      default: EXPECT_EQ(got.asPointer, asPointer) << r.name; break;
    }
  }
  curl_easy_cleanup(e);
  EXPECT_EQ(Log()->cleaned, e);
}

// The table above is the list of what the web layer sets: an option added
// there without a row here fails.
TEST(CurlLoader, TheTableCoversEveryOptionInTheWebLayer) {
  std::set<std::string> rows;
  for (const Row& r : kRows) rows.insert(r.name);
  // The match is greedy: CURLOPT_POSTFIELDSIZE_LARGE is taken whole, not cut short to a shorter
  // option name.
  const std::regex name("CURLOPT_[A-Z0-9_]+");
  // Just these sources are searched, so another one that sets options has to be added here. The
  // search works on plain text, and a name in a comment needs a row as well.
  for (const char* file : {"WebModule.cpp", "WebUrl.cpp", "WebRequest.cpp"}) {
    std::ifstream in(std::string(ARENA_SOURCE_DIR) + "/src/platform/web/" + file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    // The regex iterators point into this string, so it needs a name and must outlive the loop.
    const std::string s = text.str();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), name); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(rows.count(it->str())) << it->str() << " (" << file << ") has no row in kRows";
  }
}

TEST(CurlLoader, InformationAndTheOtherCallsPassThrough) {
  ASSERT_NE(Log(), nullptr);
  CURL* e = curl_easy_init();
  long status = 0;
  ASSERT_EQ(curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
  EXPECT_EQ(status, 418);
  Log()->privateValue = &g_object;
  char* priv = nullptr;
  ASSERT_EQ(curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv), CURLE_OK);
  EXPECT_EQ(static_cast<void*>(priv), static_cast<void*>(&g_object));
  // An error code is the better answer to test with: a wrapper that dropped the result and
  // returned 0 would look like CURLE_OK.
  EXPECT_EQ(curl_easy_perform(e), CURLE_PARTIAL_FILE);
  EXPECT_STREQ(curl_easy_strerror(CURLE_COULDNT_CONNECT), "fake error text");
  EXPECT_EQ(Log()->strerrorCode, CURLE_COULDNT_CONNECT);

  char* escaped = curl_easy_escape(nullptr, "a b", 3);
  EXPECT_STREQ(escaped, "escaped");
  EXPECT_STREQ(Log()->escapeInput, "a b");
  EXPECT_EQ(Log()->escapeLength, 3);
  curl_free(escaped);
  EXPECT_EQ(Log()->freed, escaped);

  // A null list starts a new one. The result is the node inside the log, so the same pointer can
  // be followed to curl_slist_free_all.
  curl_slist* list = curl_slist_append(nullptr, "X-Test: 1");
  EXPECT_EQ(static_cast<void*>(list), static_cast<void*>(&Log()->slistNode));
  EXPECT_STREQ(Log()->slistData, "X-Test: 1");
  curl_slist_free_all(list);
  EXPECT_EQ(Log()->slistFreed, list);

  CURLM* m = curl_multi_init();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(curl_multi_add_handle(m, e), CURLM_OK);
  EXPECT_EQ(Log()->multiAdded, e);
  // The calls below set these to 3 and 2. Both differ from the starting 0, so an output pointer
  // that was not passed on would show.
  int running = 0, left = 0;
  EXPECT_EQ(curl_multi_perform(m, &running), CURLM_OK);
  EXPECT_EQ(running, 3);
  CURLMsg* msg = curl_multi_info_read(m, &left);
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->msg, CURLMSG_DONE);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(curl_multi_remove_handle(m, e), CURLM_OK);
  EXPECT_EQ(Log()->multiRemoved, e);
  EXPECT_EQ(curl_multi_cleanup(m), CURLM_OK);
  EXPECT_EQ(Log()->multiCleaned, m);

  CURLU* u = curl_url();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(curl_url_set(u, CURLUPART_URL, "https://example.org/", 7u), CURLUE_OK);
  EXPECT_EQ(Log()->urlPart, CURLUPART_URL);
  EXPECT_STREQ(Log()->urlText, "https://example.org/");
  EXPECT_EQ(Log()->urlFlags, 7u);
  char* part = nullptr;
  EXPECT_EQ(curl_url_get(u, CURLUPART_HOST, &part, 3u), CURLUE_OK);
  EXPECT_STREQ(part, "part");
  EXPECT_EQ(Log()->urlPart, CURLUPART_HOST);
  curl_url_cleanup(u);
  EXPECT_EQ(Log()->urlCleaned, u);
  curl_easy_cleanup(e);
}
