// Draws the test room in a real (hidden) window and checks the picture.
// Needs a display: run under `xvfb-run` (scripts/xvfb-test.sh does it for ctest).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/deform/SquashStretch.h"
#include "platform/core/Runtime.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/HapticCue.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"
#include "RenderFixture.h"

using namespace Arena;

namespace {

struct Pixel {
  int r, g, b;
  int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

Pixel At(const Texture& t, float x, float y) {
  int ix = std::clamp(static_cast<int>(x), 0, t.width - 1), iy = std::clamp(static_cast<int>(y), 0, t.height - 1);
  const uint8_t* p = &t.pixels[(static_cast<size_t>(iy) * t.width + ix) * 4];
  return {p[0], p[1], p[2]};
}

// What any picture of the test room must show.
void CheckRoom(const Texture& shot, const RenderTest::Room& room) {
  // Not a blank or flat picture.
  std::set<int> colours;
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3) {
      Pixel p = At(shot, static_cast<float>(x), static_cast<float>(y));
      colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
    }
  EXPECT_GT(colours.size(), 400u);

  // The yellow ball is where the camera's projection says.
  Camera* cam = Camera::main();
  Vector3 ball = cam->WorldToScreenPoint(room.ball->transform()->position());
  Pixel b = At(shot, ball.x, ball.y);
  EXPECT_GT(b.r, 150) << "ball at " << ball.x << "," << ball.y;
  EXPECT_GT(b.g, 110);
  EXPECT_LT(b.b, b.r / 2);

  // The ball's shadow: where the sun's ray through the ball hits the floor,
  // the floor is darker than a little further along the same ray.
  Vector3 sun = Light::main()->transform()->forward();
  Vector3 c = room.ball->transform()->position();
  Vector3 onFloor = c + sun * (c.y / -sun.y);
  Vector3 beside = onFloor + Vector3{sun.x, 0, sun.z}.normalized() * 0.9f;
  Pixel inShadow = At(shot, cam->WorldToScreenPoint(onFloor).x, cam->WorldToScreenPoint(onFloor).y);
  Pixel lit = At(shot, cam->WorldToScreenPoint(beside).x, cam->WorldToScreenPoint(beside).y);
  EXPECT_LT(inShadow.luma() + 25, lit.luma()) << "shadow " << inShadow.luma() << " vs lit " << lit.luma();

  // The sky shows above the back wall, lighter at the horizon than at the top.
  Pixel top = At(shot, 10, 955), horizon = At(shot, 10, 790);
  EXPECT_GT(top.b, top.r);
  EXPECT_GT(horizon.luma(), top.luma());

}

class RenderScreenshot : public RenderTest::SceneFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run (scripts/xvfb-test.sh)";
    RenderTest::SceneFixture::SetUp();
    // A hidden window will do: the picture is drawn offscreen.
    ASSERT_TRUE(Window::Open(540, 960, true)) << "DISPLAY is set but no OpenGL 3.3 window opens";
  }
  void TearDown() override {
    Window::Close();
    RenderTest::SceneFixture::TearDown();
  }

  // Runs frames until the screenshot is written and loads it back.
  std::shared_ptr<Texture> Shoot(const std::string& file, int frames = 2) {
    std::string path = std::string(ARENA_BINARY_DIR) + "/" + file;
    std::remove(path.c_str());
    for (int i = 0; i < frames - 1; ++i) Engine::Get().Frame(1.0 / 60);
    Screenshot::Request(path);
    Engine::Get().Frame(1.0 / 60);
    EXPECT_FALSE(Screenshot::pending());
    auto t = Texture::FromFile(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
};

}  // namespace

TEST_F(RenderScreenshot, RoomIsLitShadowedAndMatchesTheProjection) {
  RenderTest::Room room = RenderTest::BuildRoom();
  // A score bar the way the HUD draws it, and a clipped quad that must not spill.
  DrawList2D& list = DrawList2D::Get();
  auto hud = [&] {
    list.Add({{20, 880, 500, 60}, Color(0.1f, 0.12f, 0.2f, 0.55f)});
    list.Add({{40, 895, 200, 30}, Color::Hex(0x4fc3f7)});
    list.Add({{300, 895, 200, 30}, Color::Hex(0xef5350)});
    Quad2D clipped{{0, 0, 540, 100}, Color::Hex(0x00ff00)};
    clipped.clipped = true;
    clipped.clip = {10, 10, 30, 30};
    list.Add(clipped);
    Quad2D turned{{470, 40, 40, 40}, Color::Hex(0xff00ff)};
    turned.rotationDeg = 45;
    list.Add(turned);
  };
  hud();
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(list.quads.empty()) << "the renderer empties the list each frame";
  hud();
  auto shot = Shoot("render_room.png", 1);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width, 540);
  ASSERT_EQ(shot->height, 960);
  EXPECT_EQ(Renderer::Get().stats().msaaSamples, 4);

  CheckRoom(*shot, room);

  // 2D on top: the blue score marker, the clip, the turned quad.
  Pixel marker = At(*shot, 140, 910);
  EXPECT_GT(marker.b, 200);
  EXPECT_LT(marker.r, 120);
  Pixel inClip = At(*shot, 25, 25), outClip = At(*shot, 60, 60);
  EXPECT_EQ(inClip.g, 255);
  EXPECT_LT(inClip.r, 10);
  EXPECT_FALSE(outClip.g > 240 && outClip.r < 10 && outClip.b < 10) << "the clipped quad spilled";
  // Turned 45 degrees, the magenta square covers its centre but not its corners.
  Pixel centre = At(*shot, 490, 60), corner = At(*shot, 472, 42);
  EXPECT_GT(centre.r, 240);
  EXPECT_GT(centre.b, 240);
  EXPECT_FALSE(corner.r > 240 && corner.b > 240 && corner.g < 20);
}

TEST_F(RenderScreenshot, CulledFacesAndHiddenRenderers) {
  // Camera looks at a red box from outside: the box's front must show, not
  // the far inside walls (which a wrong winding would show instead).
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetLocalPosition({0, 0, -5});
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  GameObject* sunGo = GameObject::Create("Sun");
  sunGo->transform()->SetLocalEulerAngles({0, 0, 0});  // shining along +z, straight at the box's front
  sunGo->AddComponent<Light>()->shadows = false;
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<MeshFilter>()->spec = MeshSpec::Box({2, 2, 2});
  auto* boxRenderer = box->AddComponent<MeshRenderer>();
  boxRenderer->material.color = Color::Hex(0xff2020);
  boxRenderer->material.smoothness = 0;
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->transform()->SetLocalPosition({0, 0, -3});
  hidden->AddComponent<MeshFilter>()->spec = MeshSpec::Sphere(0.3f);
  hidden->AddComponent<MeshRenderer>()->material.color = Color::Hex(0x00ff00);
  hidden->SetActive(false);

  auto shot = Shoot("render_box.png");
  ASSERT_NE(shot, nullptr);
  // The front face is lit head-on: bright red. An inside wall would face away from the sun.
  Pixel front = At(*shot, 270, 480);
  EXPECT_GT(front.r, 200);
  EXPECT_LT(front.g, 90);
  Pixel outside = At(*shot, 5, 5);
  EXPECT_LT(outside.luma(), 5);

  // Mirrored by a negative scale, the box still shows its outside.
  box->transform()->SetLocalScale({-1, 1, 1});
  auto mirrored = Shoot("render_box_mirrored.png");
  ASSERT_NE(mirrored, nullptr);
  Pixel m = At(*mirrored, 270, 480);
  EXPECT_GT(m.r, 200);
  EXPECT_LT(m.g, 90);
}

TEST_F(RenderScreenshot, WiderWindowGetsBarsAndTheSameGameArea) {
  GameObject* camGo = GameObject::Create("Main Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = Color::Hex(0x3080ff);
  SDL_SetWindowSize(Window::sdlWindow(), 1080, 960);
  // The window system applies the size asynchronously; wait for it.
  for (int i = 0; i < 100 && Window::drawableWidth() != 1080; ++i) {
    SDL_Delay(10);
    Window::PumpEvents();
    Window::Refresh();
  }
  ASSERT_EQ(Window::drawableWidth(), 1080);
  EXPECT_EQ(Window::gameRect(), (Rect{270, 0, 540, 960}));
  EXPECT_EQ(Screen::width, 540);
  EXPECT_EQ(Screen::height, 960);
  // The middle of the window is the middle of the game; the top-left corner
  // of the window lies in the left bar, outside the game.
  Vector2 mid = Window::WindowToGame(540, 480);
  EXPECT_NEAR(mid.x, 270, 1);
  EXPECT_NEAR(mid.y, 480, 1);
  EXPECT_LT(Window::WindowToGame(0, 0).x, 0);
  EXPECT_NEAR(Window::WindowToGame(270, 0).y, 960, 1);

  // Quads no symmetry maps onto themselves, so a flipped, shifted or
  // smoothed copy of the game area into the window shows.
  Engine::Get().Frame(1.0 / 60);
  DrawList2D::Get().Add({{0, 0, 60, 30}, Color::Hex(0xff0000)});
  DrawList2D::Get().Add({{500, 900, 40, 60}, Color::Hex(0x00ff00)});
  DrawList2D::Get().Add({{201, 333, 1, 1}, Color::Hex(0xffff00)});
  Renderer::Get().keepWindowPixels = true;
  auto shot = Shoot("render_bars.png", 1);
  Renderer::Get().keepWindowPixels = false;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 540);
  Pixel p = At(*shot, 5, 500);
  EXPECT_GT(p.b, 240);
  EXPECT_LT(p.r, 60);
  EXPECT_GT(At(*shot, 5, 5).r, 240);
  EXPECT_GT(At(*shot, 201, 333).g, 240);

  // What the window shows: the bars' colour on both sides and the game area
  // pixel for pixel as the screenshot has it.
  const std::vector<uint8_t>& win = Renderer::Get().windowPixels();
  ASSERT_EQ(win.size(), size_t{1080} * 960 * 4);
  const Color bar = Renderer::Get().barColor;
  auto byte = [](float c) { return static_cast<int>(std::lround(c * 255.0f)); };
  int wrong = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1080; ++x) {
      const uint8_t* w = &win[(static_cast<size_t>(y) * 1080 + x) * 4];
      Pixel want = x >= 270 && x < 810 ? At(*shot, static_cast<float>(x - 270), static_cast<float>(y))
                                       : Pixel{byte(bar.r), byte(bar.g), byte(bar.b)};
      if (std::abs(w[0] - want.r) > 1 || std::abs(w[1] - want.g) > 1 || std::abs(w[2] - want.b) > 1) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "window pixels that differ from the game area or the bars";
}

TEST_F(RenderScreenshot, RoomFromTheSceneFileLooksTheSame) {
  Engine::Get().ActivateScene(SceneLoader::LoadFile("RenderTest"));
  RenderTest::Room room;
  room.camera = GameObject::Find("Main Camera");
  room.ball = GameObject::Find("Ball");
  room.floor = GameObject::Find("Floor");
  ASSERT_TRUE(room.camera && room.ball && room.floor);
  auto shot = Shoot("render_room_file.png");
  ASSERT_NE(shot, nullptr);
  CheckRoom(*shot, room);
}

namespace {
// The span of white (the unlit ball) along one row or column through (x, y);
// the warm edge flash is not white.
struct Span {
  int lo = -1, hi = -1;
  float mid() const { return (lo + hi) * 0.5f; }
  int length() const { return lo < 0 ? 0 : hi - lo + 1; }
};
Span BrightSpan(const Texture& t, int x, int y, bool alongRow) {
  Span s;
  const int n = alongRow ? t.width : t.height;
  for (int i = 0; i < n; ++i) {
    Pixel p = alongRow ? At(t, static_cast<float>(i), static_cast<float>(y))
                       : At(t, static_cast<float>(x), static_cast<float>(i));
    if (p.b < 150) continue;
    if (s.lo < 0) s.lo = i;
    s.hi = i;
  }
  return s;
}
}  // namespace

TEST_F(RenderScreenshot, SquashShowsOnTheBallAndAVibrationShakesTheViewAndFlashesTheEdges) {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetLocalPosition({0, 0, -6});
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  GameObject* sunGo = GameObject::Create("Sun");
  sunGo->AddComponent<Light>()->shadows = false;
  // As the ball is built: the deformer on the object above the drawn skin.
  GameObject* holder = GameObject::Create("BallMesh");
  auto* squash = holder->AddComponent<SquashStretch>();
  GameObject* skin = GameObject::Create("Skin", holder->transform());
  skin->AddComponent<MeshFilter>()->spec = MeshSpec::Sphere(1.0f);
  auto* r = skin->AddComponent<MeshRenderer>();
  r->material.color = Color::white();
  r->material.lit = false;

  auto round = Shoot("render_squash_none.png");
  ASSERT_NE(round, nullptr);
  const Span w0 = BrightSpan(*round, 0, 480, true), h0 = BrightSpan(*round, 270, 0, false);
  ASSERT_GT(w0.length(), 50);
  EXPECT_NEAR(w0.length(), h0.length(), 3);

  squash->strength = -0.5f;
  auto flat = Shoot("render_squash.png");
  ASSERT_NE(flat, nullptr);
  const Span w1 = BrightSpan(*flat, 0, 480, true), h1 = BrightSpan(*flat, 270, 0, false);
  // Half as tall about its centre, wider by 1/sqrt(0.5) (perspective blurs the figures a little).
  EXPECT_NEAR(static_cast<float>(h1.length()) / h0.length(), 0.5f, 0.06f);
  EXPECT_NEAR(static_cast<float>(w1.length()) / w0.length(), 1.0f / std::sqrt(0.5f), 0.08f);
  EXPECT_NEAR(h1.mid(), h0.mid(), 2.0f);
  EXPECT_LT(At(*flat, 5, 480).luma(), 5) << "no flash without a vibration";

  squash->strength = 0.0f;
  Haptics::Vibrate();
  auto shaken = Shoot("render_haptic.png", 1);
  ASSERT_NE(shaken, nullptr);
  const float cue = Haptics::CueStrength();
  ASSERT_GT(cue, 0.5f);
  const Vector2 offset = HapticCue::Shake(cue, Engine::Get().time());
  const Span w2 = BrightSpan(*shaken, 0, 480, true), h2 = BrightSpan(*shaken, 270, 0, false);
  EXPECT_NEAR(w2.mid() - w0.mid(), offset.x, 1.5f);
  EXPECT_NEAR(h2.mid() - h0.mid(), offset.y, 1.5f);
  // The warm flash along every edge, the middle of each side.
  for (Vector2 edge : {Vector2{3, 480}, Vector2{536, 480}, Vector2{270, 3}, Vector2{270, 956}}) {
    Pixel p = At(*shaken, edge.x, edge.y);
    EXPECT_GT(p.r, 90) << edge.x << "," << edge.y;
    EXPECT_GT(p.r, p.b + 30) << edge.x << "," << edge.y;
  }
  // Over after its 0.2 s.
  for (int i = 0; i < 15; ++i) Engine::Get().Frame(1.0 / 60);
  auto calm = Shoot("render_haptic_after.png");
  ASSERT_NE(calm, nullptr);
  EXPECT_LT(At(*calm, 3, 480).luma(), 5);
  EXPECT_NEAR(BrightSpan(*calm, 0, 480, true).mid(), w0.mid(), 0.6f);
}

// The window is opened on this thread, and this thread's input phase pumps
// SDL's events: a window event and a quit reach the game in the next frame,
// with no hand-over of the window in between.
TEST_F(RenderScreenshot, EventsArePumpedByTheThreadThatOpenedTheWindow) {
  Input::Install();
  Runtime::ClearQuit();
  SDL_SetWindowSize(Window::sdlWindow(), 1080, 960);  // wide: bars left and right
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(Runtime::QuitRequested());
  EXPECT_EQ(Window::drawableWidth(), 1080);
  EXPECT_EQ(Window::gameRect(), Window::LetterboxRect(1080, 960));
  Runtime::ClearQuit();
  Window::ClearQuit();
}
