#pragma once
// Shared set-up for the thrower tests: a fresh engine with physics and no
// gravity (so a launch shows as a constant velocity), a main camera, a ball
// template built like the game's (root, child with body, sphere tagged "Ball"
// and BallScripts), characters with an animator, targets, and the trace lines
// (logs, hints) the game wrote.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"
#include "targets/Target.h"
#include "throwing/BallScripts.h"
#include "throwing/CharacterObj.h"

namespace Arena::Testing {

class ThrowFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    PhysicsWorld::Get();
    Physics::gravity = Vector3::zero();
    Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    Runtime::SetAutoplay(false);
    Runtime::SetAutoplaySkill(-1.0f);
    EngineFixture::TearDown();
    Physics::gravity = Physics::kDefaultGravity;
  }

  /// A main camera at pos looking along +z (world up as up).
  static Camera* MakeCamera(Vector3 pos = {0, 2, -6}) {
    GameObject* g = GameObject::Create("Main Camera");
    g->tag = "MainCamera";
    g->transform()->SetPosition(pos);
    return g->AddComponent<Camera>();
  }

  /// The ball template: root "Ball" with child "Body" (sphere tagged "Ball",
  /// body, BallScripts). It belongs to no scene, like a prefab.
  std::shared_ptr<GameObject> MakeBallTemplate(float mass = 1.0f) {
    auto root = GameObject::CreateDetached("Ball");
    GameObject* body = GameObject::Create("Body", root->transform());
    body->tag = "Ball";
    body->AddComponent<SphereCollider>()->radius = 0.2f;
    body->AddComponent<Rigidbody>()->mass = mass;
    body->AddComponent<BallScripts>();
    templates.push_back(root);
    return root;
  }

  /// An animator controller: "Idle", and "CastAnimation" that the "isCast"
  /// pulse enters and that stays until the next pulse; the other pulses exist
  /// as parameters.
  static std::shared_ptr<const AnimatorController> CastController() {
    nlohmann::json j = {
        {"parameters",
         {{{"name", "isCast"}, {"type", "bool"}},
          {{"name", "isBruise"}, {"type", "bool"}},
          {{"name", "isJump"}, {"type", "bool"}}}},
        {"defaultState", "Idle"},
        {"states", {{{"name", "Idle"}}, {{"name", "CastAnimation"}}}},
        {"transitions",
         {{{"from", "Any State"}, {"to", "CastAnimation"}, {"canTransitionToSelf", true},
           {"conditions", {{{"parameter", "isCast"}, {"mode", "true"}}}}}}},
    };
    std::string error;
    auto c = AnimatorController::FromJson(j, "TestCharacter", error);
    EXPECT_TRUE(c) << error;
    return c;
  }

  /// A character object with a skin switcher whose one skin carries an animator.
  static GameObject* MakeCharacter(const std::string& name, CharacterEnum who) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);  // the switcher awakes once its skin list is filled
    GameObject* skin = GameObject::Create("Skin", g->transform());
    auto* anim = skin->AddComponent<Animator>();
    anim->SetController(CastController());
    auto* skins = g->AddComponent<CharacterObj>();
    skins->character = who;
    skins->childArray.emplace_back(anim);
    g->SetActive(true);
    return g;
  }

  /// A target as the layouts build it: a visible parent "name" at pos with a
  /// child carrying the Target.
  static Target* MakeTarget(const std::string& name, Vector3 pos, Transform* group) {
    GameObject* parent = GameObject::Create(name, group);
    parent->transform()->SetPosition(pos);
    GameObject* t = GameObject::Create(name + "Trigger", parent->transform());
    return t->AddComponent<Target>();
  }

  /// Press, release: queued now, in effect in the next frame, which is run.
  void Press(Vector2 at) {
    Input::QueuePointerPress(at);
    Frames(1);
  }
  void MoveTo(Vector2 at) {
    Input::QueuePointerMove(at);
    Frames(1);
  }
  void Release(Vector2 at) {
    Input::QueuePointerRelease(at);
    Frames(1);
  }

  int Count(const std::string& kind, const std::string& member, const std::string& value) const {
    int n = 0;
    for (auto& j : lines)
      if (j.value("kind", "") == kind && j.value(member, "") == value) ++n;
    return n;
  }
  int Logged(const std::string& text) const { return Count("log", "text", text); }
  int Hints(const std::string& text) const { return Count("hint", "text", text); }
  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (auto& j : lines)
      if (j.value("kind", "") == "log") out.push_back(j.value("text", ""));
    return out;
  }

  /// Velocity of a ball copy in its own axes (what the launch pushed it by).
  static Vector3 LocalVelocity(GameObject* copy) {
    Rigidbody* rb = copy->GetComponentInChildren<Rigidbody>(true);
    return Quaternion::Inverse(rb->transform()->rotation()) * rb->velocity;
  }

  std::vector<nlohmann::json> lines;
  std::vector<std::shared_ptr<GameObject>> templates;
};

}  // namespace Arena::Testing
