/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. Cameras come from a helper that also sets the global screen size to 540 by 960, so a
 * test that needs another size has to set it after creating its camera. Expected pixels are
 * derived by hand from the view's half-angle and aspect ratio.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "RenderFixture.h"

using namespace Arena;

namespace {

constexpr float kPixelTol = 0.05f;  // pixels
// Half the view's height at depth 1 for the vertical field of view of 60 degrees set in Make. At
// depth 10 the top edge is about 5.77 units above the axis; the right edge is that times kAspect.
const float kT30 = std::tan(30.0f * Mathf::Deg2Rad);
const float kAspect = 540.0f / 960.0f;

class CameraTest : public RenderTest::SceneFixture {
 protected:
  Camera* Make(Vector3 pos, Vector3 euler, bool ortho = false) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    auto* c = go->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->orthographic = ortho;
    c->orthographicSize = 5;
    Screen::width = 540;
    Screen::height = 960;
    return c;
  }
};

}  // namespace

// In the halfway case the view at depth 8 reaches 8 * kT30 up, so a point at 4 * kT30 lands
// halfway from centre to edge: 480 + 240 = 720, and likewise 270 + 135 = 405 across.
TEST_F(CameraTest, WorldToScreenPointOfKnownPoints) {
  struct Case {
    const char* what;
    Vector3 camPos, camEuler;
    Vector3 world;
    Vector3 screen;  // x, y pixels from bottom-left, z distance in front
  } cases[] = {
      {"centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {270, 480, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10 * kT30, 10}, {270, 960, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, {10 * kT30 * kAspect, 0, 10}, {540, 480, 10}},
      {"bottom-left", {0, 0, 0}, {0, 0, 0}, {-2 * kT30 * kAspect, -2 * kT30, 2}, {0, 0, 2}},
      {"halfway up-right", {0, 0, 0}, {0, 0, 0}, {4 * kT30 * kAspect, 4 * kT30, 8}, {405, 720, 8}},
      {"behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {270, 480, -10}},
      // Turned to look along +x from (1,2,3): its right is -z.
      {"yawed centre", {1, 2, 3}, {0, 90, 0}, {6, 2, 3}, {270, 480, 5}},
      {"yawed right edge", {1, 2, 3}, {0, 90, 0}, {6, 2, 3 - 5 * kT30 * kAspect}, {540, 480, 5}},
      // Looking straight down from 10 up: its up is +z.
      {"down centre", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {270, 480, 10}},
      {"down top edge", {0, 10, 0}, {90, 0, 0}, {0, 0, 10 * kT30}, {270, 960, 10}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh scene, or the tagged camera of the case before could still be
    // the one main() returns.
    Engine::Get().Reset();
    Engine::Get().ActivateScene(std::make_shared<Scene>());
    Camera* cam = Make(c.camPos, c.camEuler);
    ASSERT_EQ(Camera::main(), cam);
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, kPixelTol) << c.what;
    EXPECT_NEAR(s.y, c.screen.y, kPixelTol) << c.what;
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << c.what;
  }
}

TEST_F(CameraTest, FollowsTheScreenSize) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  // The camera already exists here, so this passes only if the projection reads the screen size at
  // the time of the call.
  Screen::width = 1080;
  Screen::height = 1920;
  Vector3 s = cam->WorldToScreenPoint({0, 10 * kT30, 10});
  EXPECT_NEAR(s.x, 540, kPixelTol);
  EXPECT_NEAR(s.y, 1920, kPixelTol);
}

TEST_F(CameraTest, Orthographic) {
  // Without perspective the half-height stays 5 at any depth, so y = 5 reaches the top edge even
  // 25 units away.
  Camera* cam = Make({0, 0, -5}, {0, 0, 0}, true);
  Vector3 top = cam->WorldToScreenPoint({0, 5, 20});
  EXPECT_NEAR(top.y, 960, kPixelTol);
  Vector3 right = cam->WorldToScreenPoint({5 * kAspect, 0, 1});
  EXPECT_NEAR(right.x, 540, kPixelTol);
  EXPECT_NEAR(right.z, 6, 1e-4f);
}

TEST_F(CameraTest, ScreenPointsRoundTrip) {
  Camera* cam = Make({1, 3, -6}, {20, -15, 5});
  const Vector3 screens[] = {{270, 480, 4}, {0, 0, 1}, {540, 960, 12}, {100, 800, 7.5f}};
  for (Vector3 sp : screens) {
    Vector3 world = cam->ScreenToWorldPoint(sp);
    Vector3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, sp.x, kPixelTol);
    EXPECT_NEAR(back.y, sp.y, kPixelTol);
    EXPECT_NEAR(back.z, sp.z, 1e-3f);

    // The ray through the pixel starts on the near plane and passes the point.
    Ray ray = cam->ScreenPointToRay(sp);
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
    // The depth of this point is not compared: on a slanted ray, 20 units along it is less than 20
    // units of depth.
    Vector3 far = ray.GetPoint(20);
    Vector3 fs = cam->WorldToScreenPoint(far);
    EXPECT_NEAR(fs.x, sp.x, kPixelTol);
    EXPECT_NEAR(fs.y, sp.y, kPixelTol);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* other = GameObject::Create("Other");
  auto* plain = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), plain);
  Camera* tagged = Make({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), tagged);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), plain);
  Destroy(other);
  // Running a frame lets the Destroy take effect; the tagged camera is still inactive, so none is
  // left.
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(Camera::main(), nullptr);
}
