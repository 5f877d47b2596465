// The renderer's model matrix under squash-and-stretch deformers, and the
// visible cue of a vibration (view shake and edge flash), without a window.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/deform/SquashStretch.h"
#include "platform/render/DeformSet.h"
#include "platform/render/HapticCue.h"
#include "RenderFixture.h"

using namespace Arena;

namespace {

constexpr float kTol = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, kTol);
  EXPECT_NEAR(a.y, b.y, kTol);
  EXPECT_NEAR(a.z, b.z, kTol);
}

class DeformSetTest : public RenderTest::SceneFixture {
 protected:
  // A deformer object at (0, 2, 0) with a mesh object half a unit above it,
  // the way the ball carries its skins under the object with the deformer.
  void SetUp() override {
    RenderTest::SceneFixture::SetUp();
    holder = GameObject::Create("BallMesh");
    holder->transform()->SetLocalPosition({0, 2, 0});
    squash = holder->AddComponent<SquashStretch>();
    skin = GameObject::Create("Skin", holder->transform());
    skin->transform()->SetLocalPosition({0, 0.5f, 0});
  }
  // Maps a point in the skin's local space to where it is drawn in the world. The set is collected
  // anew on each call, so a strength changed between two calls is picked up.
  Vector3 Drawn(Vector3 local) {
    DeformSet set;
    set.Collect();
    return set.Model(skin->transform()).MultiplyPoint3x4(local);
  }
  GameObject* holder = nullptr;
  GameObject* skin = nullptr;
  SquashStretch* squash = nullptr;
};

TEST_F(DeformSetTest, AMeshBelowADeformerIsSquashedAboutTheDeformersPivot) {
  // The height factor is 1 + strength, here 0.5. The skin's origin is 0.5 above the pivot at y =
  // 2, so it is drawn at 2 + 0.5 * 0.5 = 2.25.
  squash->strength = -0.5f;
  const float across = 1.0f / std::sqrt(0.5f);
  // Height above the deformer halves, width grows by 1/sqrt(0.5).
  ExpectNear(Drawn({0, 0, 0}), {0, 2.25f, 0});
  ExpectNear(Drawn({1, 0, 0}), {across, 2.25f, 0});
  ExpectNear(Drawn({0, 0, 1}), {0, 2.25f, across});
  squash->strength = 0.5f;
  // The point is 0.5 + 0.5 = 1 above the pivot and is stretched by 1.5, which gives 2 + 1.5 = 3.5.
  ExpectNear(Drawn({0, 0.5f, 0}), {0, 3.5f, 0});
}

TEST_F(DeformSetTest, NoBendWithoutAnActiveNonZeroDeformer) {
  struct Case {
    const char* name;
    float strength;
    bool enabled, active;
  };
  const Case cases[] = {{"zero strength", 0.0f, true, true},
                        {"disabled", -0.5f, false, true},
                        {"inactive object", -0.5f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    squash->strength = c.strength;
    squash->SetEnabled(c.enabled);
    holder->SetActive(c.active);
    DeformSet set;
    set.Collect();
    EXPECT_TRUE(set.empty());
    // With nothing collected, Model has to give the plain transform: the skin's origin at 2 + 0.5
    // = 2.5, and no widening in x.
    ExpectNear(set.Model(skin->transform()).MultiplyPoint3x4({1, 0, 0}), {1, 2.5f, 0});
    // Both switches go back on so that the next case differs only by its own setting, and so that
    // the check after the loop starts with a working deformer.
    holder->SetActive(true);
    squash->SetEnabled(true);
  }
  // A destroyed deformer leaves the list.
  squash->strength = -0.5f;
  // The deformer is enabled, on an active object and has a non-zero strength, so only its
  // destruction can empty the set.
  Destroy(squash);
  Engine::Get().Frame(1.0 / 60);
  DeformSet set;
  set.Collect();
  EXPECT_TRUE(set.empty());
}

TEST_F(DeformSetTest, NestedDeformersComposeAndSiblingsAreLeftAlone) {
  squash->strength = -0.5f;
  auto* inner = skin->AddComponent<SquashStretch>();
  inner->strength = 1.0f;  // twice as tall about the skin's own origin
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetLocalPosition({5, 0, 0});
  DeformSet set;
  set.Collect();
  // Read from right to left: the inner deformer acts in the skin's space, the skin is placed under
  // the holder, and the outer deformer then squashes the result about the holder's pivot. For (0,
  // 1, 0) the height goes 1, 2, 2.5, 1.25 and ends at 3.25 in the world. Another order would give
  // other heights.
  const Matrix4x4 expected = holder->transform()->localToWorldMatrix() * squash->LocalMatrix() *
                             Matrix4x4::TRS(skin->transform()->localPosition(), Quaternion{}, Vector3::one()) *
                             inner->LocalMatrix();
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 1, 0}, Vector3{1, 1, 1}})
    ExpectNear(set.Model(skin->transform()).MultiplyPoint3x4(p), expected.MultiplyPoint3x4(p));
  ExpectNear(set.Model(other->transform()).MultiplyPoint3x4({0, 1, 0}), {5, 1, 0});
}

TEST(HapticCueTest, ShakeStaysWithinItsReachAndMovesFromFrameToFrame) {
  EXPECT_EQ(HapticCue::Shake(0.0f, 1.234), Vector2{});
  int moved = 0;
  // The sample at time zero is the baseline, so the 12 frames below give 12 comparisons, of which
  // two may move a pixel or less.
  Vector2 last = HapticCue::Shake(1.0f, 0.0);
  for (int f = 1; f <= 12; ++f) {
    const double t = f / 60.0;
    for (float cue : {1.0f, 0.5f, 0.1f})
      EXPECT_LE(HapticCue::Shake(cue, t).magnitude(), HapticCue::kShakePixels * cue + 1e-4f);
    Vector2 now = HapticCue::Shake(1.0f, t);
    if ((now - last).magnitude() > 1.0f) ++moved;
    last = now;
  }
  EXPECT_GE(moved, 10) << "a full cue jitters the view on nearly every frame";
}

TEST(HapticCueTest, FlashLinesTheEdgesAndFadesWithTheCue) {
  EXPECT_TRUE(HapticCue::Flash(0.0f, 540, 960).empty());
  auto full = HapticCue::Flash(1.0f, 540, 960);
  ASSERT_EQ(full.size(), 4u);
  float area = 0;
  for (const Quad2D& q : full) {
    EXPECT_GE(q.rect.x, 0);
    EXPECT_GE(q.rect.y, 0);
    EXPECT_LE(q.rect.xMax(), 540.0f + kTol);
    EXPECT_LE(q.rect.yMax(), 960.0f + kTol);
    EXPECT_NEAR(q.color.a, HapticCue::kFlashAlpha, kTol);
    area += q.rect.width * q.rect.height;
  }
  // The four strips tile a frame of even width without overlapping.
  const float d = full[0].rect.height;
  // The expected area is the whole screen less the clear rectangle inside a border d thick. With d
  // = 10 that is 518400 - 520 * 940 = 29600. Strips overlapping at the corners would add up to
  // more. Taking d from a height relies on the first quad being a horizontal strip.
  EXPECT_NEAR(area, 540.0f * 960.0f - (540.0f - 2 * d) * (960.0f - 2 * d), 1.0f);
  EXPECT_FALSE(full[0].rect.Contains({270, 480})) << "the middle of the screen stays clear";
  // A weaker cue still gives all four strips, but they are both paler and thinner.
  auto faint = HapticCue::Flash(0.25f, 540, 960);
  ASSERT_EQ(faint.size(), 4u);
  EXPECT_LT(faint[0].color.a, full[0].color.a);
  EXPECT_LT(faint[0].rect.height, d);
}

}  // namespace
