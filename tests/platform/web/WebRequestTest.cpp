/*
 * Runs web requests against a local server process and checks what the caller gets: result, text,
 * texture, trace and error. Requests finish while engine frames run, so a test starts one and then
 * steps frames until it is done before reading the outcome. CampaignHolder plays the caller, with
 * coroutines that wait for a request and copy its data only on success. Engine and settings are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/settings/Settings.h"
#include "platform/web/JsonUtility.h"
#include "platform/web/WebModule.h"
#include "platform/web/WebRequest.h"
#include "support/PromoServerProcess.h"
#include "support/WebTestSupport.h"

using namespace Arena;
using webtest::RunFramesUntil;
using webtest::TraceLog;

namespace {

struct Campaign {
  std::string ImgMain;
  std::string ImgVice;
  std::string CtaText;
  std::string LandingPage;
  std::vector<std::string> ImpTracking;
  std::vector<std::string> ClickTracking;
  template <class F>
  void JsonMembers(F& f) {
    f("ImgMain", ImgMain);
    f("ImgVice", ImgVice);
    f("CtaText", CtaText);
    f("LandingPage", LandingPage);
    f("ImpTracking", ImpTracking);
    f("ClickTracking", ClickTracking);
  }
  // Compares the tracking lists as well, so the failure test can check in one step that nothing in
  // the campaign changed.
  bool operator==(const Campaign&) const = default;
};

// Shows a campaign and its picture the way a promotion tile does: a failed
// fetch, parse or download leaves what it shows alone.
class CampaignHolder : public Behaviour {
 public:
  Campaign shown;
  std::shared_ptr<Texture> picture;
  // The request started most recently by either coroutine. It is set before the first wait, so a
  // test can read it as soon as StartCoroutine returns.
  std::shared_ptr<WebRequest> last;
  int updates = 0;
  // Counts the updates, which shows that the game goes on while a request is waiting.
  void Update() override { ++updates; }
  // The address is taken by value because callers pass temporaries, and the coroutine can outlive
  // the call that started it.
  Coroutine Fetch(std::string url) {
    auto req = WebRequest::Get(url);
    last = req;
    co_await WaitForRequest{req};
    // Parsed into a local first: shown is replaced only when both the request and the parse
    // succeed, so a body that arrives but is not valid JSON changes nothing.
    Campaign c;
    if (req->ok() && JsonUtility::FromJson(req->text(), c)) shown = c;
  }
  Coroutine FetchPicture(std::string url) {
    auto req = WebRequest::GetTexture(url);
    last = req;
    co_await WaitForRequest{req};
    if (req->ok()) picture = req->texture();
  }
};

// The total timeout of 1 second is kept below the 3 second delay of the failure test, so a slow
// answer there ends as a timeout and the test stays short.
const char* kFastSettings =
    "[web]\nconnect_timeout = 2.0\ntotal_timeout = 1.0\n"
    "[ads]\nsdk_key = \"sdk-key-77aa31\"\nbanner_unit = \"unit-banner-0042\"\n";

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    auto scene = std::make_shared<Scene>();
    scene->name = "WebTest";
    Engine::Get().ActivateScene(scene);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with other timeouts
    // than these.
    ASSERT_TRUE(Settings::LoadText(kFastSettings, "web-test.toml").ok);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Settings::Unload();
  }
  CampaignHolder* MakeHolder() {
    auto go = GameObject::Create("Tile");
    return go->AddComponent<CampaignHolder>();
  }
  static bool Wait(const std::shared_ptr<WebRequest>& r) {
    return RunFramesUntil([&] { return r->done(); });
  }
};

TEST_F(WebRequestTest, CampaignFetchParsesEveryMemberAndIsTraced) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  TraceLog trace;
  auto* holder = MakeHolder();
  holder->StartCoroutine(holder->Fetch(server.base() + "/get_ads?placementwidth=512&os=Linux%20X"));
  EXPECT_FALSE(holder->last->done()) << "a request never completes inside the call that starts it";
  // Waits for the holder's data and not for done(), because the campaign is filled in only when
  // the coroutine resumes after the request has ended.
  ASSERT_TRUE(RunFramesUntil([&] { return !holder->shown.ImgMain.empty(); }));
  const Campaign& c = holder->shown;
  EXPECT_EQ(c.ImgMain, server.base() + "/img/main.png?campaign=1");
  EXPECT_EQ(c.ImgVice, server.base() + "/img/vice.png?campaign=1");
  EXPECT_EQ(c.CtaText, "Install");
  EXPECT_EQ(c.ImpTracking.size(), 3u);
  EXPECT_EQ(c.ClickTracking.size(), 2u);
  EXPECT_EQ(holder->last->status(), 200);
  // The %20 must arrive as it was written, neither decoded to a space nor escaped again to %2520.
  EXPECT_EQ(server.Requests().at(0), "GET /get_ads?placementwidth=512&os=Linux%20X");
  auto http = trace.Of("http");
  ASSERT_EQ(http.size(), 1u);
  EXPECT_EQ(http[0]["method"], "GET");
  EXPECT_EQ(http[0]["status"], 200);
  EXPECT_EQ(http[0]["url"], server.base() + "/get_ads?placementwidth=512&os=Linux%20X");
  EXPECT_EQ(WebModule::Get().inFlight(), 0u);
}

TEST_F(WebRequestTest, ImageFetchGivesATextureWithRowsBottomToTop) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  auto req = WebRequest::GetTexture(server.base() + "/img/main.png?w=300&h=200");
  ASSERT_TRUE(Wait(req));
  ASSERT_TRUE(req->ok()) << req->error();
  auto tex = req->texture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, 300);
  EXPECT_EQ(tex->height, 200);
  // Four bytes a pixel, alpha last: 300 x 200 x 4 = 240000 bytes.
  ASSERT_EQ(tex->pixels.size(), 300u * 200u * 4u);
  // The server paints the lower half dark blue: that is row 0 of a texture.
  EXPECT_EQ(tex->pixels[0], 10);
  EXPECT_EQ(tex->pixels[1], 20);
  EXPECT_EQ(tex->pixels[2], 120);
  // Row 199 is the last one stored and so the top of the picture; its first byte is at 199 x 300 x
  // 4 = 238800, and its alpha 3 bytes later.
  size_t topLeft = static_cast<size_t>(199) * 300 * 4;
  EXPECT_GE(tex->pixels[topLeft], 0x80);
  EXPECT_EQ(tex->pixels[topLeft + 3], 255);
}

// Every way a fetch can fail: the holder keeps its campaign and picture, the
// frames go on, and the request ends with the expected result.
TEST_F(WebRequestTest, EachFailureLeavesTheCallersStateAndTheFramesAlone) {
  PromoServerProcess server({"--delay", "3"});
  ASSERT_TRUE(server.running());
  auto* holder = MakeHolder();
  holder->StartCoroutine(holder->Fetch(server.base() + "/get_ads"));
  holder->StartCoroutine(holder->FetchPicture(server.base() + "/img/main.png"));
  // Both coroutines write to last, so it tells of only one of them. The test therefore waits for
  // the campaign and the picture themselves, which also gives every case below something to lose.
  ASSERT_TRUE(RunFramesUntil([&] { return !holder->shown.ImgMain.empty() && holder->picture; }))
      << holder->shown.ImgMain << " " << holder->last->error() << " " << holder->last->done();
  const Campaign before = holder->shown;
  const auto pictureBefore = holder->picture;

  struct Case {
    const char* mode;
    const char* path;  // under the server's base, or a whole address when it has "://"
    bool picture;
    WebRequest::Result result;
  };
  // The result tells where a fetch failed: ProtocolError for an error status, ConnectionError for
  // a timeout or a refused scheme, DataProcessingError for a body that is too large or is no
  // picture. "badjson" counts as Success because the transfer itself worked; the parse fails
  // later, in Fetch.
  const Case cases[] = {
      {"500", "/get_ads", false, WebRequest::Result::ProtocolError},
      {"slow", "/get_ads", false, WebRequest::Result::ConnectionError},
      {"badjson", "/get_ads", false, WebRequest::Result::Success},
      {"huge", "/get_ads", false, WebRequest::Result::DataProcessingError},
      {"nopicture", "/img/main.png", true, WebRequest::Result::ProtocolError},
      {"500", "/img/main.png", true, WebRequest::Result::ProtocolError},
      {"huge", "/img/main.png", true, WebRequest::Result::DataProcessingError},
      {"notpicture", "/img/main.png", true, WebRequest::Result::DataProcessingError},
      {"ok", "/get_ads_nowhere", false, WebRequest::Result::ProtocolError},
      {"ok", "/redirect?to=file:///etc/passwd", false, WebRequest::Result::ConnectionError},
      {"ok", "http://127.0.0.1:1/get_ads", false, WebRequest::Result::ConnectionError},
      {"ok", "ftp://127.0.0.1/get_ads", false, WebRequest::Result::ConnectionError},
      {"ok", "file:///etc/passwd", true, WebRequest::Result::ConnectionError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.path);
    ASSERT_TRUE(server.SetMode(c.mode));
    std::string url = std::string(c.path).find("://") != std::string::npos ? c.path : server.base() + c.path;
    // Both counts are taken before the start, so the checks at the end measure this case alone.
    const long long frameBefore = Engine::Get().frame();
    const int updatesBefore = holder->updates;
    holder->StartCoroutine(c.picture ? holder->FetchPicture(url) : holder->Fetch(url));
    // Keeps its own reference to this case's request, which stays readable whatever the holder
    // does next.
    auto req = holder->last;
    ASSERT_TRUE(Wait(req));
    EXPECT_EQ(req->result(), c.result) << req->error();
    if (c.result != WebRequest::Result::Success) {
      EXPECT_FALSE(req->error().empty());
    }
    // The routine has had its frame to act on the outcome.
    Engine::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(holder->shown, before);
    // Compares pointers: it must be the same texture object, not an equal copy.
    EXPECT_EQ(holder->picture, pictureBefore);
    EXPECT_GT(holder->updates - updatesBefore, 0);
    if (std::string(c.mode) == "slow") {
      // The slow case waits for about the 1 second timeout, so a loop that was not blocked gets
      // well past 10 frames.
      EXPECT_GT(Engine::Get().frame() - frameBefore, 10) << "the frames must go on while a request waits";
    }
  }
  EXPECT_EQ(WebModule::Get().inFlight(), 0u);
}

TEST_F(WebRequestTest, BodiesAndPicturesOverTheirCapsAreRefused) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  ASSERT_TRUE(Settings::LoadText("[web]\nmax_body_bytes = 100\nmax_image_bytes = 300\nmax_image_side = 256\n").ok);
  auto text = WebRequest::Get(server.base() + "/get_ads");
  // A short answer under the same caps must still pass, which shows that the limit of 100 bytes
  // does not refuse every body.
  auto small = WebRequest::Get(server.base() + "/imp?n=1");
  auto image = WebRequest::GetTexture(server.base() + "/img/main.png?w=2000&h=8");
  auto wide = WebRequest::GetTexture(server.base() + "/img/main.png?w=257&h=2");
  ASSERT_TRUE(RunFramesUntil([&] { return text->done() && small->done() && image->done() && wide->done(); }));
  EXPECT_EQ(text->result(), WebRequest::Result::DataProcessingError);
  EXPECT_NE(text->error().find("100 bytes"), std::string::npos) << text->error();
  // A refused body leaves no partial text for the caller to use by mistake.
  EXPECT_TRUE(text->text().empty());
  EXPECT_TRUE(small->ok()) << small->error();
  EXPECT_EQ(image->result(), WebRequest::Result::DataProcessingError);
  EXPECT_EQ(image->texture(), nullptr);
  EXPECT_EQ(wide->result(), WebRequest::Result::DataProcessingError);
  // 257 is one pixel over the side cap of 256. The size in the message shows that the side was the
  // reason, not the 300 byte cap.
  EXPECT_NE(wide->error().find("257x2"), std::string::npos) << wide->error();
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToThree) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  auto three = WebRequest::Get(server.base() + "/redirect?n=3");
  auto four = WebRequest::Get(server.base() + "/redirect?n=4");
  ASSERT_TRUE(RunFramesUntil([&] { return three->done() && four->done(); }));
  EXPECT_TRUE(three->ok()) << three->error();
  // The text comes from the end of the chain, so the request really followed all three redirects
  // and did not stop at one of them.
  EXPECT_EQ(three->text(), "arrived");
  EXPECT_EQ(four->result(), WebRequest::Result::ConnectionError);
}

TEST_F(WebRequestTest, PostSendsItsBodyAndAbortOrResetEndsWhatIsInFlight) {
  PromoServerProcess server({"--delay", "5"});
  ASSERT_TRUE(server.running());
  auto post = WebRequest::Post(server.base() + "/events", "{\"name\":\"LevelStart\"}", "application/json");
  ASSERT_TRUE(Wait(post));
  EXPECT_TRUE(post->ok()) << post->error();
  EXPECT_EQ(post->text(), "{\"ok\":true}");
  // The server must have seen the body exactly as given, and only once.
  EXPECT_EQ(server.Count("POST /events {\"name\":\"LevelStart\"}"), 1);

  ASSERT_TRUE(server.SetMode("slow"));
  // Raised above the 5 second delay before the two requests start, so neither the timeout nor an
  // answer can end them first; only Abort and Reset are left to do it.
  ASSERT_TRUE(Settings::LoadText("[web]\ntotal_timeout = 30.0\n").ok);
  auto aborted = WebRequest::Get(server.base() + "/get_ads");
  auto reset = WebRequest::Get(server.base() + "/get_ads");
  for (int i = 0; i < 3; ++i) Engine::Get().Frame(1.0 / 60.0);
  aborted->Abort();
  // Abort takes effect inside the call, with no further frame, and the other request goes on.
  EXPECT_TRUE(aborted->done());
  EXPECT_EQ(aborted->error(), "aborted");
  EXPECT_FALSE(reset->done());
  Engine::Get().Reset();
  // The test's own pointer keeps the request alive after the reset, so its outcome can still be
  // read. Reset must finish it rather than leave a caller waiting for good.
  EXPECT_TRUE(reset->done());
  EXPECT_EQ(reset->result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(WebModule::Get().inFlight(), 0u);
}

}  // namespace
