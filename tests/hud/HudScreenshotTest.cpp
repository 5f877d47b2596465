// Pictures of the HUD's panels over a small room, drawn in a hidden window.
// Needs a display: scripts/xvfb-test.sh build/tests/test_hud --gtest_filter='HudScreenshot.*'
// The PNGs go to <build>/shots/ for people to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "hud/GameUiFixture.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterPrefab.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/settings/Settings.h"

namespace Arena::Testing {
namespace {

class HudScreenshot : public GameUiFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run (scripts/xvfb-test.sh)";
    GameUiFixture::SetUp();
    ASSERT_TRUE(Window::Open(540, 960, true)) << "DISPLAY is set but no OpenGL 3.3 window opens";
    // Drawn as in a window, so the ad stand-in draws its test ads too.
    wasHeadless_ = Runtime::Headless();
    Runtime::SetHeadless(false);
    std::filesystem::create_directories(std::string(ARENA_BINARY_DIR) + "/shots");
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    Runtime::SetHeadless(wasHeadless_);
    Window::Close();
    GameUiFixture::TearDown();
  }

  static GameObject* Solid(const std::string& name, Vector3 pos, const MeshSpec& spec, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(pos);
    go->AddComponent<MeshFilter>()->spec = spec;
    go->AddComponent<MeshRenderer>()->material.color = color;
    return go;
  }
  /// A room behind the HUD: floor, walls, the two throwers.
  void Backdrop() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetLocalPosition({0, 3.4f, -7.5f});
    cam->transform()->SetLocalEulerAngles({17, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 55;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetLocalEulerAngles({52, -32, 0});
    sun->AddComponent<Light>();
    Solid("Floor", {0, 0, 4}, MeshSpec::Plane({10, 24}, 1), Color::Hex(0xe9d2ad));
    Solid("WallL", {-5.2f, 1.1f, 4}, MeshSpec::Box({0.4f, 2.2f, 24}), Color::Hex(0xa9dcc9));
    Solid("WallR", {5.2f, 1.1f, 4}, MeshSpec::Box({0.4f, 2.2f, 24}), Color::Hex(0xa9dcc9));
    Solid("WallBack", {0, 1.5f, 16.2f}, MeshSpec::Box({10.8f, 3.0f, 0.4f}), Color::Hex(0xf6b9a3));
    GameObject* p = CharacterPrefab::Build("PlayerFigure");
    p->transform()->SetLocalPosition({-0.6f, 0, -3.2f});
    CharacterPrefab::Palette red;
    red.shirt = Color::Hex(0xe4574e);
    GameObject* r = CharacterPrefab::Build("RivalFigure", nullptr, red);
    r->transform()->SetLocalPosition({1.4f, 0, 12.8f});
    r->transform()->SetLocalEulerAngles({0, 200, 0});
  }
  /// Game time goes by undrawn: only the frames that take a picture are
  /// drawn (the software renderer takes most of a second for ten frames).
  void Seconds(double s) {
    Renderer::Get().skipDrawing = true;
    GameUiFixture::Seconds(s);
    Renderer::Get().skipDrawing = false;
  }
  /// Writes <build>/shots/<file> at the next frame and reads it back.
  std::shared_ptr<Texture> Shoot(const std::string& file) {
    std::string path = std::string(ARENA_BINARY_DIR) + "/shots/" + file;
    std::remove(path.c_str());
    Screenshot::Request(path);
    Frames(1);
    auto t = Texture::FromFile(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  /// The colour at a point of the picture (pixels, origin bottom-left).
  static Color At(const Texture& t, int x, int y) {
    const uint8_t* px = &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4];
    return Color{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
  }
  /// The mean colour of a box given as on screen: left, top (pixels from the
  /// picture's top), width and height.
  static Color Mean(const Texture& t, int left, int top, int w, int h) {
    Color sum{0, 0, 0, 1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Color p = At(t, left + x, t.height - 1 - (top + y));
        sum.r += p.r, sum.g += p.g, sum.b += p.b;
      }
    const float n = static_cast<float>(w * h);
    return Color{sum.r / n, sum.g / n, sum.b / n, 1};
  }
  /// A score marker's disc filled with the gold of a point, also under the panels' dimming
  /// (not the empty ring's dark grey centre).
  static bool Gold(Color c) { return c.r > 0.35f && c.g > 0.25f && c.b < c.r * 0.5f; }
  static size_t Colours(const Texture& t) {
    std::set<int> c;
    for (int y = 0; y < t.height; y += 4)
      for (int x = 0; x < t.width; x += 4) {
        Color p = At(t, x, y);
        c.insert(static_cast<int>(p.r * 31) << 10 | static_cast<int>(p.g * 31) << 5 | static_cast<int>(p.b * 31));
      }
    return c.size();
  }
  bool wasHeadless_ = true;
};

TEST_F(HudScreenshot, WinPanel) {
  GameData::Level = 2;
  LoadMatch(1.0f, true);
  Backdrop();
  Score(BallMaster::Player, 3);
  Seconds(3.2);
  auto shot = Shoot("hud_win.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(Colours(*shot), 60u);
  // The card's cream face shows beside the ranking list.
  Color card = At(*shot, 270, 70);
  EXPECT_GT(card.r, 0.85f);
  EXPECT_GT(card.g, 0.85f);
}

TEST_F(HudScreenshot, FailReviveAdAndFinalPanels) {
  LoadMatch(1.0f, true);
  Backdrop();
  Score(BallMaster::Player, 1);
  Score(BallMaster::Ai, 3);
  Seconds(2.5);
  auto fail = Shoot("hud_fail.png");
  ASSERT_NE(fail, nullptr);
  EXPECT_GT(Colours(*fail), 40u);

  // The revive offer: the test rewarded ad covers the screen.
  Press("FailPanel/Card/Revive");
  Seconds(0.5);
  auto ad = Shoot("hud_rewarded_ad.png");
  ASSERT_NE(ad, nullptr);
  Seconds(1.0);
  AdSdk::SimulateClose();
  Seconds(0.5);
  // Revived: the panel is gone, the rival's markers are empty, the banner is back.
  auto revived = Shoot("hud_revived.png");
  ASSERT_NE(revived, nullptr);
  EXPECT_FALSE(Shown("FailPanel"));

  // Lose again and let the offer lapse: the final panel.
  Score(BallMaster::Ai, 3);
  Seconds(1.0 + 6.2);
  EXPECT_TRUE(Shown("FinalPanel"));
  auto fin = Shoot("hud_final.png");
  ASSERT_NE(fin, nullptr);
}

TEST_F(HudScreenshot, QualifierWinPanel) {
  GameData::IsQualifier = 1;
  GameData::Qualifier = 1;
  LoadMatch(1.0f, true);
  Backdrop();
  Score(BallMaster::Player, 3);
  Seconds(1.5);
  auto shot = Shoot("hud_qualifier_win.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, 960);
  // The qualifier card, low on the screen so the run's bonus flies clear of
  // it: its purple title band, the cream face and the green CONTINUE button,
  // over the dimmed match.
  Color title = Mean(*shot, 62, 480, 40, 20);
  EXPECT_GT(title.b, title.g + 0.2f) << "title band " << title.r << "," << title.g << "," << title.b;
  EXPECT_GT(title.r, title.g);
  Color face = Mean(*shot, 50, 640, 30, 60);
  EXPECT_GT(face.r, 0.9f);
  EXPECT_GT(face.g, 0.9f);
  EXPECT_GT(face.b, 0.85f);
  Color button = Mean(*shot, 110, 775, 20, 20);
  EXPECT_GT(button.g, button.r + 0.2f) << "continue " << button.r << "," << button.g << "," << button.b;
  EXPECT_GT(button.g, button.b + 0.2f);
  // Behind the dimming, the player's three points and the rival's none.
  for (int x : {288, 330, 372}) {
    EXPECT_TRUE(Gold(Mean(*shot, x - 6, 51, 12, 12))) << "player marker at " << x;
    EXPECT_FALSE(Gold(Mean(*shot, x - 6, 112, 12, 12))) << "rival marker at " << x;
  }
}

TEST_F(HudScreenshot, PlayingWithHints) {
  GameData::Level = 0;
  LoadMatch(1.0f, true);
  Backdrop();
  AdSdk::ShowBanner(Settings::GetString("ads.banner_unit"));
  Score(BallMaster::Player, 2);
  Score(BallMaster::Ai, 1);
  Seconds(0.4);
  auto shot = Shoot("hud_playing.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, 960);
  EXPECT_GT(Colours(*shot), 60u);
  // Two points for the player, one for the rival, on the markers at the top.
  const bool player[3] = {true, true, false}, rival[3] = {true, false, false};
  for (int k = 0; k < 3; ++k) {
    const int x = 288 + 42 * k;
    EXPECT_EQ(Gold(Mean(*shot, x - 6, 51, 12, 12)), player[k]) << "player marker " << k;
    EXPECT_EQ(Gold(Mean(*shot, x - 6, 112, 12, 12)), rival[k]) << "rival marker " << k;
  }
  // The test banner fills the bottom strip in its blue, beside the words.
  Color banner = Mean(*shot, 40, 900, 60, 40);
  EXPECT_GT(banner.b, 0.7f) << "banner " << banner.r << "," << banner.g << "," << banner.b;
  EXPECT_LT(banner.r, 0.35f);
  // Above it, the room's floor, not the banner.
  Color floor = Mean(*shot, 300, 820, 40, 20);
  EXPECT_GT(floor.r, floor.b + 0.1f) << "floor " << floor.r << "," << floor.g << "," << floor.b;
}

}  // namespace
}  // namespace Arena::Testing
