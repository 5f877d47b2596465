// libFuzzer target for JSON to record (JsonUtility::FromJson), the path every
// campaign of the promotion server takes before the menu tile shows it.
//
// Two records are filled from the same bytes: the campaign record and a probe
// that holds every member kind the reader supports (integers of each width
// and sign, floats, bools, nested records, lists of lists). Checks beyond the
// sanitizers: a failed read leaves the record exactly as it was; a record
// read once and written back as JSON reads back equal.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/web/JsonUtility.h"

#include "promo/UIAds.h"
using Campaign = PromoAds::UIAds::Campaign;

using namespace Arena;
using Json = nlohmann::json;

namespace {

struct Inner {
  int32_t count = 7;
  std::vector<std::vector<int16_t>> grid;
  template <class F>
  void JsonMembers(F& f) {
    f("count", count);
    f("grid", grid);
  }
  bool operator==(const Inner&) const = default;
};

struct Probe {
  int8_t i8 = 1;
  uint8_t u8 = 2;
  uint16_t u16 = 3;
  int32_t i32 = 4;
  uint32_t u32 = 5;
  int64_t i64 = 6;
  uint64_t u64 = 7;
  float f = 0.5f;
  double d = 0.25;
  bool b = true;
  std::string s = "probe";
  std::vector<float> floats;
  Inner inner;
  std::vector<Inner> inners;
  template <class F>
  void JsonMembers(F& f_) {
    f_("i8", i8), f_("u8", u8), f_("u16", u16), f_("i32", i32), f_("u32", u32);
    f_("i64", i64), f_("u64", u64), f_("f", f), f_("d", d), f_("b", b), f_("s", s);
    f_("floats", floats), f_("inner", inner), f_("inners", inners);
  }
  bool operator==(const Probe&) const = default;
};

// Everything that FromJson reads, written back as JSON members.
struct Writer {
  Json out = Json::object();
  template <class T>
  void operator()(const char* name, T& v) {
    out[name] = ToJson(v);
  }
  template <class T>
  static Json ToJson(T& v) {
    if constexpr (JsonUtility::detail::Record<T>) {
      Writer w;
      v.JsonMembers(w);
      return w.out;
    } else if constexpr (requires { v.begin(); } && !std::is_same_v<T, std::string>) {
      Json a = Json::array();
      for (auto& e : v) a.push_back(ToJson(e));
      return a;
    } else {
      return v;
    }
  }
};

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "campaign_fuzz: %s\n%s\n", what, text.c_str());
  std::abort();
}

bool operator==(const Campaign& a, const Campaign& b) {
  return a.ImgMain == b.ImgMain && a.ImgVice == b.ImgVice && a.CtaText == b.CtaText &&
         a.LandingPage == b.LandingPage && a.ImpTracking == b.ImpTracking && a.ClickTracking == b.ClickTracking;
}

template <class R>
void Check(const std::string& text, const R& seed) {
  R record = seed;
  std::string error;
  if (!JsonUtility::FromJson(text, record, &error)) {
    if (!(record == seed)) Fail("a failed read changed the record", text);
    if (error.empty()) Fail("a failed read gave no reason", text);
    return;
  }
  // Floats go through JSON text and back: exact for finite values, and the
  // reader never stores anything else (JSON has no inf or nan).
  std::string back = Writer::ToJson(record).dump();
  R again = seed;
  if (!JsonUtility::FromJson(back, again, &error)) Fail("a record written back does not read", back + "\n" + error);
  if (!(again == record)) Fail("a record written back reads differently", text + "\n" + back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Campaign campaign;
  campaign.ImgMain = "kept";
  campaign.ImpTracking = {"kept"};
  Check(text, campaign);
  Check(text, Probe{});
  return 0;
}
