// The limits the web layer keeps above its transport: transfers in flight,
// redirect rules, and pictures decoded beside the game, refused from their
// header or scaled down to the tile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"
#include "platform/settings/Settings.h"
#include "platform/web/WebRequest.h"
#include "support/PromoServerProcess.h"
#include "support/WebTestSupport.h"

using namespace Arena;
using webtest::RunFramesUntil;

namespace {

// This machine's name (it resolves to a loopback or private address).
std::string HostName() {
  char name[256] = "";
  gethostname(name, sizeof(name) - 1);
  return name;
}

class WebLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    auto scene = std::make_shared<Scene>();
    scene->name = "WebLimits";
    Engine::Get().ActivateScene(scene);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Jobs::SetInline(false);
    Settings::Unload();
  }
  void Configure(const std::string& text) { ASSERT_TRUE(Settings::LoadText(text, "limits.toml").ok) << text; }
};

TEST_F(WebLimitsTest, AtMostMaxTransfersRunAtOnceAndTheRestWaitTheirTurn) {
  PromoServerProcess server({"--mode", "slow", "--delay", "0.3"});
  ASSERT_TRUE(server.running());
  Configure("[web]\nmax_transfers = 2\ntotal_timeout = 10.0\n");
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (int i = 0; i < 6; ++i) reqs.push_back(WebRequest::Get(server.base() + "/imp?n=" + std::to_string(i)));
  EXPECT_EQ(WebRequest::Unfinished(), 6u);
  size_t most = 0;
  ASSERT_TRUE(RunFramesUntil([&] {
    most = std::max(most, WebRequest::InTransfer());
    for (auto& r : reqs)
      if (!r->done()) return false;
    return true;
  }));
  EXPECT_EQ(most, 2u);
  for (auto& r : reqs) EXPECT_TRUE(r->ok()) << r->error();
  // Started in order, two at a time: the last one is in the last pair.
  std::vector<std::string> seen = server.Requests();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_TRUE(seen[4] == "GET /imp?n=5" || seen[5] == "GET /imp?n=5") << seen[4] << ", " << seen[5];
  EXPECT_EQ(WebRequest::Unfinished(), 0u);
}

TEST_F(WebLimitsTest, RedirectsGoOnlyToPublicWebAddressesAtMostThree) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  const std::string base = server.base();
  struct Case {
    const char* promoServer;  // where the game's configured server is
    std::string path;
    bool ok;
    const char* why;
  };
  const Case cases[] = {
      {"http://promo.example.org", "/redirect?to=" + base + "/landing", false, "loopback or private"},
      {"http://promo.example.org", "/redirect?to=http://10.0.0.7/admin", false, "loopback or private"},
      {"http://promo.example.org", "/redirect?to=http://169.254.169.254/latest", false, "loopback or private"},
      {"http://promo.example.org", "/redirect?to=ftp://example.org/file", false, "only http and https"},
      {"http://promo.example.org", "/redirect?to=file:///etc/passwd", false, "redirect refused"},
      {"http://promo.example.org", "/redirect?to=http://x@example.org/", false, "user name"},
      {"http://promo.example.org", "/landing", true, ""},  // the first address itself is not a redirect
      {"http://127.0.0.1:1", "/redirect?to=" + base + "/landing", true, ""},  // a local server may redirect locally
      {"http://127.0.0.1:1", "/redirect?n=3", true, ""},
      {"http://127.0.0.1:1", "/redirect?n=4", false, "too many redirects"},
      // A name is checked where it resolves: this machine's own name is a
      // loopback or private address.
      {"http://promo.example.org", "/redirect?to=http://" + HostName() + ":" + std::to_string(server.port()) + "/landing",
       false, "loopback or private"},
  };
  for (const Case& c : cases) {
    Configure(std::string("[promo]\nbase_address = \"") + c.promoServer + "\"\n[web]\ntotal_timeout = 2.0\n");
    auto r = WebRequest::Get(base + c.path);
    ASSERT_TRUE(RunFramesUntil([&] { return r->done(); })) << c.path;
    EXPECT_EQ(r->ok(), c.ok) << c.path << ": " << r->error();
    if (!c.ok) {
      EXPECT_NE(r->error().find(c.why), std::string::npos) << c.path << ": " << r->error();
    }
  }
}

// A picture is decoded beside the game and scaled to the tile; the same
// request gives the same picture when jobs run inline (a build without
// threads).
TEST_F(WebLimitsTest, PicturesAreScaledToFitAndAreTheSameWithoutThreads) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  Configure("[web]\nimage_fit_side = 256\nmax_image_side = 4096\ntotal_timeout = 10.0\n");
  auto fetch = [&](const std::string& q) {
    auto r = WebRequest::GetTexture(server.base() + "/img/main.png?" + q);
    EXPECT_TRUE(RunFramesUntil([&] { return r->done(); }));
    EXPECT_TRUE(r->ok()) << r->error();
    return r->texture();
  };
  auto wide = fetch("w=1024&h=512");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, 256);
  EXPECT_EQ(wide->height, 128);
  auto small = fetch("w=100&h=40");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 100) << "a picture that fits is kept as it is";
  EXPECT_EQ(small->height, 40);
  // Top half the name's colour, bottom half dark blue, also after scaling
  // (rows are stored bottom to top).
  const uint8_t* bottom = wide->pixels.data();
  EXPECT_EQ(bottom[0], 10);
  EXPECT_EQ(bottom[2], 120);

  Jobs::SetInline(true);
  auto again = fetch("w=1024&h=512");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->width, wide->width);
  EXPECT_EQ(again->pixels, wide->pixels);
}

// Builds a PNG whose header claims w x h (the pixel data is a stub).
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
  std::string png = "\x89PNG\r\n\x1a\n";
  auto be = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
  };
  std::string ihdr = "IHDR" + be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5);
  png += be(13) + ihdr + be(0);  // stb checks no chunk CRC
  png += be(4) + "IDATxxxx" + be(0) + be(0) + "IEND" + be(0);
  return png;
}

TEST(PictureLimits, AHeaderOverTheSideCapIsRefusedBeforeDecoding) {
  struct Case {
    uint32_t w, h;
    const char* mustSay;
  };
  const Case cases[] = {{8192, 8192, "8192x8192"}, {4097, 16, "4097x16"}, {16, 65535, "16x65535"}};
  // Larger than the decoder takes at all (40 GB of pixels): refused as well.
  std::string bomb;
  EXPECT_EQ(Texture::FromBytes(PngHeaderOnly(100000, 100000), "bomb", 4096, &bomb, 1024), nullptr);
  EXPECT_FALSE(bomb.empty());
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(Texture::FromBytes(PngHeaderOnly(c.w, c.h), "bomb", 4096, &why, 1024), nullptr);
    EXPECT_NE(why.find(c.mustSay), std::string::npos) << why;
    EXPECT_NE(why.find("over the limit of 4096"), std::string::npos) << why;
  }
}

// Found by the picture fuzzer: a JPEG Huffman table listing more than 256
// codes made the decoder write past its tables.
TEST(PictureLimits, AJpegHuffmanTableOfTooManyCodesIsRefused) {
  const std::string jpeg("\xff\xd8\xff\xc4\xff\xe0\x00JFIF\x00\x1e", 13);
  std::string why;
  EXPECT_EQ(Texture::FromBytes(jpeg, "dht", 4096, &why, 1024), nullptr);
  EXPECT_NE(why.find("Huffman table lists 317 codes"), std::string::npos) << why;
  // The same behind fill bytes before the start marker.
  why.clear();
  EXPECT_EQ(Texture::FromBytes("\xff\xff" + jpeg, "dht", 4096, &why, 1024), nullptr);
  EXPECT_NE(why.find("Huffman table lists 317 codes"), std::string::npos) << why;
  // A sound table of 12 codes is left to the decoder (which then finds no picture).
  std::string sound("\xff\xd8\xff\xc4\x00\x1f\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\xff\xd9", 37);
  why.clear();
  EXPECT_EQ(Texture::FromBytes(sound, "dht", 4096, &why, 1024), nullptr);
  EXPECT_EQ(why.find("Huffman"), std::string::npos) << why;
}

TEST(Jobs, CompletionsComeInOrderInALaterFrameThreadedOrInline) {
  for (bool inlined : {false, true}) {
    Engine::Get().Reset();
    Jobs::SetInline(inlined);
    std::vector<int> results;
    std::vector<int> order;
    for (int i = 0; i < 20; ++i) {
      auto v = std::make_shared<int>(0);
      Jobs::Run([v, i] { *v = i * i; }, [v, i, &results, &order] {
        results.push_back(*v);
        order.push_back(i);
      });
    }
    EXPECT_TRUE(results.empty()) << "never inside Run";
    ASSERT_TRUE(RunFramesUntil([&] { return results.size() == 20; }, 5.0));
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(order[i], i);
      EXPECT_EQ(results[i], i * i);
    }
    EXPECT_EQ(Jobs::Pending(), 0u);
  }
  Jobs::SetInline(false);
}

}  // namespace
