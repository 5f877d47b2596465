#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/trace/Trace.h"

using namespace Arena;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A fresh engine with an empty scene, and the warning lines written meanwhile.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = std::make_shared<Scene>();
    s->name = "Test";
    Engine::Get().ActivateScene(s);
    Trace::SetSink([this](const nlohmann::json& line) {
      if (line.value("kind", "") == "log" && line.contains("level")) warnings.push_back(line.value("text", ""));
    });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    Engine::Get().Reset();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
  }
  static void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // A figure built from parts as the art side builds characters: Body with Head and both arms.
  static Animator* Figure(const std::string& controller) {
    GameObject* root = GameObject::Create("Figure");
    GameObject* body = GameObject::Create("Body", root->transform());
    body->transform()->SetLocalPosition({0, 1, 0});
    for (const char* part : {"Head", "ArmL", "ArmR"}) GameObject::Create(part, body->transform());
    Animator* a = root->AddComponent<Animator>();
    a->SetController(controller);
    return a;
  }

  static std::shared_ptr<AnimatorController> Parse(const char* text, std::string* error = nullptr) {
    std::string e;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(text), "Inline", e);
    if (error) *error = e;
    EXPECT_TRUE(c || error) << e;
    return c;
  }

  std::vector<std::string> warnings;
};

TEST_F(AnimatorTest, BoolPulseDrivesATransitionAndBack) {
  Animator* a = Figure("Character");
  ASSERT_NE(a->runtimeController(), nullptr);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));

  // The pulse the throwers use: true, 0.2 s, false.
  a->SetBool("isJump", true);
  EXPECT_TRUE(a->GetBool("isJump"));
  Frames(1);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->GetNextAnimatorStateInfo().name, "Jump");
  Frames(3);  // the 0.05 s cross-fade is over
  EXPECT_EQ(a->currentStateName(), "Jump");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Base Layer.Jump"));
  Frames(8);
  a->SetBool("isJump", false);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Jump");  // a state played once runs to its end
  Seconds(0.6);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_FALSE(a->IsInTransition());
  Seconds(2.0);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_TRUE(warnings.empty());
}

// A fan's animator with culling: while none of its renderers is drawn (the
// tests draw nothing, like a headless run) its state and time go on exactly
// as an always-animating twin's, but its parts keep their pose; the frame
// after it is drawn again it shows the twin's pose.
TEST_F(AnimatorTest, CulledAnimatorKeepsTimeButLeavesTheUnseenPoseAlone) {
  Animator* culled = Figure("Character");
  culled->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  MeshRenderer* seen = culled->transform()->Find("Body/Head")->gameObject()->AddComponent<MeshRenderer>();
  Animator* twin = Figure("Character");
  auto parts = [](Animator* a) {
    std::vector<Transform*> out;
    for (const char* p : {"Body", "Body/Head", "Body/ArmL", "Body/ArmR"}) out.push_back(a->transform()->Find(p));
    return out;
  };
  auto samePose = [&](Animator* x, Animator* y) {
    auto px = parts(x), py = parts(y);
    for (size_t i = 0; i < px.size(); ++i)
      if (Vector3::Distance(px[i]->localPosition(), py[i]->localPosition()) > 1e-6f ||
          Quaternion::Angle(px[i]->localRotation(), py[i]->localRotation()) > 1e-3f)
        return false;
    return true;
  };
  Frames(1);
  std::vector<Vector3> restPositions;
  std::vector<Quaternion> restRotations;
  for (Transform* t : parts(culled)) {
    restPositions.push_back(t->localPosition());
    restRotations.push_back(t->localRotation());
  }
  for (Animator* a : {culled, twin}) a->SetBool("isJump", true);
  Frames(8);
  EXPECT_EQ(culled->currentStateName(), "Jump");
  EXPECT_EQ(culled->GetCurrentAnimatorStateInfo().normalizedTime, twin->GetCurrentAnimatorStateInfo().normalizedTime);
  EXPECT_FALSE(samePose(culled, twin));  // the twin jumps
  auto now = parts(culled);
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i]->localPosition(), restPositions[i]) << i;
    EXPECT_EQ(Quaternion::Angle(now[i]->localRotation(), restRotations[i]), 0.0f) << i;
  }
  seen->MarkDrawn(Time::frameCount);  // as the renderer does when it draws the head
  Frames(1);
  EXPECT_TRUE(samePose(culled, twin));
  Frames(3);  // not drawn since: the pose stays where it was last seen
  EXPECT_FALSE(samePose(culled, twin));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimatorTest, CastStateIsStillCurrentWhenTheRivalLooksAfterItsWait) {
  Animator* a = Figure("Character");
  for (int round = 0; round < 3; ++round) {
    a->SetBool("isCast", true);
    Seconds(0.2);
    a->SetBool("isCast", false);
    Seconds(1.8);  // the rival's default wait of 2 s after the pulse
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("CastAnimation")) << round;
    Seconds(2.0);  // the second wait: the cast has ended
    EXPECT_EQ(a->currentStateName(), "Idle") << round;
  }
}

// The rival pulses "isCast" for 0.2 s whenever its routine comes round, which
// can be at any moment of the cast before, including while the cast fades back
// to Idle. A fade the pulse fits inside takes no transition, so the pulse was
// lost and the rival skipped a throw (with the rooms' 1.2 s waits after a first
// 2 s one, every other throw). Every start of the pulse must show the cast
// again one wait later.
TEST_F(AnimatorTest, CastPulseAtAnyMomentOfARunningCastShowsTheCast) {
  for (int offset = 0; offset <= 240; ++offset) {  // 0 to 4 s after a cast began
    Animator* a = Figure("Character");
    auto pulse = [&] {
      a->SetBool("isCast", true);
      Frames(12);
      a->SetBool("isCast", false);
    };
    Frames(1);
    pulse();
    Frames(offset);
    pulse();
    Frames(72 - 12);  // one wait of 1.2 s from the pulse
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("CastAnimation")) << offset << " frames after the cast";
    Destroy(a->gameObject());
    Frames(1);
  }
}

TEST_F(AnimatorTest, EveryPulsedCharacterStateReturnsToIdle) {
  for (const char* p : {"isJump", "isJump3", "isBruise"}) {
    Animator* a = Figure("Character");
    a->SetBool(p, true);
    Seconds(0.2);
    a->SetBool(p, false);
    EXPECT_NE(a->currentStateName(), "Idle") << p;
    Seconds(2.5);
    EXPECT_EQ(a->currentStateName(), "Idle") << p;
    Destroy(a->gameObject());
  }
}

TEST_F(AnimatorTest, MissingParameterIsLoggedOncePerName) {
  Animator* a = Figure("Character");
  Animator* b = Figure("Character");
  a->SetBool("isJumpp", true);
  a->SetBool("isJumpp", false);
  b->SetBool("isJumpp", true);  // same controller: already reported
  EXPECT_FALSE(a->GetBool("isJumpp"));
  a->SetInteger("isJump", 1);  // wrong kind
  a->SetInteger("isJump", 2);
  Frames(2);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("no parameter \"isJumpp\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("Character"), std::string::npos);
  EXPECT_NE(warnings[1].find("\"isJump\" is a bool, not a int"), std::string::npos) << warnings[1];
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_FALSE(a->GetBool("isJump"));
}

TEST_F(AnimatorTest, MenuIntegerSwitchesPages) {
  GameObject* menu = GameObject::Create("Menu");
  GameObject* mainPage = GameObject::Create("MainPage", menu->transform());
  GameObject* shopPage = GameObject::Create("ShopPage", menu->transform());
  Animator* a = menu->AddComponent<Animator>();
  a->SetController("MainMenu");
  Frames(1);
  EXPECT_EQ(a->GetInteger("Main menu"), 0);
  EXPECT_TRUE(mainPage->activeSelf());
  EXPECT_FALSE(shopPage->activeSelf());
  a->SetInteger("Main menu", 1);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "ShopPage");
  EXPECT_FALSE(mainPage->activeSelf());
  EXPECT_TRUE(shopPage->activeSelf());
  Frames(20);
  EXPECT_NEAR(shopPage->transform()->localScale().x, 1.0f, 1e-4f);
  a->SetInteger("Main menu", 0);
  Frames(1);
  EXPECT_TRUE(mainPage->activeSelf());
  EXPECT_FALSE(shopPage->activeSelf());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtOnce) {
  GameObject* tile = GameObject::Create("Tile");
  for (const char* part : {"Icon", "ViceIcon", "Cta"}) GameObject::Create(part, tile->transform());
  Animator* a = tile->AddComponent<Animator>();
  a->SetController("PromoTile");
  for (const char* s : {"Shake", "2 Parts", "3 Parts"}) {
    a->Play(s);
    EXPECT_EQ(a->currentStateName(), s);
    Seconds(4.0);
    EXPECT_EQ(a->currentStateName(), s);  // looping, no way out
  }
  a->Play("Spin");
  EXPECT_EQ(a->currentStateName(), "3 Parts");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no state \"Spin\""), std::string::npos);
}

TEST_F(AnimatorTest, RelativeCurvesMoveFromTheRestPoseAndStatesRestoreIt) {
  Animator* a = Figure("Character");
  Transform* body = a->transform()->Find("Body");
  Frames(1);
  a->SetBool("isJump", true);
  Seconds(0.35);  // top of the jump
  EXPECT_GT(body->localPosition().y, 1.2f);
  a->SetBool("isJump", false);
  Seconds(1.0);
  EXPECT_NEAR(body->localPosition().y, 1.0f, 0.03f);  // back to its own rest height, plus the idle bob
}

TEST_F(AnimatorTest, TriggersExitTimesAndIntegerConditions) {
  auto c = Parse(R"({
    "parameters": [{"name": "go", "type": "trigger"}, {"name": "n", "type": "int"}, {"name": "f", "type": "float"}],
    "clips": {"Loop": {"length": 1, "loop": true}, "Once": {"length": 0.5}},
    "states": [{"name": "A", "clip": "Loop"}, {"name": "B", "clip": "Once"}, {"name": "C"}, {"name": "D"}],
    "transitions": [
      {"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "true"}]},
      {"from": "B", "to": "A", "exitTime": 1},
      {"from": "A", "to": "C", "exitTime": 0.5, "conditions": [{"parameter": "n", "mode": "Greater", "value": 2}]},
      {"from": "C", "to": "D", "conditions": [{"parameter": "n", "mode": "NotEquals", "value": 3},
                                             {"parameter": "f", "mode": "Less", "value": 0.5}]}
    ]})");
  ASSERT_TRUE(c);
  GameObject* g = GameObject::Create("G");
  Animator* a = g->AddComponent<Animator>();
  a->SetController(c);
  EXPECT_EQ(a->currentStateName(), "A");  // the first state when none is named
  a->SetTrigger("go");
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "B");
  a->Advance(0.3f);
  EXPECT_EQ(a->currentStateName(), "B");
  a->Advance(0.2f);  // exit time 1 of a 0.5 s clip
  EXPECT_EQ(a->currentStateName(), "A");
  a->Advance(0.1f);  // the trigger was used up
  EXPECT_EQ(a->currentStateName(), "A");

  // A looping state with exit time 0.5 leaves when a pass crosses its middle.
  a->Play("A", 0.6f);
  a->SetInteger("n", 3);
  a->Advance(0.3f);  // 0.9: not crossed
  EXPECT_EQ(a->currentStateName(), "A");
  a->Advance(0.7f);  // 1.6: crossed 1.5
  EXPECT_EQ(a->currentStateName(), "C");
  a->SetFloat("f", 0.2f);
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "C");  // n is 3
  a->SetInteger("n", 4);
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "D");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndDisabledAnimatorHolds) {
  auto c = Parse(R"({
    "parameters": [{"name": "up", "type": "bool"}],
    "clips": {
      "Low": {"length": 1, "loop": true, "curves": [{"path": "P", "property": "localPosition", "keys": [[0, [0, 0, 0]]]}]},
      "High": {"length": 1, "loop": true, "curves": [{"path": "P", "property": "localPosition", "keys": [[0, [0, 2, 0]]]}]}
    },
    "defaultState": "Low",
    "states": [{"name": "Low", "clip": "Low"}, {"name": "High", "clip": "High"}],
    "transitions": [{"from": "Low", "to": "High", "duration": 0.5, "conditions": [{"parameter": "up", "mode": "true"}]}]
  })");
  ASSERT_TRUE(c);
  GameObject* g = GameObject::Create("G");
  Transform* p = GameObject::Create("P", g->transform())->transform();
  Animator* a = g->AddComponent<Animator>();
  a->SetController(c);
  a->SetBool("up", true);
  Frames(1);                       // the fade starts
  Frames(15);                      // 0.25 s into 0.5 s
  EXPECT_NEAR(p->localPosition().y, 1.0f, 0.01f);
  EXPECT_EQ(a->currentStateName(), "Low");  // the state being left, until the fade ends
  Frames(15);
  EXPECT_EQ(a->currentStateName(), "High");
  EXPECT_NEAR(p->localPosition().y, 2.0f, 1e-5f);
  a->SetEnabled(false);
  p->SetLocalPosition({0, 5, 0});
  Frames(5);
  EXPECT_EQ(p->localPosition().y, 5.0f);
  a->SetEnabled(true);  // starts over from the default state
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Low");  // "up" is still set: the fade begins again
  EXPECT_TRUE(a->IsInTransition());
}

TEST_F(AnimatorTest, ControllerErrorsNameTheirPlace) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"states": []})", "states"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "listed twice"},
      {R"({"states": [{"name": "A", "clip": "Nope"}]})", "unknown clip \"Nope\""},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "unknown state \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})",
       "transitions[0]: unknown state \"Z\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "x", "mode": "true"}]}]})",
       "unknown parameter \"x\""},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "true"}]}]})",
       "does not fit"},
      {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "b", "mode": "Maybe"}]}]})",
       "unknown condition mode"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "conditions or an exit time"},
      {R"({"parameters": [{"name": "b", "type": "colour"}], "states": [{"name": "A"}]})", "unknown parameter type"},
      {R"({"clips": {"C": {"curves": [{"property": "size", "keys": [[0, [1, 1, 1]]]}]}}, "states": [{"name": "A"}]})",
       "clips.C.curves[0]: unknown property"},
      {R"({"clips": {"C": {"curves": [{"property": "localScale", "keys": [[0, [1, 1]]]}]}}, "states": [{"name": "A"}]})",
       "keys[0]: the value is [x, y, z]"},
      {R"({"clips": {"C": {"length": 0}}, "states": [{"name": "A"}]})", "\"length\" must be above 0"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto ctrl = Parse(c.json, &error);
    EXPECT_FALSE(ctrl) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwant: " << c.error;
  }
}

TEST_F(AnimatorTest, UnloadableControllerLogsOnceAndLeavesTheAnimatorInert) {
  GameObject* g = GameObject::Create("G");
  Animator* a = g->AddComponent<Animator>();
  a->SetController("DoesNotExist");
  Animator* b = GameObject::Create("H")->AddComponent<Animator>();
  b->SetController("DoesNotExist");  // the failure is remembered
  Animator* c = GameObject::Create("I")->AddComponent<Animator>();
  c->SetController("../scenes/Main");  // not a name inside the animation folder
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("DoesNotExist"), std::string::npos);
  EXPECT_NE(warnings[1].find("not a plain asset name"), std::string::npos);
  a->SetBool("isJump", true);
  a->SetBool("isJump", false);
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "");
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo().IsName(""));
  EXPECT_EQ(warnings.size(), 3u);  // one line: this animator has no controller
}

TEST_F(AnimatorTest, ShippedControllersLoadAndBindTheDocumentedParts) {
  Animator* crowd = Figure("Crowd");
  for (const char* p : {"isCheer", "isClap", "isWave", "isJump"}) {
    EXPECT_TRUE(crowd->HasParameter(p)) << p;
    crowd->SetBool(p, true);
    Seconds(0.2);
    crowd->SetBool(p, false);
    EXPECT_NE(crowd->currentStateName(), "Idle") << p;
    Seconds(1.5);
    EXPECT_EQ(crowd->currentStateName(), "Idle") << p;
  }
  Animator* ch = Figure("Character");
  for (const char* p : {"isJump", "isJump3", "isBruise", "isCast"}) EXPECT_TRUE(ch->HasParameter(p)) << p;
  Frames(1);
  EXPECT_TRUE(warnings.empty()) << warnings.front();  // every curve found its part
}

}  // namespace

// An animator that hides another one's object in its own advance: the hidden
// one does not advance in that frame (nor after), though it ran in the frames before.
TEST(AnimatorOrderTest, AnimatorHiddenByAnEarlierOneInTheSameFrameHoldsItsPose) {
  auto s = std::make_shared<Scene>();
  s->name = "Test";
  Engine::Get().ActivateScene(s);
  std::string e;
  auto hider = AnimatorController::FromJson(nlohmann::json::parse(R"({
    "parameters": [{"name": "hide", "type": "bool"}],
    "clips": {
      "Show": {"length": 1, "loop": true, "curves": [{"path": "Shown", "property": "active", "keys": [[0, true]]}]},
      "Hide": {"length": 1, "loop": true, "curves": [{"path": "Shown", "property": "active", "keys": [[0, false]]}]}
    },
    "defaultState": "Show",
    "states": [{"name": "Show", "clip": "Show"}, {"name": "Hide", "clip": "Hide"}],
    "transitions": [{"from": "Show", "to": "Hide", "duration": 0, "conditions": [{"parameter": "hide", "mode": "true"}]}]
  })"), "Hider", e);
  ASSERT_TRUE(hider) << e;
  auto mover = AnimatorController::FromJson(nlohmann::json::parse(R"({
    "clips": {"Move": {"length": 1, "loop": true,
                       "curves": [{"path": "P", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]}},
    "defaultState": "Move",
    "states": [{"name": "Move", "clip": "Move"}]
  })"), "Mover", e);
  ASSERT_TRUE(mover) << e;
  GameObject* host = GameObject::Create("Host");
  Animator* a = host->AddComponent<Animator>();  // awakes first: advances first
  a->SetController(hider);
  GameObject* shown = GameObject::Create("Shown", host->transform());
  Transform* p = GameObject::Create("P", shown->transform())->transform();
  shown->AddComponent<Animator>()->SetController(mover);
  for (int i = 0; i < 20; ++i) Engine::Get().Frame(1.0 / 60.0);
  const float moved = p->localPosition().y;
  EXPECT_GT(moved, 0.1f);  // the mover ran
  a->SetBool("hide", true);
  bool hid = false;
  for (int i = 0; i < 5 && !hid; ++i) {
    const float before = p->localPosition().y;
    Engine::Get().Frame(1.0 / 60.0);
    hid = !shown->activeSelf();
    if (hid) EXPECT_EQ(p->localPosition().y, before) << "the hidden animator advanced in the frame it was hidden";
    else EXPECT_GT(p->localPosition().y, before);
  }
  EXPECT_TRUE(hid);
  const float held = p->localPosition().y;
  for (int i = 0; i < 10; ++i) Engine::Get().Frame(1.0 / 60.0);
  EXPECT_EQ(p->localPosition().y, held);
  Engine::Get().Reset();
}
