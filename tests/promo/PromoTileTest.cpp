// The cross-promotion tile against the local promotion server on 127.0.0.1:
// the request's query, the campaign shown, trackers, the landing page, the
// refresh chain, and every failure mode of the server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/android/AndroidJava.h"
#include "platform/core/Strings.h"
#include "platform/scene/SceneManager.h"
#include "platform/web/SystemInfo.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"
#include "platform/web/WebRequest.h"
#include "promo/PromoManager.h"
#include "promo/TrafficInfo.h"
#include "promo/UIAds.h"
#include "screens/MetaFixture.h"
#include "support/PromoServerProcess.h"
#include "support/WebTestSupport.h"

namespace Arena::Testing {
namespace {

using PromoAds::UIAds;

// The tile with its animator parts, a default picture, and the id bridge before it.
nlohmann::json TileScene() {
  // Each ref names its target by scene path, so renaming an object means changing the refs here
  // and the lookups in the fixture. The starting values differ from what the tests expect later:
  // the icons begin as builtin:rounded while the default sprite is builtin:circle, and the text
  // begins as "?", so a change made by the tile shows.
  return nlohmann::json::parse(R"({"name": "Main", "objects": [
    {"name": "PromoManager", "components": [{"type": "PromoManager"}]},
    {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Tile", "transform": {"type": "RectTransform"}, "components": [
        {"type": "Image"}, {"type": "Button"}, {"type": "Animator", "fields": {"controller": "PromoTile"}},
        {"type": "UIAds", "fields": {"animator": {"ref": "Canvas/Tile", "component": "Animator"},
          "iconImage": {"ref": "Canvas/Tile/Icon", "component": "Image"},
          "viceIconImage": {"ref": "Canvas/Tile/ViceIcon", "component": "Image"},
          "defaultSprite": "builtin:circle",
          "ctaText": {"ref": "Canvas/Tile/Cta", "component": "Text"},
          "button": {"ref": "Canvas/Tile", "component": "Button"}}}],
       "children": [
        {"name": "Icon", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "fields": {"sprite": "builtin:rounded"}}]},
        {"name": "ViceIcon", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "fields": {"sprite": "builtin:rounded"}}]},
        {"name": "Cta", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "fields": {"text": "?"}}]}]}]}]})");
}

// Tests follow one order: start a server, Configure with its address, Open the scene, then run
// frames until the server or the log shows what is awaited. The server must come first because its
// address goes into the settings text, and Configure must precede Open because the tile sends its
// request as soon as it is shown.
class PromoTileTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    // mkdtemp writes the unique name into this array, so it has to be a writable local and not a
    // string literal; dir_ keeps a copy after the array is gone.
    char tmpl[] = "/tmp/arena-promo-XXXXXX";
    dir_ = mkdtemp(tmpl);
    Application::SetPersistentDataPath(dir_);
  }
  void TearDown() override {
    // The base fixture is torn down while the settings and the directory still exist. The
    // directory is removed last, once the persistent data path no longer points into it.
    MetaFixture::TearDown();
    Settings::Unload();
    Application::SetPersistentDataPath("");
    AndroidBridge::Reset();
    std::filesystem::remove_all(dir_);
  }
  // Settings pointing the tile at server; extra TOML lines may follow.
  void Configure(PromoServerProcess& server, const std::string& extra = "") {
    // The text ends inside the [web] table, so bare keys in extra, such as max_body_bytes, become
    // [web] settings; extra has to open its own table for anything else. The model holds spaces
    // and an '&' to exercise the escaping, and the 1 second total timeout is what a server
    // answering after 2 seconds runs into.
    std::string text = "[promo]\nbase_address = \"" + server.base() + "\"\npublisher_id = \"4242\"\n" +
                       "[device]\nmodel = \"Maker X1 & Co\"\n[android]\ngaid = \"38400000-8cf0-11bd-b23e-10b96e40000d\"\n" +
                       "[app]\nproduct_name = \"Arena Duel\"\nversion = \"1.2.3\"\nidentifier = \"org.arena.throwduel\"\n" +
                       "[web]\nconnect_timeout = 1.0\ntotal_timeout = 1.0\n" + extra;
    // The second LoadText runs only when the first has failed, to fetch the error for the message.
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(Settings::LoadText(text, "test.toml")) << Settings::LoadText(text, "test.toml").error;
    AndroidBridge::Reset();
  }
  void Open() {
    LoadJson(TileScene());
    Frames(1);
  }
  // These helpers look their objects up by path on every call and keep no pointers, so they stay
  // valid in tests that reset the engine and open the scene again.
  UIAds* Tile() { return GameObject::Find("Canvas/Tile")->GetComponent<UIAds>(); }
  std::string Cta() { return GameObject::Find("Canvas/Tile/Cta")->GetComponent<Text>()->text(); }
  std::shared_ptr<Sprite> Icon() { return GameObject::Find("Canvas/Tile/Icon")->GetComponent<Image>()->sprite; }
  std::shared_ptr<Sprite> Vice() { return GameObject::Find("Canvas/Tile/ViceIcon")->GetComponent<Image>()->sprite; }
  std::string State() { return GameObject::Find("Canvas/Tile")->GetComponent<Animator>()->currentStateName(); }
  // Runs frames until the server saw n requests starting with prefix.
  bool WaitFor(PromoServerProcess& server, const std::string& prefix, int n, double wall = 8.0) {
    // The count covers the server's whole life, so a wait for a second round has to ask for the
    // total: six impressions after two campaigns of three. More than n also passes, which is why
    // tests check exact counts separately.
    return webtest::RunFramesUntil([&] { return server.Count(prefix) >= n; }, wall);
  }
  // Runs frames until a campaign was shown: its trackers reported and its pictures in.
  bool WaitShown(PromoServerProcess& server, int impressions) {
    // The server sees a tracker before the game logs its answer, so both sides are awaited, then
    // the 128 pixel picture. LogCount is given the bare prefix and must find nothing, while
    // ReportedLinks counts lines that merely start with it; a line with the bare prefix would be a
    // report without an address.
    return WaitFor(server, "GET /imp", impressions) &&
           webtest::RunFramesUntil([&] { return LogCount("link reported : ") == 0 && ReportedLinks() >= impressions && Icon() && Icon()->texture && Icon()->texture->width == 128; });
  }
  int ReportedLinks() const {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test that
    // does not search the rest.
    for (auto& s : Logs()) n += s.rfind("link reported : ", 0) == 0 ? 1 : 0;
    return n;
  }
  // Frames of game time with the network given real time to answer.
  void GameSeconds(double s) { GameTimeUntil(Engine::Get().time() + s); }
  void GameTimeUntil(double t) {
    // The small tolerance keeps rounding in the summed 1/60 steps from costing an extra frame. The
    // target is absolute: frames already run by a wait count towards it, and a time already past
    // runs none.
    double end = t - 1e-9;
    while (Engine::Get().time() < end) {
      Engine::Get().Frame(1.0 / 60.0);
      // Game time runs far faster than real time here: 15.6 seconds are 936 frames, with about
      // 0.19 seconds of sleep in all. Without the pause the local server would get hardly any real
      // time to answer between frames.
      usleep(200);
    }
  }
  std::string dir_;
};

// Splits "GET /get_ads?a=1&b=2" into its keys, in order, and values.
std::vector<std::pair<std::string, std::string>> Query(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> out;
  auto q = line.find('?');
  if (q == std::string::npos) return out;
  for (const auto& part : Strings::Split(line.substr(q + 1), '&')) {
    auto eq = part.find('=');
    // Only the first '=' splits, and values stay escaped so that tests can check the escapes.
    // "ifa=" gives an empty value; a part without '=' becomes a key with an empty value, since
    // substr up to npos takes all of it.
    out.emplace_back(part.substr(0, eq), eq == std::string::npos ? "" : part.substr(eq + 1));
  }
  return out;
}

TEST_F(PromoTileTest, QueryCarriesTheTwelveKeysInOrderWithEscapedValues) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure(server);
  Open();
  ASSERT_TRUE(WaitFor(server, "GET /get_ads", 1));
  std::string line;
  // Picture and tracker requests may be in the list too, so the campaign request is picked by its
  // prefix; the last match wins.
  for (auto& r : server.Requests())
    if (r.rfind("GET /get_ads", 0) == 0) line = r;
  auto q = Query(line);
  std::vector<std::string> keys;
  std::map<std::string, std::string> values;
  for (auto& [k, v] : q) {
    // The vector keeps the order and would show a repeated key, both of which the map loses; the
    // map is only for looking values up.
    keys.push_back(k);
    values[k] = v;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"placementwidth", "placementheight", "os", "devicemodel", "ifa", "deviceid",
                                            "appname", "bundle", "appversion", "publisher_id", "channel", "adtype"}));
  EXPECT_EQ(values["placementwidth"], "512");
  EXPECT_EQ(values["placementheight"], "512");
  EXPECT_EQ(values["devicemodel"], "Maker%20X1%20%26%20Co") << "a space is %20; '&' cannot start a new key";
  EXPECT_EQ(values["ifa"], "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(values["deviceid"], PromoAds::TrafficInfo::UrlEncode(SystemInfo::deviceUniqueIdentifier()));
  EXPECT_FALSE(values["deviceid"].empty());
  EXPECT_EQ(values["appname"], "Arena%20Duel");
  EXPECT_EQ(values["bundle"], "org.arena.throwduel");
  EXPECT_EQ(values["appversion"], "1.2.3");
  EXPECT_EQ(values["publisher_id"], "4242");
  EXPECT_EQ(values["channel"], "org.arena.throwduel%3A512x512");
  EXPECT_EQ(values["adtype"], "native");
  EXPECT_FALSE(values["os"].empty());
  // A raw space would end the address in the HTTP request line and cut off the keys that follow.
  EXPECT_EQ(values["os"].find(' '), std::string::npos);
}

TEST_F(PromoTileTest, IdBeforeTheBridgeAnswersIsEmpty) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure(server, "");
  // With a 30 second delay the id cannot be there when the tile asks, which is as soon as it is
  // shown. The request must go out without it and not wait.
  ASSERT_TRUE(Settings::LoadText("[promo]\nbase_address = \"" + server.base() + "\"\n[android]\ngaid_delay = 30.0\n"));
  AndroidBridge::Reset();
  Open();
  ASSERT_TRUE(WaitFor(server, "GET /get_ads", 1));
  std::string line = server.Requests().front();
  // The two keys side by side show that ifa keeps its place with an empty value and is not left
  // out.
  EXPECT_NE(line.find("&ifa=&deviceid="), std::string::npos) << line;
}

TEST_F(PromoTileTest, UrlEncodeTable) {
  // Unreserved characters pass unchanged and other bytes become %XX one by one, so the two UTF-8
  // bytes of é give %C3%A9. '%' is escaped as well, which means that encoding a text twice changes
  // it twice.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"abcXYZ019-._~", "abcXYZ019-._~"}, {"a b", "a%20b"}, {"a&b=c", "a%26b%3Dc"},
               {"x/y:z?#", "x%2Fy%3Az%3F%23"}, {"100%", "100%25"}, {"é", "%C3%A9"}, {"", ""}};
  for (auto c : cases) EXPECT_EQ(PromoAds::TrafficInfo::UrlEncode(c.in), c.out) << c.in;
}

TEST_F(PromoTileTest, ShownCampaignPicturesTextAnimationAndOneImpressionEach) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure(server);
  Open();
  ASSERT_TRUE(WaitShown(server, 3));
  EXPECT_EQ(Cta(), "Install");
  ASSERT_TRUE(Vice() && Vice()->texture);
  EXPECT_EQ(Vice()->texture->height, 128);
  EXPECT_EQ(Icon()->pivot.x, 0.0f);
  // The animation is drawn at random, so either one that suits a campaign with two pictures is
  // accepted.
  EXPECT_TRUE(State() == "Shake" || State() == "3 Parts") << State();
  EXPECT_EQ(server.Count("GET /imp"), 3);
  EXPECT_EQ(server.Count("GET /imp?campaign=1&n=1"), 1);
  EXPECT_EQ(server.Count("GET /click"), 0);
  EXPECT_EQ(ReportedLinks(), 3);
}

TEST_F(PromoTileTest, OnePictureCampaignSaysPlayAndNeverPlaysThreeParts) {
  PromoServerProcess server({"--single"});
  ASSERT_TRUE(server.running());
  Configure(server);
  std::set<std::string> states;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // The scene is rebuilt for each seed, and the seed is set before Open so that the tile's
    // random choice of animation repeats from run to run.
    Engine::Get().Reset();
    SceneManager::Install();
    Random::InitState(seed);
    // One server outlives all six scenes and its counts keep growing, so each round waits for one
    // request more than it found.
    int before = server.Count("GET /img/main");
    Open();
    ASSERT_TRUE(WaitFor(server, "GET /img/main", before + 1));
    ASSERT_TRUE(webtest::RunFramesUntil([&] { return Cta() == "Play"; }));
    states.insert(State());
  }
  EXPECT_EQ(server.Count("GET /img/vice"), 0);
  EXPECT_EQ(states.count("3 Parts"), 0u);
  // Equality asks for more than the absence of "3 Parts": over the six seeds both remaining
  // animations must have come up at least once.
  EXPECT_EQ(states, (std::set<std::string>{"Shake", "2 Parts"}));
}

TEST_F(PromoTileTest, PressOpensTheLandingPageAndReportsEveryClickTrackerEachTime) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure(server);
  Open();
  ASSERT_TRUE(WaitShown(server, 3));
  GameObject::Find("Canvas/Tile")->GetComponent<Button>()->Press();
  GameObject::Find("Canvas/Tile")->GetComponent<Button>()->Press();
  // Two presses times two click trackers make four requests; below, each tracker must account for
  // two of them.
  ASSERT_TRUE(WaitFor(server, "GET /click", 4));
  auto opened = Of("open_url");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].value("url", ""), server.base() + "/landing?campaign=1");
  EXPECT_EQ(server.Count("GET /click?campaign=1&n=1"), 2);
  EXPECT_EQ(server.Count("GET /click?campaign=1&n=2"), 2);
  EXPECT_EQ(server.Count("GET /landing"), 0) << "the page is the system's to open, not fetched";
}

TEST_F(PromoTileTest, RefreshesEvery15AndAHalfSecondsWhileShownAndReportsAgain) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure(server);
  double t0 = Engine::Get().time();  // the request goes out as the tile is shown
  Open();
  ASSERT_TRUE(WaitShown(server, 3));
  // The refresh is due 15.5 seconds after t0, so it is bracketed: still one request at 15.4, a
  // second one after 15.6. Both targets count from t0, so the frames spent in WaitShown do not
  // shift them.
  GameTimeUntil(t0 + 15.4);
  EXPECT_EQ(server.Count("GET /get_ads"), 1);
  GameTimeUntil(t0 + 15.6);
  ASSERT_TRUE(WaitFor(server, "GET /imp", 6));
  EXPECT_EQ(server.Count("GET /get_ads"), 2);
  EXPECT_EQ(server.Count("GET /imp?campaign=2"), 3);
  // The server has the requests before the game has logged the answers, so the press waits until
  // all six reports are in.
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return ReportedLinks() == 6; }));
  // Pressing now reports the newer campaign's trackers only.
  GameObject::Find("Canvas/Tile")->GetComponent<Button>()->Press();
  ASSERT_TRUE(WaitFor(server, "GET /click", 2));
  EXPECT_EQ(server.Count("GET /click?campaign=2"), 2);
  EXPECT_EQ(server.Count("GET /click?campaign=1"), 0);
}

// Requests are expected at about 0, 10, 25.5 and 41 seconds after t0. The tick left from the first
// showing falls at 15.5, only 5.5 seconds after the second request, and must send nothing; a
// second chain would show up as an extra request before 25.3 or 41.
TEST_F(PromoTileTest, HidingAndShowingAgainMakesOneChainNotTwo) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure(server);
  double t0 = Engine::Get().time();
  Open();
  GameObject* tile = GameObject::Find("Canvas/Tile");
  GameTimeUntil(t0 + 5.0);
  tile->SetActive(false);
  GameTimeUntil(t0 + 10.0);
  tile->SetActive(true);  // the second request, at t0 + 10
  ASSERT_TRUE(WaitFor(server, "GET /get_ads", 2));
  GameTimeUntil(t0 + 25.3);  // the first chain's tick at 15.5 came too soon after the second request
  EXPECT_EQ(server.Count("GET /get_ads"), 2);
  GameTimeUntil(t0 + 25.7);
  ASSERT_TRUE(WaitFor(server, "GET /get_ads", 3));
  GameTimeUntil(t0 + 41.0);
  EXPECT_EQ(server.Count("GET /get_ads"), 3);
  GameTimeUntil(t0 + 41.4);
  ASSERT_TRUE(WaitFor(server, "GET /get_ads", 4));
}

// A campaign whose pictures do not arrive is still a campaign: it is shown
// with the default pictures (its text, animation, trackers and press
// handler apply). Every other failure changes nothing at all.
TEST_F(PromoTileTest, EveryFailureOfTheServerLeavesTheTileAsItWas) {
  struct Case {
    const char* mode;
    bool defaultPicture;  // the picture requests fail: the images show the default picture
  } cases[] = {{"500", false}, {"badjson", false}, {"slow", false}, {"huge", false}, {"nopicture", true}};
  for (auto c : cases) {
    // Each mode gets a fresh engine, scene and server, so the counts of 3 and 6 impressions below
    // hold for every round.
    Engine::Get().Reset();
    SceneManager::Install();
    lines.clear();
    // The 2 second delay is longer than the 1 second total timeout from Configure, so the slow
    // mode ends in a timeout.
    PromoServerProcess server({"--delay", "2"});
    ASSERT_TRUE(server.running());
    Configure(server);
    Open();
    ASSERT_TRUE(WaitShown(server, 3)) << c.mode;
    // Sprites are compared by pointer. Holding these references also keeps the old sprites alive,
    // so a new one cannot reuse an address and pass for the old.
    auto icon = Icon();
    auto vice = Vice();
    std::string state = State();
    int opened = static_cast<int>(Of("open_url").size());
    // The mode changes only after a good campaign is up, so the failure hits the refresh and there
    // is something on the tile to preserve.
    ASSERT_TRUE(server.SetMode(c.mode));
    int asked = server.Count("GET /get_ads");
    GameSeconds(15.6);
    ASSERT_TRUE(WaitFor(server, "GET /get_ads", asked + 1)) << c.mode;
    // Give the request time to fail (the slow answer outlasts the 1 s timeout) or to bring pictures.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::string(c.mode) == "slow" ? 1800 : 700);
    webtest::RunFramesUntil([&] { return std::chrono::steady_clock::now() > until; }, 5.0);
    EXPECT_EQ(Cta(), "Install") << c.mode;
    if (!c.defaultPicture) {
      // With missing pictures a new campaign is still shown and chooses its animation anew, so the
      // state is compared only where the old campaign must remain.
      EXPECT_EQ(State(), state) << c.mode;
    }
    // Failed refreshes leave the first campaign's 3 impressions; the one without pictures counts
    // as shown and adds its own 3.
    EXPECT_EQ(server.Count("GET /imp"), c.defaultPicture ? 6 : 3) << c.mode;
    if (c.defaultPicture) {
      EXPECT_EQ(Icon(), Tile()->defaultSprite) << c.mode;
      EXPECT_EQ(Vice(), Tile()->defaultSprite) << c.mode;
    } else {
      EXPECT_EQ(Icon(), icon) << c.mode;
      EXPECT_EQ(Vice(), vice) << c.mode;
    }
    // The press still belongs to the campaign shown.
    ASSERT_TRUE(server.SetMode("ok"));
    GameObject::Find("Canvas/Tile")->GetComponent<Button>()->Press();
    ASSERT_EQ(static_cast<int>(Of("open_url").size()), opened + 1) << c.mode;
    EXPECT_EQ(Of("open_url").back().value("url", ""),
              server.base() + (c.defaultPicture ? "/landing?campaign=2" : "/landing?campaign=1")) << c.mode;
  }
}


// The promotion server is not trusted: what a campaign may make the tile do.
class HostileCampaignTest : public PromoTileTest {
 protected:
  // A server that serves text (with ${BASE} for its address) as the campaign.
  std::unique_ptr<PromoServerProcess> Serve(const std::string& text) {
    const std::string path = dir_ + "/campaign.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server process starts. It lies in dir_ and goes away with it in TearDown.
    std::ofstream(path, std::ios::binary) << text;
    return std::make_unique<PromoServerProcess>(std::vector<std::string>{"--campaign", path});
  }
  // Builds a JSON array of addresses whose placeholders the server fills in. Trackers("/imp", 2)
  // gives ["${BASE}/imp?c=${N}&n=0","${BASE}/imp?c=${N}&n=1"], and n = 0 gives an empty array.
  static std::string Trackers(const std::string& path, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += std::string(i ? "," : "") + "\"${BASE}" + path + "?c=${N}&n=" + std::to_string(i) + "\"";
    return "[" + out + "]";
  }
};

TEST_F(HostileCampaignTest, TrackersAreCappedPerCampaignWithOneLineForTheRest) {
  auto server = Serve(R"({"ImgMain": "${BASE}/img/main.png", "CtaText": "Go", "LandingPage": "${BASE}/landing",
                          "ImpTracking": )" + Trackers("/imp", 12000) + R"(, "ClickTracking": )" +
                      Trackers("/click", 15) + "}");
  ASSERT_TRUE(server->running());
  Configure(*server);
  Open();
  // Counted by the game's own trace of its requests, per campaign: a slow
  // machine may see a tracker time out, or the 15.5 s refresh show the next.
  auto sent = [&](const std::string& part) {
    int n = 0;
    for (auto& l : Of("http")) n += l.value("url", "").find(part) != std::string::npos ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return sent("/imp?c=1&") >= 10; }));
  // Ten requests alone do not prove a cap, so half a second of further frames gives an eleventh
  // the chance to appear.
  for (int f = 0; f < 30; ++f) Engine::Get().Frame(1.0 / 60.0);
  EXPECT_EQ(sent("/imp?c=1&"), 10);
  EXPECT_EQ(sent("/imp?c=1&n=9"), 1);
  // This is a substring search, so zero here also rules out n=100, n=1000 and every other index
  // that begins with 10.
  EXPECT_EQ(sent("/imp?c=1&n=10"), 0);
  // 12000 less the 10 reported leaves 11990. At least one line is asked for, not exactly one,
  // because a refresh may bring the campaign again.
  EXPECT_GE(LogCount("promo: the campaign has 12000 impression trackers; 11990 of them are not reported"), 1);
  GameObject::Find("Canvas/Tile")->GetComponent<Button>()->Press();
  // No campaign number in this search: a refresh may have replaced the first campaign before the
  // press.
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return sent("/click?c=") >= 10; }));
  for (int f = 0; f < 30; ++f) Engine::Get().Frame(1.0 / 60.0);
  EXPECT_EQ(sent("/click?c="), 10);
  EXPECT_GE(LogCount("promo: the campaign has 15 click trackers; 5 of them are not reported"), 1);
}

TEST_F(HostileCampaignTest, EveryTextIsCappedBeforeTheTileShowsIt) {
  struct Case {
    std::string cta;
    std::string shown;
  };
  const std::string e = "\xC3\xA9";  // é, two bytes
  std::string forty_e;
  for (int i = 0; i < 40; ++i) forty_e += e;
  // The limit counts characters, not bytes: 42 times é is 84 bytes and is cut to 40 characters, 80
  // bytes. The last text needs its explicit length of 16 because it contains a NUL, where a plain
  // C string would end. Its tab and escape give two spaces, and the two-byte C1 control gives just
  // one.
  const Case cases[] = {{std::string(900 * 1024, 'W'), std::string(40, 'W')},
                        {forty_e + e + e, forty_e},  // cut between characters, never inside one
                        {"Install now", "Install now"},
                        // one line: breaks, tabs, NUL, escape, DEL and C1 controls become spaces
                        {std::string("Play\nnow\t\x1b[2J\0!\x7F", 16) + "\xC2\x85" + e, "Play now  [2J !  " + e}};
  for (const Case& c : cases) {
    UIAds::Campaign out;
    // The main picture's address is 5009 characters long. Dropping it must not reject the
    // campaign, so ReadCampaign still succeeds and the short landing page survives.
    nlohmann::json j = {{"CtaText", c.cta}, {"ImgMain", "http://h/" + std::string(5000, 'a')}, {"LandingPage", "http://h/l"}};
    ASSERT_TRUE(UIAds::ReadCampaign(j.dump(), out));
    EXPECT_EQ(out.CtaText, c.shown);
    EXPECT_TRUE(out.ImgMain.empty()) << "an address too long for the tile is dropped, not cut";
    EXPECT_EQ(out.LandingPage, "http://h/l");
  }
  // Through the tile: a 900 KB call to action shows its first 40 characters.
  auto server = Serve(R"({"ImgMain": "${BASE}/img/main.png", "CtaText": ")" + std::string(900 * 1024, 'W') + R"("})");
  ASSERT_TRUE(server->running());
  // The body of over 900 KB has to fit under the download limit, here 2 MiB, or the text would
  // never reach the tile's own cap.
  Configure(*server, "max_body_bytes = 2097152\n");
  Open();
  // "?" is the text the scene starts with, so any other text means that the campaign has been
  // applied.
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return Cta() != "?"; }));
  EXPECT_EQ(Cta(), std::string(40, 'W'));
}

TEST_F(HostileCampaignTest, DeepBodiesAreRefusedAndBigPicturesScaledToTheTile) {
  std::string why;
  UIAds::Campaign out;
  // A million opening brackets are malformed JSON as well, so the reason is checked too: the
  // refusal must come from the depth limit.
  EXPECT_FALSE(UIAds::ReadCampaign(std::string(1 << 20, '['), out, nullptr, &why));
  EXPECT_NE(why.find("nested deeper than 32 levels"), std::string::npos) << why;

  auto server = Serve(R"({"ImgMain": "${BASE}/img/main.png?w=1100&h=1100", "ImgVice": "${BASE}/img/vice.png?w=2000&h=500"})");
  ASSERT_TRUE(server->running());
  Configure(*server, "max_image_bytes = 8388608\n");
  Open();
  // Until both downloads are in (the default picture shows meanwhile).
  auto in = [&](const std::shared_ptr<Sprite>& s) { return s && s->texture && s->texture->name.find("/img/") != std::string::npos; };
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return in(Icon()) && in(Vice()); }));
  // The longer side is brought down to 1024 and the proportions are kept: 2000x500 is scaled by
  // 0.512 to 1024x256.
  EXPECT_EQ(Icon()->texture->width, 1024);
  EXPECT_EQ(Icon()->texture->height, 1024);
  EXPECT_EQ(Vice()->texture->width, 1024);
  EXPECT_EQ(Vice()->texture->height, 256);
  EXPECT_EQ(Icon()->rect.width, 1024.0f) << "the picture's rectangle is the scaled texture";
}

TEST_F(HostileCampaignTest, IdsAreMaskedInLogsAndTracesAndNotSentWhenTrackingIsLimited) {
  auto server = Serve(R"({"ImgMain": "${BASE}/img/main.png",
                          "ImpTracking": ["${BASE}/imp?c=1&ifa=38400000-8cf0-11bd-b23e-10b96e40000d&deviceid=d-1"]})");
  ASSERT_TRUE(server->running());
  Configure(*server);
  Open();
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return ReportedLinks() == 1; }));
  EXPECT_EQ(LogCount("link reported : " + server->base() + "/imp?c=1&ifa=***&deviceid=***"), 1);
  std::string traced;
  for (auto& l : Of("http")) traced += l.value("url", "") + "\n";
  // The '&' after the masked deviceid makes this match the campaign request, where more keys
  // follow; in the tracker's address deviceid comes last.
  EXPECT_NE(traced.find("&ifa=***&deviceid=***&"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("38400000-8cf0"), std::string::npos) << "the advertising id is never traced";
  for (auto& line : Logs()) EXPECT_EQ(line.find("38400000-8cf0"), std::string::npos) << line;
  EXPECT_NE(server->Requests().front().find("&ifa=38400000-8cf0-11bd-b23e-10b96e40000d&deviceid="), std::string::npos)
      << "the server itself still gets the ids";

  ASSERT_TRUE(Settings::LoadText("[promo]\nbase_address = \"" + server->base() +
                                 "\"\n[android]\ngaid = \"38400000-8cf0-11bd-b23e-10b96e40000d\"\nlimit_ad_tracking = true\n"));
  // The address is built directly, without a request. Both keys stay in their places with empty
  // values, so the server sees the same set of keys.
  EXPECT_NE(UIAds::CampaignAddress().find("&ifa=&deviceid=&appname="), std::string::npos) << UIAds::CampaignAddress();
}

TEST_F(HostileCampaignTest, ALandingPageWithUserInfoIsNotOpened) {
  auto server = Serve(R"({"ImgMain": "${BASE}/img/main.png", "LandingPage": "http://x@127.0.0.1/"})");
  ASSERT_TRUE(server->running());
  Configure(*server);
  Open();
  // The picture's arrival shows that the campaign is on the tile, so the press below meets its
  // landing page and not a tile that has nothing to open yet.
  ASSERT_TRUE(webtest::RunFramesUntil([&] { return Icon() && Icon()->texture && Icon()->texture->width == 128; }));
  GameObject::Find("Canvas/Tile")->GetComponent<Button>()->Press();
  EXPECT_TRUE(Of("open_url").empty());
  EXPECT_EQ(LogCount("open url: refused (the address holds a user name or password before its host)"), 1);
}

}  // namespace
}  // namespace Arena::Testing
