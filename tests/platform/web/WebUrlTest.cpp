/*
 * Runs tables of addresses through WebUrl's static checks and compares each answer with the one
 * written beside it. The first two tables set up no state. The masking table loads a settings text
 * first, because some of the values to be hidden come from there, and unloads it at the end.
 */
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
      {"http://x@127.0.0.1/", false},
      {"https://user:pw@example.org/landing", false},
      {"http://example.org/a?mail=a@b.org", true},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(WebUrl::IsWebAddress(c.url, &why), c.ok) << c.url;
    // A refusal has to fill why. For an accepted address the string is not looked at, so nothing
    // here fixes what it holds then.
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.url;
    }
  }
}

TEST(WebUrl, PrivateHostsAreLoopbackPrivateLinkLocalAndThisMachine) {
  struct Case {
    const char* url;
    bool isPrivate;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8765/a", true},      {"http://127.9.9.9/", true},        {"http://10.1.2.3/", true},
      {"http://172.16.0.1/", true},           {"http://172.31.255.255/", true},   {"http://172.32.0.1/", false},
      {"http://192.168.1.1/", true},          {"http://169.254.169.254/", true},  {"http://0.0.0.0/", true},
      {"http://100.64.0.1/", true},           {"http://[::1]:80/", true},         {"http://[fd00::1]/", true},
      {"http://[fe80::1]/", true},            {"http://[::ffff:127.0.0.1]/", true}, {"http://localhost/", true},
      {"http://api.localhost/", true},        {"http://8.8.8.8/", false},         {"https://example.org/", false},
      {"http://[2001:db8::1]/", false},       {"not an address", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WebUrl::IsPrivateHost(c.url), c.isPrivate) << c.url;
}

TEST(WebUrl, MaskingHidesSecretSettingsAndCredentialQueryValues) {
  // The key holds a space and a slash, so in a query it stands as sk%209%2Fx and the mask has to
  // find that form too.
  ASSERT_TRUE(Settings::LoadText("[ads]\nsdk_key = \"sk 9/x\"\nbanner_unit = \"ban-42\"\n").ok);
  struct Case {
    std::string url;
    std::string masked;
  };
  // ban-42 is hidden in a path as well, where no parameter name marks it. Names such as API_KEY
  // and IDFA match in upper case, an empty value stays empty, and the fragment is kept.
  const Case cases[] = {
      {"http://h/a?placement=ban-42&n=1", "http://h/a?placement=***&n=1"},
      {"http://h/units/ban-42/load", "http://h/units/***/load"},
      {"http://h/a?k=sk%209%2Fx", "http://h/a?k=***"},
      {"http://h/a?token=abc&x=1&API_KEY=zz#frag", "http://h/a?token=***&x=1&API_KEY=***#frag"},
      {"http://h/get_ads?os=Linux%206&ifa=&deviceid=1", "http://h/get_ads?os=Linux%206&ifa=&deviceid=***"},
      {"http://h/get_ads?ifa=38400000-8cf0&deviceid=d-77&appname=A", "http://h/get_ads?ifa=***&deviceid=***&appname=A"},
      {"http://h/imp?c=1&IDFA=x&gaid=y&device_id=z#n", "http://h/imp?c=1&IDFA=***&gaid=***&device_id=***#n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebUrl::Masked(c.url), c.masked) << c.url;
  // Settings are shared by the whole process. A failed EXPECT does not leave the test, so this
  // line is still reached.
  Settings::Unload();
}

}  // namespace
