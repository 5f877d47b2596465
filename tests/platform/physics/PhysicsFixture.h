#pragma once
// Shared set-up for the physics tests: a fresh engine and scene, builders for
// the usual objects, and a behaviour that records every physics callback.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace Arena::test {

/// Every physics callback this behaviour's object receives, in order.
struct Recorder : Behaviour {
  struct Entry {
    std::string kind;   // "TriggerEnter", "CollisionStay", ...
    std::string other;  // the other object's name ("<destroyed>" when gone)
    long long step;
    Collision collision;
  };
  std::vector<Entry> entries;
  std::function<void(Collider*)> onTriggerEnter;
  std::function<void(const Collision&)> onCollisionEnter;

  static std::string NameOf(Collider* c) { return c && c->gameObject() ? c->gameObject()->name : "<destroyed>"; }
  void Add(const std::string& kind, Collider* c, const Collision* col = nullptr) {
    entries.push_back({kind, NameOf(c), PhysicsWorld::Get().stepCount(), col ? *col : Collision{}});
  }
  void OnTriggerEnter(Collider* c) override {
    Add("TriggerEnter", c);
    if (onTriggerEnter) onTriggerEnter(c);
  }
  void OnTriggerStay(Collider* c) override { Add("TriggerStay", c); }
  void OnTriggerExit(Collider* c) override { Add("TriggerExit", c); }
  void OnCollisionEnter(const Collision& c) override {
    Add("CollisionEnter", c.collider, &c);
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider, &c); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider, &c); }

  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind;
    return n;
  }
  /// Kinds in order with runs of the same kind collapsed: "TriggerEnter TriggerStay TriggerExit".
  std::string Shape() const {
    std::string out, last;
    for (auto& e : entries)
      if (e.kind != last) {
        out += (out.empty() ? "" : " ") + e.kind;
        last = e.kind;
      }
    return out;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PhysicsWorld::Get();  // the module takes part in frames from the start
    auto scene = std::make_shared<Scene>();
    scene->name = "PhysicsTest";
    Engine::Get().ActivateScene(scene);
  }
  void TearDown() override { Engine::Get().Reset(); }

  /// Runs n frames of exactly one fixed step each.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(Time::fixedDeltaTime);
  }

  static GameObject* Make(const std::string& name, Vector3 pos, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetPosition(pos);
    return g;
  }
  /// A dynamic ball: sphere collider and rigidbody on one object.
  static Rigidbody* Ball(const std::string& name, Vector3 pos, float radius = 0.5f, float mass = 1.0f) {
    GameObject* g = Make(name, pos);
    g->AddComponent<SphereCollider>()->radius = radius;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
  }
  /// A static box (no rigidbody).
  static BoxCollider* StaticBox(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
    GameObject* g = Make(name, pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  static BoxCollider* Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
};

}  // namespace Arena::test
