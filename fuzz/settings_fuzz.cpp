// libFuzzer target for the settings file (Settings::LoadText, toml++).
//
// The first byte picks where a line with a known secret goes (before the
// fuzzed text, after it, or nowhere); the rest is the file. Checks beyond the
// sanitizers:
//  - a load that fails leaves every value as it was and gives a reason, and
//    the reason never holds the secret;
//  - whatever loaded, each number reaches its user in a form that user can
//    take: timeouts as whole milliseconds of at least 1 (curl reads 0 as
//    "no timeout"), retry waits as clock durations, byte caps and the picture
//    side as positive sizes that fit their types. The conversions below are
//    the ones the web and attribution layers make; UBSan traps on one that
//    overflows.

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Debug.h"
#include "platform/settings/Settings.h"

using namespace Arena;

namespace {

constexpr const char* kSecret = "fuzz-secret-4a7c19";

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "settings_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Every numeric key, read as its user reads it.
std::string Snapshot() {
  std::string s;
  for (const std::string& key : Settings::KnownKeys()) s += key + "=" + Settings::GetString(key, "?") + ";";
  return s;
}

void CheckUsable() {
  for (const char* key : {"web.connect_timeout", "web.total_timeout"}) {
    double seconds = Settings::GetFloat(key);
    if (!(seconds * 1000.0 >= 1.0 && seconds * 1000.0 <= static_cast<double>(LONG_MAX)))
      Fail("a timeout its user cannot take as milliseconds", key);
    if (static_cast<long>(seconds * 1000.0) < 1) Fail("a timeout of 0 ms (curl: no timeout)", key);
  }
  for (const char* key : {"web.max_body_bytes", "web.max_image_bytes", "attribution.max_queue"}) {
    long long v = Settings::GetInt(key);
    if (v <= 0) Fail("a size that is not positive", key);
    (void)static_cast<size_t>(v);
  }
  long long side = Settings::GetInt("web.max_image_side");
  if (side <= 0 || side > INT_MAX) Fail("a picture side that does not fit an int", std::to_string(side));
  // The attribution layer's backoff after many failures.
  double base = Settings::GetFloat("attribution.retry_base");
  double wait = std::min(Settings::GetFloat("attribution.retry_max"), base * std::pow(2.0, 30));
  using Clock = std::chrono::steady_clock;
  if (!(wait >= 0.0 && wait < 1e9)) Fail("a retry wait no clock can hold", std::to_string(wait));
  (void)std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
  for (const char* key : {"ads.test.fill_rate", "ads.test.display_failure_rate"}) {
    double v = Settings::GetFloat(key);
    if (!(v >= 0.0 && v <= 1.0)) Fail("a rate outside 0..1", key);
  }
  for (const char* key : {"ads.test.load_latency", "android.gaid_delay"}) {
    double v = Settings::GetFloat(key);
    if (!(v >= 0.0 && std::isfinite(v))) Fail("a delay that is negative or not finite", key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetEcho(false);  // unknown keys warn, one line each
  // Start from the built-in defaults, not from the game's own file.
  (void)Settings::LoadText("", "<defaults>");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int where = data[0] % 3;
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string secretLine = std::string("ads.sdk_key = \"") + kSecret + "\"\n";
  std::string text = where == 0 ? secretLine + body : where == 1 ? body + "\n" + secretLine : body;

  (void)Settings::LoadText("", "<defaults>");
  const std::string before = Snapshot();
  auto result = Settings::LoadText(text, "fuzz.toml");
  if (!result) {
    if (result.error.empty()) Fail("a failed load gave no reason", text);
    if (result.error.find(kSecret) != std::string::npos) Fail("a load error shows the secret", result.error);
    if (Snapshot() != before) Fail("a failed load changed values", text);
  }
  CheckUsable();
  return 0;
}
