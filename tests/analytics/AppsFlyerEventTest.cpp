// Every event goes out with a one-entry map keyed by its own name.
#include <gtest/gtest.h>

#include "analytics/AppsFlyerEvent.h"
#include "platform/trace/Trace.h"

using namespace Arena;

namespace {

// Sends four name and value pairs through OnTrickEvent while a sink gathers the "event" trace
// lines, then checks their number, their order and that each one's values object holds just its
// own name mapped to its value.
TEST(AppsFlyerEvent, SendsTheNameWithAOneEntryMap) {
  struct Case {
    const char* name;
    const char* value;
  };
  const Case cases[] = {{"LevelStart", "开始关卡"}, {"PassLevel30", "通过第30关"}, {"", ""}, {"ShowInter3", "观看第3次插页广告"}};
  std::vector<nlohmann::json> sent;
  Trace::SetSink([&](const nlohmann::json& j) {
    if (j["kind"] == "event") sent.push_back(j);
  });
  for (const Case& c : cases) AppsFlyerEvent::OnTrickEvent(c.name, c.value);
  // The sink writes into the local vector, so it goes before an ASSERT can leave the test.
  Trace::SetSink(nullptr);
  ASSERT_EQ(sent.size(), std::size(cases));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i]["name"], cases[i].name);
    EXPECT_EQ(sent[i]["values"], (nlohmann::json{{cases[i].name, cases[i].value}}));
  }
}

}  // namespace
