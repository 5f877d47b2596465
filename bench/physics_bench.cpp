// One 0.02 s physics step of a busy room: 40 bouncing balls among 32 static
// colliders (room shell, obstacles, 4 trigger zones). The same scene runs
// through our layer (components, sync, drag and gravity rules, poses and
// velocities written back, touch callbacks) and in raw Bullet (the step, then
// every body's pose read back, as a program drawing them does, and the
// touching pairs read as contact events need them), side by side;
// the ratio of the medians is printed at the end (goal: the layer costs at
// most 1.1x raw Bullet).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace Arena;

namespace {

constexpr int kBalls = 40;
constexpr float kBallRadius = 0.25f;
constexpr float kDt = 0.02f;
constexpr int kWarmupSteps = 20;
// Both builds replay the same window of steps from the same start, so they
// time the same scene. A long run drifts apart (the balls of our layer keep
// a little more of their energy, and a 500-step window ended with 1.6
// touching pairs per step there against 3.0 in raw Bullet): short windows
// keep the two equally busy, which the side-by-side run checks by counting
// the touching pairs of both with one rule.
constexpr int kWindowSteps = 100;

// The scene, described once for both builds.
struct StaticPiece {
  enum Kind { Box, Capsule, Sphere } kind;
  Vector3 pos;
  Vector3 size;  // box: edges; capsule: (radius, height, -); sphere: (radius, -, -)
  bool trigger;
};
struct BallStart {
  Vector3 pos, vel;
};

std::vector<StaticPiece> Pieces() {
  std::vector<StaticPiece> p;
  // Room shell: 12 x 8 x 12, walls 0.5 thick.
  p.push_back({StaticPiece::Box, {0, -0.25f, 0}, {12, 0.5f, 12}, false});
  p.push_back({StaticPiece::Box, {0, 8.25f, 0}, {12, 0.5f, 12}, false});
  p.push_back({StaticPiece::Box, {-6.25f, 4, 0}, {0.5f, 8, 12}, false});
  p.push_back({StaticPiece::Box, {6.25f, 4, 0}, {0.5f, 8, 12}, false});
  p.push_back({StaticPiece::Box, {0, 4, -6.25f}, {12, 8, 0.5f}, false});
  p.push_back({StaticPiece::Box, {0, 4, 6.25f}, {12, 8, 0.5f}, false});
  // 26 obstacles on a grid: boxes, capsules, spheres; four of them trigger zones.
  for (int i = 0; i < 26; ++i) {
    float x = -4.5f + 1.8f * static_cast<float>(i % 6);
    float z = -4.5f + 2.2f * static_cast<float>(i / 6);
    float y = 0.5f + 0.6f * static_cast<float>(i % 3);
    if (i < 4) p.push_back({StaticPiece::Box, {x, 2.5f, z}, {1.2f, 1.2f, 1.2f}, true});
    else if (i % 3 == 0) p.push_back({StaticPiece::Box, {x, y, z}, {0.8f, 0.6f, 0.8f}, false});
    else if (i % 3 == 1) p.push_back({StaticPiece::Capsule, {x, y, z}, {0.3f, 1.4f, 0}, false});
    else p.push_back({StaticPiece::Sphere, {x, y, z}, {0.45f, 0, 0}, false});
  }
  return p;
}

std::vector<BallStart> Balls() {
  Random::InitState(7);
  std::vector<BallStart> b;
  for (int i = 0; i < kBalls; ++i)
    b.push_back({{Random::Range(-5.0f, 5.0f), Random::Range(4.0f, 7.5f), Random::Range(-5.0f, 5.0f)},
                 {Random::Range(-8.0f, 8.0f), Random::Range(-4.0f, 4.0f), Random::Range(-8.0f, 8.0f)}});
  return b;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double gLayerUs = 0, gRawUs = 0, gFrameUs = 0, gSideLayerUs = 0, gSideRawUs = 0, gSideLayerPairs = 0, gSideRawPairs = 0;

// Touching manifolds of the last step: tells whether both builds ran an equally busy scene.
int TouchingManifolds(btDiscreteDynamicsWorld* w) {
  int n = 0;
  btDispatcher* d = w->getDispatcher();
  for (int i = 0; i < d->getNumManifolds(); ++i) n += d->getManifoldByIndexInternal(i)->getNumContacts() > 0;
  return n;
}

// ---------------------------------------------------------------- our layer

void BuildLayerScene() {
  Engine& e = Engine::Get();
  e.Reset();
  PhysicsWorld::Get();
  e.ActivateScene(std::make_shared<Scene>());
  Physics::gravity = {0, -9.81f, 0};
  for (const StaticPiece& p : Pieces()) {
    GameObject* g = GameObject::Create("Static");
    g->transform()->SetPosition(p.pos);
    Collider* c = nullptr;
    if (p.kind == StaticPiece::Box) {
      auto* b = g->AddComponent<BoxCollider>();
      b->size = p.size;
      c = b;
    } else if (p.kind == StaticPiece::Capsule) {
      auto* k = g->AddComponent<CapsuleCollider>();
      k->radius = p.size.x;
      k->height = p.size.y;
      c = k;
    } else {
      auto* s = g->AddComponent<SphereCollider>();
      s->radius = p.size.x;
      c = s;
    }
    c->isTrigger = p.trigger;
    c->material.bounciness = 1.0f;
  }
  for (const BallStart& s : Balls()) {
    GameObject* g = GameObject::Create("Ball");
    g->transform()->SetPosition(s.pos);
    auto* sc = g->AddComponent<SphereCollider>();
    sc->radius = kBallRadius;
    sc->material.bounciness = 1.0f;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->angularDrag = 0;
    rb->velocity = s.vel;
  }
}

void BM_StepThroughLayer(benchmark::State& state) {
  Debug::SetEcho(false);
  PhysicsWorld& w = PhysicsWorld::Get();
  std::vector<double> us;
  double manifolds = 0;
  int window = kWindowSteps;
  for (auto _ : state) {
    if (window == kWindowSteps) {
      window = 0;
      BuildLayerScene();
      for (int i = 0; i < kWarmupSteps; ++i) w.Step(kDt);
    }
    ++window;
    auto t0 = std::chrono::steady_clock::now();
    w.Step(kDt);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    manifolds += TouchingManifolds(w.bulletWorld());
  }
  int active = 0;
  btDiscreteDynamicsWorld* bw = w.bulletWorld();
  for (int i = 0; i < bw->getNumCollisionObjects(); ++i) {
    auto* rb = btRigidBody::upcast(bw->getCollisionObjectArray()[i]);
    active += rb && !rb->isStaticOrKinematicObject() && rb->isActive();
  }
  gLayerUs = Median(us);
  state.counters["p50_us"] = gLayerUs;
  state.counters["manifolds"] = manifolds / static_cast<double>(us.size());
  state.counters["active_balls"] = active;
  state.counters["touching_pairs"] = w.touchingPairCount();
  Engine::Get().Reset();
}
BENCHMARK(BM_StepThroughLayer)->MinTime(1.0);

// The same step inside a whole engine frame (FixedUpdate and Update walks of
// the 70 components included): what a match frame pays for physics.
void BM_FrameWithPhysics(benchmark::State& state) {
  Debug::SetEcho(false);
  Engine& e = Engine::Get();
  std::vector<double> us;
  int window = kWindowSteps;
  for (auto _ : state) {
    if (window == kWindowSteps) {
      window = 0;
      BuildLayerScene();
      for (int i = 0; i < kWarmupSteps; ++i) e.Frame(kDt);
    }
    ++window;
    auto t0 = std::chrono::steady_clock::now();
    e.Frame(kDt);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  gFrameUs = Median(us);
  state.counters["p50_us"] = gFrameUs;
  e.Reset();
}
BENCHMARK(BM_FrameWithPhysics)->MinTime(1.0);

// ---------------------------------------------------------------- raw Bullet

// What a plain Bullet program does: a world with default settings, stepped,
// and every body's pose read back after the step (to draw it).
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  struct Pose {
    btVector3 position;
    btQuaternion rotation;
  };
  std::vector<Pose> poses;

  RawScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const StaticPiece& p : Pieces()) {
      btCollisionShape* shape = nullptr;
      if (p.kind == StaticPiece::Box) {
        auto* box = new btBoxShape(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f);
        box->setMargin(std::min(0.04f, 0.1f * std::min({p.size.x, p.size.y, p.size.z})));
        shape = box;
      } else if (p.kind == StaticPiece::Capsule) {
        shape = new btCapsuleShape(p.size.x, p.size.y - 2 * p.size.x);
      } else {
        shape = new btSphereShape(p.size.x);
      }
      shapes.emplace_back(shape);
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(shape);
      obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.pos.x, p.pos.y, p.pos.z)));
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      obj->setCollisionFlags(flags);
      obj->setRestitution(1.0f);
      obj->setFriction(0.6f);
      // A solid that nothing moves sleeps (as Bullet's own static bodies
      // do): a ball asleep on it is left alone each step.
      if (!p.trigger) obj->setActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(obj));
    }
    auto* ball = new btSphereShape(kBallRadius);
    shapes.emplace_back(ball);
    for (const BallStart& s : Balls()) {
      btVector3 inertia;
      ball->calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, ball, inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(s.pos.x, s.pos.y, s.pos.z));
      info.m_restitution = 1.0f;
      info.m_friction = 0.6f;
      info.m_linearSleepingThreshold = 0.1f;
      info.m_angularSleepingThreshold = 0.1f;
      auto body = std::make_unique<btRigidBody>(info);
      body->setLinearVelocity(btVector3(s.vel.x, s.vel.y, s.vel.z));
      body->setCcdMotionThreshold(kBallRadius);
      body->setCcdSweptSphereRadius(kBallRadius * 0.9f);
      world.addRigidBody(body.get());
      bodies.push_back(body.get());
      objects.push_back(std::move(body));
    }
  }
  int touching = 0;  // pairs touching after the last step
  void Step() {
    world.stepSimulation(kDt, 0, kDt);
    // Reads the touching pairs as a game does (contact events), with the
    // same rule as our layer: a solid pair within 0.01, a trigger overlap.
    // Nothing pushes a trigger's points apart, so its manifold is cleared
    // once read and the next step finds the overlap afresh.
    touching = 0;
    btDispatcher* d = world.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
      btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      const bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
      const float limit = trigger ? 0.0f : 0.01f;
      bool touches = false;
      for (int j = 0; j < m->getNumContacts(); ++j) touches = touches || m->getContactPoint(j).getDistance() <= limit;
      touching += touches;
      if (trigger) m->clearManifold();
    }
    poses.resize(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
      const btTransform& t = bodies[i]->getWorldTransform();
      poses[i] = {t.getOrigin(), t.getRotation()};
    }
    benchmark::ClobberMemory();
  }
  ~RawScene() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_StepRawBullet(benchmark::State& state) {
  std::unique_ptr<RawScene> scene;
  std::vector<double> us;
  double manifolds = 0;
  int window = kWindowSteps;
  for (auto _ : state) {
    if (window == kWindowSteps) {
      window = 0;
      scene.reset();
      scene = std::make_unique<RawScene>();
      for (int i = 0; i < kWarmupSteps; ++i) scene->Step();
    }
    ++window;
    auto t0 = std::chrono::steady_clock::now();
    scene->Step();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    manifolds += TouchingManifolds(&scene->world);
  }
  int active = 0;
  for (auto& o : scene->objects) {
    auto* rb = btRigidBody::upcast(o.get());
    active += rb && rb->isActive();
  }
  gRawUs = Median(us);
  state.counters["p50_us"] = gRawUs;
  state.counters["manifolds"] = manifolds / static_cast<double>(us.size());
  state.counters["active_balls"] = active;
}
BENCHMARK(BM_StepRawBullet)->MinTime(1.0);

// The layer's own per-step check of every component against Bullet, with
// nothing changed and everything in cache: the floor of the layer's cost.
void BM_SyncOnlyHot(benchmark::State& state) {
  Debug::SetEcho(false);
  BuildLayerScene();
  PhysicsWorld& w = PhysicsWorld::Get();
  for (int i = 0; i < kWarmupSteps; ++i) w.Step(kDt);
  for (auto _ : state) w.Sync();
  Engine::Get().Reset();
}
BENCHMARK(BM_SyncOnlyHot);

// Both builds in one run, alternating windows, so a shared and busy machine
// slows both alike: the ratio of this benchmark is the one to read.
void BM_SideBySide(benchmark::State& state) {
  Debug::SetEcho(false);
  PhysicsWorld& w = PhysicsWorld::Get();
  std::unique_ptr<RawScene> raw;
  std::vector<double> layerUs, rawUs;
  double layerPairs = 0, rawPairs = 0;  // touching manifolds, summed over the timed steps
  int window = kWindowSteps;
  bool layerTurn = false;
  for (auto _ : state) {
    if (window == kWindowSteps) {
      window = 0;
      layerTurn = !layerTurn;
      if (layerTurn) {
        BuildLayerScene();
        for (int i = 0; i < kWarmupSteps; ++i) w.Step(kDt);
      } else {
        raw.reset();
        raw = std::make_unique<RawScene>();
        for (int i = 0; i < kWarmupSteps; ++i) raw->Step();
      }
    }
    ++window;
    auto t0 = std::chrono::steady_clock::now();
    if (layerTurn) w.Step(kDt);
    else raw->Step();
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    (layerTurn ? layerUs : rawUs).push_back(us);
    (layerTurn ? layerPairs : rawPairs) += layerTurn ? w.touchingPairCount() : raw->touching;
  }
  double l = Median(layerUs), r = Median(rawUs);
  state.counters["layer_p50_us"] = l;
  state.counters["raw_p50_us"] = r;
  state.counters["ratio"] = r > 0 ? l / r : 0;
  // The contact load of each side: a fair ratio needs the two equally busy.
  state.counters["layer_pairs"] = layerUs.empty() ? 0 : layerPairs / static_cast<double>(layerUs.size());
  state.counters["raw_pairs"] = rawUs.empty() ? 0 : rawPairs / static_cast<double>(rawUs.size());
  gSideLayerUs = l;
  gSideRawUs = r;
  gSideLayerPairs = state.counters["layer_pairs"];
  gSideRawPairs = state.counters["raw_pairs"];
  Engine::Get().Reset();
}
BENCHMARK(BM_SideBySide)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (gLayerUs > 0 && gRawUs > 0)
    std::printf("separate runs, median step: layer %.1f us, raw Bullet %.1f us, ratio %.3fx; "
                "whole frame with physics %.1f us\n",
                gLayerUs, gRawUs, gLayerUs / gRawUs, gFrameUs);
  if (gSideLayerUs > 0 && gSideRawUs > 0)
    std::printf("side by side, median step: layer %.1f us, raw Bullet %.1f us, ratio %.3fx (goal <= 1.1x); "
                "touching pairs per step: layer %.2f, raw Bullet %.2f\n",
                gSideLayerUs, gSideRawUs, gSideLayerUs / gSideRawUs, gSideLayerPairs, gSideRawPairs);
  benchmark::Shutdown();
  return 0;
}
