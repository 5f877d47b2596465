#pragma once
// Shared set-up for the ball and target tests: a fresh engine with physics, a
// ball built like the template (root, child with body, sphere tagged "Ball"
// and BallScripts), a sound registry that knows "Ball", and the trace lines
// of sounds and log lines the game wrote.

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"
#include "throwing/BallScripts.h"

namespace Arena::Testing {

class BallFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    PhysicsWorld::Get();
    Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
    AudioManager::singleton.ResetForTests();
    GameObject* audio = GameObject::Create("Audio");
    audio->SetActive(false);
    audio->AddComponent<AudioManager>()->sounds.push_back(Sound{"Ball", 0.75f, 1.0f, "Ball", false});
    audio->SetActive(true);
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    EngineFixture::TearDown();
    Physics::gravity = Physics::kDefaultGravity;
  }

  /// A ball as the template builds it: root "Ball" with child "Body". Returns the ball component.
  static BallScripts* MakeBall(Vector3 pos, float mass = 1.0f, Transform* parent = nullptr) {
    GameObject* root = GameObject::Create("Ball", parent);
    root->transform()->SetPosition(pos);
    GameObject* body = GameObject::Create("Body", root->transform());
    body->tag = "Ball";
    body->AddComponent<SphereCollider>()->radius = 0.25f;
    body->AddComponent<Rigidbody>()->mass = mass;
    return body->AddComponent<BallScripts>();
  }
  static BoxCollider* MakeBox(const std::string& name, Vector3 pos, Vector3 size, const std::string& tag = "Untagged",
                              bool trigger = false) {
    GameObject* g = GameObject::Create(name);
    g->tag = tag;
    g->transform()->SetPosition(pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  /// Runs frames of exactly one physics step each (0.02 s).
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(Time::fixedDeltaTime);
  }

  int Count(const std::string& kind, const std::string& member, const std::string& value) const {
    int n = 0;
    for (auto& j : lines)
      if (j.value("kind", "") == kind && j.value(member, "") == value) ++n;
    return n;
  }
  int BallSounds() const { return Count("sound", "name", "Ball"); }
  int Logged(const std::string& text) const { return Count("log", "text", text); }

  std::vector<nlohmann::json> lines;
};

}  // namespace Arena::Testing
