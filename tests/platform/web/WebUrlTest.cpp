#include <gtest/gtest.h>

#include <string>

#include "platform/settings/Settings.h"
#include "platform/web/WebUrl.h"

using namespace Arena;

namespace {

TEST(WebUrl, OnlyWellFormedHttpAndHttpsAreWebAddresses) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8765/get_ads?a=1", true},
      {"https://example.org/landing", true},
      {"HTTP://EXAMPLE.ORG/", true},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"", false},
      {"http://", false},
      {"http://exa mple.org/", false},
      {"http://example.org/\n--flag", false},
      {"-oProxyCommand=touch /tmp/x", false},
      {"example.org/no-scheme", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(WebUrl::IsWebAddress(c.url, &why), c.ok) << c.url;
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.url;
    }
  }
}

TEST(WebUrl, MaskingHidesSecretSettingsAndCredentialQueryValues) {
  ASSERT_TRUE(Settings::LoadText("[ads]\nsdk_key = \"sk 9/x\"\nbanner_unit = \"ban-42\"\n").ok);
  struct Case {
    std::string url;
    std::string masked;
  };
  const Case cases[] = {
      {"http://h/a?placement=ban-42&n=1", "http://h/a?placement=***&n=1"},
      {"http://h/units/ban-42/load", "http://h/units/***/load"},
      {"http://h/a?k=sk%209%2Fx", "http://h/a?k=***"},
      {"http://h/a?token=abc&x=1&API_KEY=zz#frag", "http://h/a?token=***&x=1&API_KEY=***#frag"},
      {"http://h/get_ads?os=Linux%206&ifa=&deviceid=1", "http://h/get_ads?os=Linux%206&ifa=&deviceid=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebUrl::Masked(c.url), c.masked) << c.url;
  Settings::Unload();
}

}  // namespace
