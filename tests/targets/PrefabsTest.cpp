// The shipped templates load, copy with their references remapped, and play
// together: a ball copy caught by a catching target copy in game 1.

#include "TargetsFixture.h"
#include "platform/deform/SquashStretch.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Prefabs.h"
#include "progress/GameData.h"
#include "targets/BarrierObj.h"
#include "targets/TargetBall.h"
#include "targets/TargetLoop.h"
#include "targets/TargetLoopControl.h"
#include "targets/TargetScripts.h"
#include "throwing/BallDeform.h"
#include "throwing/BallMesh.h"

namespace Arena::Testing {
namespace {

class PrefabsTest : public TargetsFixture {
 protected:
  void TearDown() override {
    Prefabs::Clear();
    TargetsFixture::TearDown();
  }
};

TEST_F(PrefabsTest, EveryTemplateLoads) {
  for (const char* name : {"Ball", "TargetCatch", "TargetRings", "TargetGoalBall", "Barrier"})
    EXPECT_NE(Prefabs::Get(name), nullptr) << name;
}

TEST_F(PrefabsTest, BallCopyIsWiredToItselfAndShowsOneSkin) {
  GameData::UsedIndex2 = 3;
  GameData::Level = 1;
  GameObject* copy = Instantiate(Prefabs::Get("Ball"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "Ball(Clone)");
  BallScripts* ball = copy->GetComponentInChildren<BallScripts>();
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->tag(), "Ball");
  EXPECT_TRUE(ball->GetComponent<Rigidbody>());
  EXPECT_TRUE(ball->GetComponent<SphereCollider>());
  EXPECT_EQ(ball->transform()->parent(), copy->transform());  // removal takes the root
  ASSERT_TRUE(ball->ballDeform);
  EXPECT_TRUE(ball->ballDeform->gameObject()->transform()->IsChildOf(copy->transform()));  // remapped into the copy
  EXPECT_EQ(ball->ballDeform->squashObj->gameObject(), ball->ballDeform->gameObject());
  BallMesh* mesh = copy->GetComponentInChildren<BallMesh>();
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->balls.size(), 12u);
  int shown = 0;
  for (size_t i = 0; i < mesh->balls.size(); ++i) {
    EXPECT_TRUE(mesh->balls[i]->transform()->IsChildOf(copy->transform()));
    if (mesh->balls[i]->activeSelf()) {
      ++shown;
      EXPECT_EQ(i, 3u);
    }
  }
  EXPECT_EQ(shown, 1);
  GameData::UsedIndex2 = 0;
  GameData::Level = 0;
}

TEST_F(PrefabsTest, BallCopyCaughtByTargetCopyScoresInGame1) {
  NameScene("Game1");
  GameObject* target = Instantiate(Prefabs::Get("TargetCatch"));
  target->transform()->SetPosition({0, 0, 5});
  GameObject* copy = Instantiate(Prefabs::Get("Ball"));
  copy->transform()->SetPosition({0, 0, 2});
  BallScripts* ball = copy->GetComponentInChildren<BallScripts>();
  ball->ballMaster = BallMaster::Ai;
  Frames(1);
  ball->GetComponent<Rigidbody>()->AddForce({0, 0, 8}, ForceMode::VelocityChange);
  Seconds(1.0);
  ASSERT_EQ(room->reports.size(), 1u);
  EXPECT_EQ(room->reports[0].master, BallMaster::Ai);
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(PrefabsTest, RingsGoalBallAndBarrierAreAssembled) {
  GameObject* rings = Instantiate(Prefabs::Get("TargetRings"));
  EXPECT_TRUE(rings->GetComponent<TargetLoopControl>());
  EXPECT_EQ(rings->GetComponentsInChildren<TargetLoop>().size(), 3u);
  GameObject* goal = Instantiate(Prefabs::Get("TargetGoalBall"));
  TargetBall* tb = goal->GetComponentInChildren<TargetBall>();
  ASSERT_TRUE(tb);
  EXPECT_TRUE(tb->GetComponent<MeshCollider>());
  EXPECT_EQ(tb->transform()->localPosition(), Vector3::zero());  // its home
  GameObject* barrier = Instantiate(Prefabs::Get("Barrier"));
  BarrierObj* bo = barrier->GetComponentInChildren<BarrierObj>();
  ASSERT_TRUE(bo);
  ASSERT_EQ(bo->pos.size(), 2u);
  EXPECT_TRUE(bo->pos[0]->IsChildOf(barrier->transform()));
  Frames(1);
  Seconds(3.0);
  EXPECT_NEAR(bo->transform()->position().x, -2.5f, 0.1f);  // through both points in one pass
  EXPECT_TRUE(room->reports.empty());
  EXPECT_EQ(Logged("未找到目标环的总体控制"), 0);
}

TEST_F(PrefabsTest, GoalBallCopyKeepsItsHeightThroughAGoalAndGoesHome) {
  // A room's gravity and a floor: during the pass-through after a goal the
  // ball meets nothing, the floor included, so only its frozen height keeps it in the room.
  Physics::gravity = {0, -60, 0};
  MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 40});
  MakeBox("PlayerGoal", {0, 1, 6}, {8, 3, 0.5f}, "PlayerWin");
  GameObject* home = Instantiate(Prefabs::Get("TargetGoalBall"));
  home->transform()->SetPosition({0, 0.62f, 0});
  TargetBall* goal = home->GetComponentInChildren<TargetBall>();
  ASSERT_TRUE(goal);
  auto* rb = goal->GetComponent<Rigidbody>();
  auto* col = goal->GetComponent<Collider>();
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionY);
  EXPECT_FLOAT_EQ(rb->drag, 0.8f);
  Frames(1);
  rb->velocity = {0, 0, 8};
  float lowest = 1e9f, highest = -1e9f;
  bool passedThrough = false;
  for (int i = 0; i < 60 * 6; ++i) {
    Frames(1);
    const float y = goal->transform()->position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    passedThrough = passedThrough || col->isTrigger;
  }
  ASSERT_EQ(room->reports.size(), 1u);
  EXPECT_EQ(room->reports[0].master, BallMaster::Player);
  EXPECT_TRUE(passedThrough);
  EXPECT_NEAR(lowest, 0.62f, 0.01f) << "it fell while passing through";
  EXPECT_NEAR(highest, 0.62f, 0.01f);
  // Back home, solid again, and its drag has all but stopped it.
  EXPECT_FALSE(col->isTrigger);
  EXPECT_LT(goal->transform()->localPosition().magnitude(), 0.5f);
  EXPECT_LT(rb->velocity.magnitude(), 1.0f);
}

TEST_F(PrefabsTest, RingsAreDrawnFlatWhereTheirTriggersLie) {
  GameObject* rings = Instantiate(Prefabs::Get("TargetRings"));
  rings->transform()->SetPosition({0, 0, 4});
  Frames(1);
  auto loops = rings->GetComponentsInChildren<TargetLoop>();
  ASSERT_EQ(loops.size(), 3u);
  for (TargetLoop* loop : loops) {
    SCOPED_TRACE(loop->gameObject()->name);
    auto* box = loop->GetComponent<BoxCollider>();
    auto* ring = loop->GetComponentInChildren<MeshRenderer>();
    ASSERT_TRUE(box && ring);
    const Bounds trigger = box->bounds();
    const MeshBounds drawn = ring->worldBounds();
    // Flat: wide across the floor, thin upright, like the trigger box.
    EXPECT_LT(drawn.extents.y, 0.2f);
    EXPECT_GT(drawn.extents.x, 0.3f);
    EXPECT_LT(trigger.extents().y, trigger.extents().x);
    // The trigger stands on the floor and the drawn ring lies on the floor
    // (its tube half sunk in), with its round edge reaching about the trigger's sides.
    EXPECT_NEAR(trigger.min().y, 0.0f, 0.02f);
    EXPECT_NEAR(drawn.center.y, 0.0f, 0.05f);
    EXPECT_LE(drawn.max().y, trigger.max().y);
    EXPECT_NEAR(drawn.center.x, trigger.center.x, 1e-3f);
    EXPECT_NEAR(drawn.center.z, trigger.center.z, 1e-3f);
    EXPECT_NEAR(drawn.extents.x, trigger.extents().x, 0.15f);
    EXPECT_NEAR(drawn.extents.z, trigger.extents().z, 0.15f);
  }
}

}  // namespace
}  // namespace Arena::Testing
