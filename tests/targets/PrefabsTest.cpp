// The shipped templates load, copy with their references remapped, and play
// together: a ball copy caught by a catching target copy in game 1.

#include "TargetsFixture.h"
#include "platform/deform/SquashStretch.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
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
  EXPECT_EQ(tb->transform()->localPosition, Vector3::zero());  // its home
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

}  // namespace
}  // namespace Arena::Testing
