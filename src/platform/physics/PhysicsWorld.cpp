#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <typeinfo>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HullFacts.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSlots.h"

namespace Arena {

using namespace detail;

namespace {

// Collision groups: static colliders never test against each other.
constexpr int kGroupStatic = 1;
constexpr int kGroupBody = 2;
// Solid surfaces closer than this count as touching, so a resting contact
// does not flicker between exit and enter as the solver settles it.
constexpr float kContactOffset = 0.01f;
// A body slower than this (units/s and radians/s) for two seconds sleeps.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Fast-motion sweeps use a sphere a little smaller than the body's inner
// radius, so resting contacts do not stop them.
constexpr float kSweptRadiusShare = 0.9f;

// Touching surfaces use the average of their values, as the game's scenes
// were tuned with.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }

// World pose of a collider's shape: the object pose moved to the scaled centre.
btTransform ShapeTransform(const Pose& pose, Vector3 center) {
  return ToBt(pose.position + pose.rotation * Vector3::Scale(pose.scale, center), pose.rotation);
}

float Damping(float drag, float dt) { return std::max(0.0f, 1.0f - drag * dt); }

Vector3 Frozen(Vector3 v, RigidbodyConstraints c, int shift) {
  int bits = static_cast<int>(c) >> shift;
  if ((bits & 14) == 0) return v;  // the usual body: nothing frozen
  if (bits & 2) v.x = 0;
  if (bits & 4) v.y = 0;
  if (bits & 8) v.z = 0;
  return v;
}

btVector3 Factor(RigidbodyConstraints c, int shift) {
  int bits = static_cast<int>(c) >> shift;
  auto f = [bits](int bit) { return (bits & bit) ? btScalar(0) : btScalar(1); };
  return {f(2), f(4), f(8)};
}

// Both zeros count; the three tests are joined without branches.
bool IsZero(Vector3 v) { return (v.x == 0) & (v.y == 0) & (v.z == 0); }

// The components every physics object carries hear no callbacks; telling
// them apart by exact type is much cheaper than casting each one. The type
// records are compared by address: the game is one program, so each class
// has one record, and comparing records by name would compare strings for
// every other type. Were two records of one class ever apart, the component
// would only go the slow way (a cast, and an empty callback of its base).
bool IsPhysicsOrTransform(const Component& c) {
  const std::type_info* t = &typeid(c);
  return t == &typeid(Transform) || t == &typeid(Rigidbody) || t == &typeid(SphereCollider) ||
         t == &typeid(BoxCollider) || t == &typeid(CapsuleCollider) || t == &typeid(MeshCollider);
}

// A trigger only asks whether two shapes overlap. A ball lying inside a
// trigger box (a ring's zone) makes Bullet's convex test find how deep the
// shapes interpenetrate, its most costly answer (EPA), at every step, only
// for the answer "they overlap". For a sphere against a box the answer is
// plain geometry: Bullet's shapes are the sphere, and the box shrunk by its
// margin and rounded by it again, and its test reports a point at or below
// zero distance exactly when they overlap. Far enough from the surface that
// its iterative answer and this one cannot differ (kTriggerBand), the pair
// gets that answer directly; in the band, and for every other pair, Bullet
// tests as before. The manifold is the one Bullet made for the pair at its
// first test, so manifolds come and go as before; a trigger's manifold is
// read for its overlap alone (CollectPairs).
constexpr btScalar kTriggerBand = btScalar(1e-3);

enum class Overlap { Yes, No, Ask };

Overlap SphereInBox(const btCollisionObject* sphereObj, const btCollisionObject* boxObj) {
  const auto* sphere = static_cast<const btSphereShape*>(sphereObj->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxObj->getCollisionShape());
  const btVector3& core = box->getHalfExtentsWithoutMargin();
  if (!(core.x() > kTriggerBand && core.y() > kTriggerBand && core.z() > kTriggerBand)) return Overlap::Ask;
  const btVector3 p = boxObj->getWorldTransform().invXform(sphereObj->getWorldTransform().getOrigin());
  const btVector3 outside(std::max(std::fabs(p.x()) - core.x(), btScalar(0)), std::max(std::fabs(p.y()) - core.y(), btScalar(0)),
                          std::max(std::fabs(p.z()) - core.z(), btScalar(0)));
  const btScalar reach = sphere->getRadius() + box->getMargin();
  const btScalar dist = outside.length();
  if (dist == 0) {
    // The centre inside the shrunk box: overlapping, unless it is so close
    // to the shrunk box's surface that Bullet's first test may not tell.
    const btScalar depth = std::min({core.x() - std::fabs(p.x()), core.y() - std::fabs(p.y()), core.z() - std::fabs(p.z())});
    return depth > kTriggerBand ? Overlap::Yes : Overlap::Ask;
  }
  if (dist <= kTriggerBand) return Overlap::Ask;
  if (dist - reach < -kTriggerBand) return Overlap::Yes;
  if (dist - reach > kTriggerBand) return Overlap::No;
  return Overlap::Ask;
}

// A convex hull (the goal ball) against a box or a sphere pays Bullet's
// iterative distance search at every step its box overlaps the other's, for
// either of two answers that geometry can give outright (HullFacts.h):
// - a trigger pair: whether the shapes overlap, as above, outside the same
//   band about the overlap's edge;
// - a solid pair: whether the search would find the shapes farther apart
//   than the manifold keeps points for (its breaking threshold), with the
//   same band to spare. Then the search adds no point, and all that is left
//   of Bullet's test is refreshing the points the manifold already holds,
//   which is done here the same way; nearer, Bullet's test runs as always.
Overlap HullAgainst(const btCollisionObject* hullObj, const btCollisionObject* otherObj, bool solid,
                    const btPersistentManifold& m) {
  const auto* hull = static_cast<const btConvexHullShape*>(hullObj->getCollisionShape());
  const HullFacts* facts = HullFacts::On(hull);
  if (!facts) return Overlap::Ask;
  const btCollisionShape* other = otherObj->getCollisionShape();
  const bool box = other->getShapeType() == BOX_SHAPE_PROXYTYPE;
  // Bullet's search subtracts both margins from the distance of the cores;
  // a sphere's core is its centre and its margin its radius.
  const btScalar margins = hull->getMargin() + (box ? static_cast<const btBoxShape*>(other)->getMargin()
                                                    : static_cast<const btSphereShape*>(other)->getRadius());
  const btScalar below = solid ? -BT_LARGE_FLOAT : margins - kTriggerBand;
  const btScalar above = margins + kTriggerBand + (solid ? m.getContactBreakingThreshold() : btScalar(0));
  const GapSide side =
      box ? HullToBox(*hull, *facts, hullObj->getWorldTransform(), *static_cast<const btBoxShape*>(other),
                      otherObj->getWorldTransform(), below, above)
          : HullToPoint(*hull, *facts, hullObj->getWorldTransform(), otherObj->getWorldTransform().getOrigin(), below, above);
  return side == GapSide::Below ? Overlap::Yes : side == GapSide::Above ? Overlap::No : Overlap::Ask;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const int t0 = o0->getCollisionShape()->getShapeType(), t1 = o1->getCollisionShape()->getShapeType();
  const bool solid = o0->hasContactResponse() && o1->hasContactResponse();
  const bool sphereBox = !solid && ((t0 == SPHERE_SHAPE_PROXYTYPE && t1 == BOX_SHAPE_PROXYTYPE) ||
                                    (t0 == BOX_SHAPE_PROXYTYPE && t1 == SPHERE_SHAPE_PROXYTYPE));
  auto plain = [](int t) { return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE; };
  const bool hull0 = t0 == CONVEX_HULL_SHAPE_PROXYTYPE && plain(t1);
  const bool hull1 = t1 == CONVEX_HULL_SHAPE_PROXYTYPE && plain(t0);
  if (!(sphereBox || hull0 || hull1) || !pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
      !dispatcher.needsCollision(o0, o1)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  if (manifolds.size() != 1) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  btPersistentManifold* m = manifolds[0];
  const Overlap overlap = sphereBox ? (t0 == SPHERE_SHAPE_PROXYTYPE ? SphereInBox(o0, o1) : SphereInBox(o1, o0))
                          : hull0   ? HullAgainst(o0, o1, solid, *m)
                                    : HullAgainst(o1, o0, solid, *m);
  if (overlap == Overlap::Ask) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (solid) {
    // Surely apart beyond the breaking threshold (a solid pair is never told
    // Yes): Bullet's test would end with this refresh of the points it holds.
    if (m->getNumContacts() > 0) m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
    return;
  }
  m->clearManifold();
  if (overlap == Overlap::No) return;
  // One point inside both shapes; only its distance and (top-level) part
  // indices are read.
  const btCollisionObject* a = m->getBody0();
  const btCollisionObject* b = m->getBody1();
  const btVector3 onA = a->getWorldTransform().getOrigin(), onB = b->getWorldTransform().getOrigin();
  btManifoldPoint pt(a->getWorldTransform().invXform(onA), b->getWorldTransform().invXform(onB), btVector3(0, 1, 0),
                     -kTriggerBand);
  pt.m_positionWorldOnA = onA;
  pt.m_positionWorldOnB = onB;
  m->addManifoldPoint(pt);
}

}  // namespace

struct PhysicsWorld::Impl {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::vector<Collider*> colliders;  // enabled and active, in joining order
  std::vector<Rigidbody*> bodies;
  std::vector<BodySlot*> bodySlots;  // the slots of bodies, in the same order (walked every step)
  std::vector<ColliderSlot*> standalone;  // static colliders and triggers (built by Topology)
  bool topologyDirty = true;
  long long syncs = 0;  // SyncAll calls so far
  Vector3 appliedGravity = Physics::kDefaultGravity;
  long long steps = 0;

  struct RawPoint {
    Vector3 onA, onB, normalOnB;  // normal points from B toward A
    float distance = 0, impulse = 0;
  };
  struct Pair {
    int64_t idA = 0, idB = 0;  // idA < idB
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool ended = false;  // a collider left mid-step; its exit went out then
    int count = 0;
    std::array<RawPoint, 4> pts;
    Vector3 relVel;  // velocity of B minus velocity of A
  };
  std::vector<Pair> prev, cur;
  // Colliders that left the world while still in a pair: kept alive until
  // their exit has been delivered.
  std::vector<std::shared_ptr<Object>> keepAlive;
  enum Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    const Pair* pair;
  };
  std::vector<Event> events, stays, exits;  // reused each step
  // Pairs of a collider that left the world, their exits not yet delivered.
  struct Ended {
    Pair pair;
    std::shared_ptr<Object> holdA, holdB;
  };
  std::vector<Ended> ended;
  bool delivering = false;  // inside Deliver's callbacks
  bool flushing = false;

  void CreateWorld();
  void DropWorld();
  void SyncAll(float forcesDt);
  void Topology();
  // The per-step checks of every component: the quick ones are inlined in
  // the walk of SyncAll, the full ones run when a quick one cannot tell.
  [[gnu::always_inline]] inline bool QuickStatic(ColliderSlot& s, const Collider* c, uint64_t hierarchy) const;
  void SyncStandalone(Collider* c);
  void WakeSleepersIn(const btVector3& lo, const btVector3& hi);
  void RebuildBody(BodySlot& b);
  [[gnu::always_inline]] inline bool QuickBody(BodySlot& b, uint64_t hierarchy);
  bool CheckBody(BodySlot& b);
  [[gnu::always_inline]] inline void ApplyForces(BodySlot& b, float dt, bool gravityChanged);
  void ReadBack(float dt);
  void CollectPairs();
  void Deliver();
  void DeliverSide(Kind kind, const Pair& p, bool selfIsA);
  void RemoveStandalone(ColliderSlot& s);
  void RemoveBodyObject(BodySlot& b);
  void HoldIfPaired(Collider* c);
  void EndPairs(Collider* c, bool dying);
  void FlushEnded();
};

// ---------------------------------------------------------------------------
// World lifetime

void PhysicsWorld::Impl::CreateWorld() {
  // Bullet's default pools hold 4096 contact manifolds and algorithms, some
  // megabytes cleared at every scene's new world; a match has a few dozen
  // contacts at once. Past the pool Bullet takes memory from the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  // Gravity, drag and forces are applied by the layer (ApplyForces).
  world->setGravity(btVector3(0, 0, 0));
  // Static colliders are re-boxed only when they move.
  world->setForceUpdateAllAabbs(false);
  dispatcher->setNearCallback(&NearCallback);
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  topologyDirty = true;
}

void PhysicsWorld::Impl::DropWorld() {
  // Forget every Bullet object; the components stay registered and rejoin a
  // fresh world at the next sync.
  for (Collider* c : colliders) {
    ColliderSlot& s = *c->slot_;
    RemoveStandalone(s);
    s.shape.reset();
    s.keep.reset();
    s.body = nullptr;
    s.childIndex = -1;
    s.watch.Clear();
  }
  for (Rigidbody* rb : bodies) {
    BodySlot& b = *rb->slot_;
    RemoveBodyObject(b);
    b.solids.clear();
    b.dirty = true;
    b.watch.Clear();
  }
  prev.clear();
  cur.clear();
  events.clear();
  ended.clear();
  keepAlive.clear();
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
  CreateWorld();
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderSlot& s) {
  if (!s.object) return;
  if (world) world->removeCollisionObject(s.object.get());
  s.object.reset();
}

void PhysicsWorld::Impl::RemoveBodyObject(BodySlot& b) {
  if (b.body) {
    if (world) world->removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound.reset();
}

// ---------------------------------------------------------------------------
// Sync: components -> Bullet

void PhysicsWorld::Impl::Topology() {
  // Which body each collider moves with, and which solids each body carries.
  std::vector<std::vector<Collider*>> next(bodies.size());
  standalone.clear();
  for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot_->index = static_cast<int>(i);
  for (Collider* c : colliders) {
    ColliderSlot& s = *c->slot_;
    Rigidbody* rb = nullptr;
    for (GameObject* g = c->gameObject(); g && !rb; g = g->parentObject()) {
      Rigidbody* r = g->GetComponent<Rigidbody>();
      if (r && r->slot_) rb = r;
    }
    bool alone = !rb || c->isTrigger;
    if (s.body != rb || static_cast<bool>(s.object) != alone || s.trigger != c->isTrigger) {
      RemoveStandalone(s);
      s.shape.reset();
      s.keep.reset();
      s.watch.Clear();
      s.childIndex = -1;
      s.body = rb;
      s.trigger = c->isTrigger;
    }
    if (rb && !c->isTrigger) next[static_cast<size_t>(rb->slot_->index)].push_back(c);
    else standalone.push_back(&s);
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i]->slot_;
    if (b.solids != next[i]) {
      b.solids = std::move(next[i]);
      b.dirty = true;
    }
  }
  topologyDirty = false;
}

bool PhysicsWorld::Impl::QuickStatic(ColliderSlot& s, const Collider* c, uint64_t hierarchy) const {
  // The usual static collider, built on a root object: only its own values
  // can have changed. (Its watch holds one link, itself, while it stays a
  // root.) When none did, SyncStandalone would find nothing to do. Whether
  // it is still a root is asked of its object only after the hierarchy changed.
  const Transform* t = s.t;
  if (!(int{s.object != nullptr} & int{s.body == nullptr} & int{s.watch.size() == 1})) return false;
  if (s.rootSeen != hierarchy) {
    if (ParentOf(t)) return false;
    s.rootSeen = hierarchy;
  }
  return s.watch.SameRoot(t) && s.material == c->material && s.key == c->Key();
}

void PhysicsWorld::Impl::WakeSleepersIn(const btVector3& lo, const btVector3& hi) {
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  const btVector3 a = lo - margin, b = hi + margin;
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (o->isStaticOrKinematicObject() || o->isActive()) continue;
    btVector3 omin, omax;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), omin, omax);
    if (TestAabbAgainstAabb2(a, b, omin, omax)) o->activate(true);
  }
}

void PhysicsWorld::Impl::SyncStandalone(Collider* c) {
  ColliderSlot& s = *c->slot_;
  Transform* t = s.t;
  const bool follower = s.body != nullptr;  // a trigger that moves with a body
  const bool created = !s.object;
  PoseWatch::Change change = created ? PoseWatch::Change::Moved : s.watch.Compare(t, nullptr);
  Collider::ShapeKey key = c->Key();
  // The usual static collider: built, where it was, with the same shape and
  // surface. (Its shape was made for its scale and kind when it was built,
  // and only a move or the topology changes those.)
  if (change == PoseWatch::Change::None && s.key == key && s.material == c->material) return;
  // Put under another parent: it may now move with a body.
  if (change == PoseWatch::Change::Relinked) topologyDirty = true;
  bool moved = change != PoseWatch::Change::None;
  if (moved) s.pose = s.watch.Capture(t, nullptr);
  bool reshape = !s.shape || !(s.key == key) || !BitEqual(s.scale, s.pose.scale) || s.forBody != follower;
  if (reshape) {
    // A new shape needs new collision algorithms: leave and rejoin the broadphase.
    RemoveStandalone(s);
    s.keep.reset();
    s.shape.reset(c->CreateShape(s.pose.scale, follower, s.keep));
    s.key = key;
    s.scale = s.pose.scale;
    s.forBody = follower;
  }
  if (!s.object) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    int flags = follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    if (follower) obj->setActivationState(DISABLE_DEACTIVATION);
    // A solid that nothing moves sleeps, as Bullet does with its own static
    // bodies: a ball asleep on it is then left alone each step (its contact
    // stays as it was), and its box is not made again. A trigger stays awake:
    // its overlaps are found afresh every step.
    else if (!c->isTrigger) obj->setActivationState(ISLAND_SLEEPING);
    s.owner = Owner{c, nullptr};
    obj->setUserPointer(&s.owner);
    obj->setWorldTransform(ShapeTransform(s.pose, c->ShapeCenter()));
    obj->setFriction(c->material.friction);
    obj->setRestitution(c->material.bounciness);
    s.material = c->material;
    s.object = std::move(obj);
    if (follower) world->addCollisionObject(s.object.get(), kGroupBody, kGroupStatic | kGroupBody);
    else world->addCollisionObject(s.object.get(), kGroupStatic, kGroupBody);
    // Joining, Bullet boxes the shape without the contact margin that every
    // later re-boxing adds; a sleeping solid is not re-boxed, so add it now.
    world->updateSingleAabb(s.object.get());
    return;
  }
  if (moved) {
    btVector3 oldMin, oldMax;
    s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), oldMin, oldMax);
    s.object->setWorldTransform(ShapeTransform(s.pose, c->ShapeCenter()));
    world->updateSingleAabb(s.object.get());
    // Bullet leaves sleeping bodies asleep when a static collider moves: a
    // ball at rest would float where its floor was, or let a sliding wall
    // pass through it. Wake those near where it was and where it is.
    if (!follower && !c->isTrigger) {
      btVector3 newMin, newMax;
      s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), newMin, newMax);
      oldMin.setMin(newMin);
      oldMax.setMax(newMax);
      WakeSleepersIn(oldMin, oldMax);
    }
  }
  if (!(s.material == c->material)) {
    s.object->setFriction(c->material.friction);
    s.object->setRestitution(c->material.bounciness);
    s.material = c->material;
  }
}

void PhysicsWorld::Impl::RebuildBody(BodySlot& b) {
  RemoveBodyObject(b);
  Rigidbody* rb = b.rb;
  Transform* t = b.t;
  b.pose = b.watch.Capture(t, nullptr);
  b.mass = rb->mass;
  b.kinematic = rb->isKinematic;
  b.constraints = rb->constraints;
  b.dirty = false;
  if (b.solids.empty()) return;  // no shape: moved by the layer alone (ApplyForces)

  float inner = std::numeric_limits<float>::infinity();
  for (Collider* c : b.solids) {
    ColliderSlot& s = *c->slot_;
    s.pose = s.watch.Capture(s.t, t);
    Vector3 scale = Vector3::Scale(b.pose.scale, s.pose.scale);
    Collider::ShapeKey key = c->Key();
    if (!s.shape || !(s.key == key) || !BitEqual(s.scale, scale) || !s.forBody) {
      s.keep.reset();
      s.shape.reset(c->CreateShape(scale, true, s.keep));
      s.key = key;
      s.scale = scale;
      s.forBody = true;
    }
    inner = std::min(inner, c->InnerRadius(scale));
  }
  Collider* first = b.solids[0];
  btCollisionShape* shape = nullptr;
  if (b.solids.size() == 1 && first->slot_->t == t && IsZero(first->ShapeCenter())) {
    shape = first->slot_->shape.get();
    first->slot_->childIndex = 0;
  } else {
    b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
    for (size_t i = 0; i < b.solids.size(); ++i) {
      Collider* c = b.solids[i];
      ColliderSlot& s = *c->slot_;
      Vector3 origin = Vector3::Scale(b.pose.scale, s.pose.position) +
                       s.pose.rotation * Vector3::Scale(s.scale, c->ShapeCenter());
      b.compound->addChildShape(ToBt(origin, s.pose.rotation), s.shape.get());
      s.childIndex = static_cast<int>(i);
    }
    shape = b.compound.get();
  }

  if (!(rb->mass > 0.0f)) {
    Debug::LogWarning("Rigidbody on '" + rb->gameObject()->name + "': mass must be > 0; using 1");
    rb->mass = 1.0f;
    b.mass = 1.0f;
  }
  btScalar mass = b.kinematic ? 0.0 : b.mass;
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = ToBt(b.pose.position, b.pose.rotation);
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_friction = first->material.friction;
  info.m_restitution = first->material.bounciness;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  b.material = first->material;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody* body = b.body.get();
  b.owner = Owner{nullptr, &b};
  body->setUserPointer(&b.owner);
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (b.kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setLinearFactor(Factor(b.constraints, 0));
    body->setAngularFactor(Factor(b.constraints, 3));
    body->setLinearVelocity(Bt(rb->velocity));
    body->setAngularVelocity(Bt(rb->angularVelocity));
  }
  // Fast small bodies sweep their motion so thin walls stop them.
  if (std::isfinite(inner) && inner > 0) {
    body->setCcdMotionThreshold(inner);
    body->setCcdSweptSphereRadius(inner * kSweptRadiusShare);
  }
  world->addRigidBody(body, kGroupBody, kGroupStatic | kGroupBody);
  body->setGravity(btVector3(0, 0, 0));
  b.readVelocity = rb->velocity;
  b.readAngular = rb->angularVelocity;
}

bool PhysicsWorld::Impl::QuickBody(BodySlot& b, uint64_t hierarchy) {
  // The usual body (see BodySlot::solo): only these values can have changed
  // since the last check; when none did, the full check would find nothing
  // to do. Whether it is still a root is asked of its object only after the
  // hierarchy changed.
  Collider* c = b.solo;
  if (!c || b.dirty) return false;
  Rigidbody* rb = b.rb;
  Transform* t = b.t;
  if (b.rootSeen != hierarchy) {
    if (ParentOf(t)) return false;
    b.rootSeen = hierarchy;
  }
  // Each term is cheap and mostly true: joined without branches.
  const bool same = (int{!c->isTrigger} & int{rb->isKinematic == b.kinematic} & int{rb->constraints == b.constraints} &
                     int{rb->mass == b.mass} & int{c->material == b.material} & int{b.watch.SameRoot(t)}) != 0;
  if (!same || !(b.soloKey == c->Key())) return false;
  b.root = true;
  b.checkedSync = syncs;
  return true;
}

bool PhysicsWorld::Impl::CheckBody(BodySlot& b) {
  Rigidbody* rb = b.rb;
  Transform* t = b.t;
  b.solo = nullptr;  // until this check has found the body usual again
  const bool wasDirty = b.dirty;
  if (!wasDirty && (rb->isKinematic != b.kinematic || !(rb->constraints == b.constraints))) b.dirty = true;
  // One walk over the solids. A solid turned trigger leaves the body: the
  // topology is redone first, and since that changes the body's solids the
  // body is rebuilt whatever this walk found before it.
  for (Collider* c : b.solids) {
    if (c->isTrigger) {
      topologyDirty = true;
      return false;
    }
    if (wasDirty) continue;
    // A child collider moved or changed relative to the body.
    ColliderSlot& s = *c->slot_;
    if (!(s.key == c->Key())) b.dirty = true;
    if (s.t == t) continue;
    PoseWatch::Change change = s.watch.Compare(s.t, t);
    if (change == PoseWatch::Change::Relinked) {
      // Put under another parent: it may belong to another body now.
      topologyDirty = true;
      b.dirty = true;
      return false;
    }
    if (change == PoseWatch::Change::Moved) b.dirty = true;
  }
  // Its material changed.
  if (!wasDirty && !b.solids.empty() && !(b.solids[0]->material == b.material) && b.body) {
    b.body->setFriction(b.solids[0]->material.friction);
    b.body->setRestitution(b.solids[0]->material.bounciness);
    b.material = b.solids[0]->material;
  }
  PoseWatch::Change moved = b.dirty ? PoseWatch::Change::None : b.watch.Compare(t, nullptr);
  if (moved == PoseWatch::Change::Relinked) topologyDirty = true;  // its colliders may now belong elsewhere
  if (moved != PoseWatch::Change::None) {
    Pose pose = b.watch.Capture(t, nullptr);
    if (!BitEqual(pose.scale, b.pose.scale)) {
      b.dirty = true;
    } else {
      // Moved by hand (or a kinematic body following its Transform).
      b.pose = pose;
      if (b.body) {
        btTransform tr = ToBt(pose.position, pose.rotation);
        b.body->setWorldTransform(tr);
        if (!b.kinematic) {
          b.body->setInterpolationWorldTransform(tr);
          b.body->activate(true);
        }
        world->updateSingleAabb(b.body.get());
      }
    }
  }
  if (b.dirty) RebuildBody(b);
  if (b.body && !b.kinematic && b.mass != rb->mass && rb->mass > 0) {
    btVector3 inertia(0, 0, 0);
    b.body->getCollisionShape()->calculateLocalInertia(rb->mass, inertia);
    b.body->setMassProps(rb->mass, inertia);
    b.body->updateInertiaTensor();
    b.mass = rb->mass;
  }
  // The watch now holds the body's current chain of parents.
  b.root = b.watch.size() == 1;
  b.checkedSync = syncs;
  if (b.root && b.body && !b.dirty && b.solids.size() == 1 && b.solids[0]->slot_->t == t) {
    b.solo = b.solids[0];
    b.soloKey = b.solo->slot_->key;
    b.rootSeen = GameObject::hierarchyVersion();
  }
  return true;
}

void PhysicsWorld::Impl::SyncAll(float forcesDt) {
  ++syncs;
  const bool gravityChanged = !(Physics::gravity == appliedGravity);
  // Each component is visited once per step; a collider turned into or out
  // of a trigger changes the topology, which is then redone and the walks
  // repeated. Bodies that already took this step's forces before the walk
  // stopped do not take them twice (the list keeps its order meanwhile).
  size_t forced = 0;
  const uint64_t hierarchy = GameObject::hierarchyVersion();
  for (int round = 0; round < 2; ++round) {
    if (topologyDirty) Topology();
    for (ColliderSlot* sp : standalone) {
      ColliderSlot& s = *sp;
      Collider* c = s.collider;
      if (s.trigger != c->isTrigger) topologyDirty = true;
      else if (!QuickStatic(s, c, hierarchy)) SyncStandalone(c);
    }
    if (topologyDirty) continue;
    for (size_t i = 0; i < bodySlots.size(); ++i) {
      BodySlot& b = *bodySlots[i];
      if (!QuickBody(b, hierarchy) && !CheckBody(b)) break;  // a solid turned trigger: topology first
      if (forcesDt > 0 && i >= forced) {
        ApplyForces(b, forcesDt, gravityChanged);
        forced = i + 1;
      }
    }
    if (!topologyDirty) return;
  }
}

// ---------------------------------------------------------------------------
// Forces, gravity and drag, then after the step poses and velocities back

void PhysicsWorld::Impl::ApplyForces(BodySlot& b, float dt, bool gravityChanged) {
  Rigidbody* rb = b.rb;
  b.asleep = false;
  if (rb->isKinematic) {
    rb->pendingDv_ = rb->pendingDw_ = rb->pendingTorque_ = Vector3::zero();
    return;
  }
  btRigidBody* body = b.body.get();
  // Every AddForce / AddTorque also raises wake_: without it nothing is pending.
  const bool pending = rb->wake_;
  rb->wake_ = false;
  // Each term is cheap and mostly false: joined without branches.
  const bool poked = (int{pending} | int{!BitEqual(rb->velocity, b.readVelocity)} |
                      int{!BitEqual(rb->angularVelocity, b.readAngular)} |
                      (int{gravityChanged} & int{rb->useGravity})) != 0;
  Vector3 v = rb->velocity, w = rb->angularVelocity;
  if (pending) {
    v += rb->pendingDv_;
    w += rb->pendingDw_;
    if (body && !IsZero(rb->pendingTorque_)) w += Ar(body->getInvInertiaTensorWorld() * Bt(rb->pendingTorque_));
    rb->pendingDv_ = rb->pendingDw_ = rb->pendingTorque_ = Vector3::zero();
  }
  if (body) {
    if (poked) body->activate(true);
    // A sleeping body gathers nothing (Bullet zeroed its velocity).
    if (!body->isActive()) {
      b.stepVelocity = Vector3::zero();
      b.asleep = true;
      return;
    }
  }
  if (rb->useGravity) v += Physics::gravity * dt;
  // No drag leaves the value as it is (a product with one is exact).
  if (rb->drag != 0.0f) v = v * Damping(rb->drag, dt);
  v = Frozen(v, rb->constraints, 0);
  if (rb->angularDrag != 0.0f) w = w * Damping(rb->angularDrag, dt);
  w = Frozen(w, rb->constraints, 3);
  rb->velocity = v;
  rb->angularVelocity = w;
  b.stepVelocity = v;
  if (body) {
    body->setLinearVelocity(Bt(v));
    body->setAngularVelocity(Bt(w));
  }
}

void PhysicsWorld::Impl::ReadBack(float dt) {
  for (BodySlot* slot : bodySlots) {
    BodySlot& b = *slot;
    Rigidbody* rb = b.rb;
    Transform* t = b.t;
    btRigidBody* body = b.body.get();
    if (b.kinematic) {
      if (body) {
        rb->velocity = Ar(body->getLinearVelocity());
        rb->angularVelocity = Ar(body->getAngularVelocity());
      }
      b.readVelocity = rb->velocity;
      b.readAngular = rb->angularVelocity;
      continue;
    }
    // Asleep through the whole step, already read at rest: Bullet moved
    // nothing and its velocities are the zeros the component holds.
    const bool still = b.asleep && body && !body->isActive() && IsZero(b.readVelocity) && IsZero(b.readAngular);
    b.asleep = false;
    if (still) continue;
    Vector3 p;
    Quaternion q;
    if (body) {
      const btTransform& tr = body->getWorldTransform();
      p = Ar(tr.getOrigin());
      q = Ar(tr.getRotation());
      // Kept in locals: a vector read back right after it was stored piece by
      // piece waits for the stores to land.
      const Vector3 v = Ar(body->getLinearVelocity()), w = Ar(body->getAngularVelocity());
      rb->velocity = v;
      rb->angularVelocity = w;
      b.readVelocity = v;
      b.readAngular = w;
    } else {
      // A body without solid colliders: nothing touches it; move it here.
      p = b.pose.position + rb->velocity * dt;
      float angle = rb->angularVelocity.magnitude() * dt;
      q = angle > 0 ? (Quaternion::AngleAxis(angle * Mathf::Rad2Deg, rb->angularVelocity) * b.pose.rotation).normalized()
                    : b.pose.rotation;
      b.readVelocity = rb->velocity;
      b.readAngular = rb->angularVelocity;
    }
    if (BitEqual(p, b.pose.position) && BitEqual(q, b.pose.rotation)) continue;
    b.pose.position = p;
    b.pose.rotation = q;
    // Nothing between this step's sync and here moves objects between parents.
    const bool root = b.checkedSync == syncs ? b.root : !ParentOf(t);
    if (root) {  // world values are local values
      t->SetLocalPosition(p);
      t->SetLocalRotation(q);
      b.watch.UpdateSelf(t);
      continue;
    }
    // Local values from the parent's pose as of the last capture.
    const Pose& parent = b.watch.parentPose();
    Quaternion inv = Quaternion::Inverse(parent.rotation);
    Vector3 lp = inv * (p - parent.position);
    auto div = [](float a, float s) { return s != 0 ? a / s : a; };
    t->SetLocalPosition({div(lp.x, parent.scale.x), div(lp.y, parent.scale.y), div(lp.z, parent.scale.z)});
    t->SetLocalRotation((inv * q).normalized());
    b.watch.UpdateSelf(t);
  }
}

// ---------------------------------------------------------------------------
// Touches

void PhysicsWorld::Impl::CollectPairs() {
  cur.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    auto* wa = static_cast<const Owner*>(oa->getUserPointer());
    auto* wb = static_cast<const Owner*>(ob->getUserPointer());
    if (!wa || !wb) continue;
    const bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
    // Two bodies that nothing moves (static, kinematic) do not collide; they may overlap a trigger.
    if (!trigger && oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) continue;
    const float limit = trigger ? 0.0f : kContactOffset;
    Pair p;
    // Nothing pushes a trigger's points apart, so Bullet would keep refreshing
    // the first point of an overlap (ever deeper along its old normal) until
    // the boxes part. Read them, then start over: the next step finds the
    // overlap afresh.
    struct ClearAfter {
      btPersistentManifold* m;
      bool on;
      ~ClearAfter() {
        if (on) m->clearManifold();
      }
    } clear{m, trigger};
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > limit) continue;
      if (p.count == 0) {
        p.a = wa->At(pt.m_index0);
        p.b = wb->At(pt.m_index1);
      }
      p.pts[static_cast<size_t>(p.count++)] = {Ar(pt.getPositionWorldOnA()), Ar(pt.getPositionWorldOnB()),
                                               Ar(pt.m_normalWorldOnB), static_cast<float>(pt.getDistance()),
                                               static_cast<float>(pt.getAppliedImpulse())};
    }
    if (p.count == 0 || !p.a || !p.b || p.a == p.b) continue;
    // A trigger that moves with a body never meets that body's own colliders.
    if (trigger && p.a->slot_->body && p.a->slot_->body == p.b->slot_->body) continue;
    p.trigger = trigger;
    Vector3 va = wa->body ? wa->body->stepVelocity : Vector3::zero();
    Vector3 vb = wb->body ? wb->body->stepVelocity : Vector3::zero();
    p.relVel = vb - va;
    p.idA = p.a->GetInstanceID();
    p.idB = p.b->GetInstanceID();
    if (p.idA > p.idB) {
      std::swap(p.a, p.b);
      std::swap(p.idA, p.idB);
      p.relVel = -p.relVel;
      for (int j = 0; j < p.count; ++j) {
        RawPoint& r = p.pts[static_cast<size_t>(j)];
        std::swap(r.onA, r.onB);
        r.normalOnB = -r.normalOnB;
      }
    }
    cur.push_back(p);
  }
  std::sort(cur.begin(), cur.end(),
            [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; });
  // One pair of colliders may touch through several manifolds: merge them.
  size_t w = 0;
  for (size_t r = 0; r < cur.size(); ++r) {
    if (w > 0 && cur[w - 1].idA == cur[r].idA && cur[w - 1].idB == cur[r].idB) {
      Pair& into = cur[w - 1];
      for (int j = 0; j < cur[r].count && into.count < 4; ++j) into.pts[static_cast<size_t>(into.count++)] = cur[r].pts[static_cast<size_t>(j)];
      into.trigger = into.trigger || cur[r].trigger;
    } else {
      if (w != r) cur[w] = cur[r];
      ++w;
    }
  }
  cur.resize(w);
}

void PhysicsWorld::Impl::Deliver() {
  // Pair changes of this step: merge the sorted lists of the last and this step.
  events.clear();
  stays.clear();
  exits.clear();
  size_t i = 0, j = 0;
  auto less = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && less(prev[i], cur[j]))) {
      exits.push_back({Exit, &prev[i++]});
    } else if (i == prev.size() || less(cur[j], prev[i])) {
      events.push_back({Enter, &cur[j++]});
    } else {
      if (prev[i].trigger == cur[j].trigger) {
        stays.push_back({Stay, &cur[j]});
      } else {
        // Turned from solid to trigger or back: the old touch ends, a new one begins.
        exits.push_back({Exit, &prev[i]});
        events.push_back({Enter, &cur[j]});
      }
      ++i;
      ++j;
    }
  }
  // Enters, then stays, then exits.
  events.insert(events.end(), stays.begin(), stays.end());
  events.insert(events.end(), exits.begin(), exits.end());
  // Colliders that left before this step stay alive until their exits are out;
  // those that leave during the callbacks are held for the next step.
  std::vector<std::shared_ptr<Object>> hold;
  hold.swap(keepAlive);
  delivering = true;
  for (const Event& e : events) {
    // A pair whose collider left during an earlier callback has had its exit.
    if (e.pair->ended) continue;
    DeliverSide(e.kind, *e.pair, true);
    DeliverSide(e.kind, *e.pair, false);
    // A collider that left during these callbacks: its pairs end now.
    if (!ended.empty()) FlushEnded();
  }
  delivering = false;
  events.clear();
  cur.erase(std::remove_if(cur.begin(), cur.end(), [](const Pair& p) { return p.ended; }), cur.end());
  prev.swap(cur);
}

void PhysicsWorld::Impl::EndPairs(Collider* c, bool dying) {
  // Outside a step's callbacks the pairs of the last step are the live ones;
  // inside, this step's, and the last step's that end in it (their exit
  // events are still queued): each pair once.
  auto take = [&](std::vector<Pair>& v) {
    for (Pair& p : v) {
      if (p.ended || (p.a != c && p.b != c)) continue;
      p.ended = true;
      bool seen = std::any_of(ended.begin(), ended.end(),
                              [&](const Ended& e) { return e.pair.idA == p.idA && e.pair.idB == p.idB; });
      if (seen) continue;
      Ended e;
      e.pair = p;
      if (dying) {
        // Its memory goes when the destructor returns: the partner hears the
        // exit now, even inside other callbacks.
        DeliverSide(Exit, p, p.a != c);
        continue;
      }
      // Held: an exit callback may destroy either side.
      e.holdA = p.a->weak_from_this().lock();
      e.holdB = p.b->weak_from_this().lock();
      ended.push_back(std::move(e));
    }
  };
  if (delivering) take(cur);
  take(prev);
  if (!delivering) {
    prev.erase(std::remove_if(prev.begin(), prev.end(), [](const Pair& p) { return p.ended; }), prev.end());
    FlushEnded();
  }
}

void PhysicsWorld::Impl::FlushEnded() {
  // Exit callbacks may end more pairs (disable, deactivate): walk by index
  // until none is left; a nested call only adds to the list.
  if (flushing) return;
  flushing = true;
  for (size_t i = 0; i < ended.size(); ++i) {
    Ended e = ended[i];  // a copy: callbacks may add to the list
    DeliverSide(Exit, e.pair, true);
    DeliverSide(Exit, e.pair, false);
  }
  ended.clear();
  flushing = false;
}

void PhysicsWorld::Impl::DeliverSide(Kind kind, const Pair& p, bool selfIsA) {
  Collider* self = selfIsA ? p.a : p.b;
  Collider* other = selfIsA ? p.b : p.a;
  GameObject* go = self->gameObject();
  if (!go) return;  // destroyed
  // A collider disabled during this step's callbacks hears no more enters or stays.
  if (kind != Exit && !self->slot_) return;
  Rigidbody* body = self->slot_ ? self->slot_->body : self->attachedRigidbody();
  GameObject* bodyGo = body ? body->gameObject() : nullptr;
  if (bodyGo == go) bodyGo = nullptr;

  Collision col;
  bool built = false;
  auto build = [&] {
    built = true;
    col.gameObject = other->gameObject();
    col.collider = other;
    col.transform = col.gameObject ? other->transform() : nullptr;
    col.rigidbody = col.gameObject ? (other->slot_ ? other->slot_->body : other->attachedRigidbody()) : nullptr;
    col.relativeVelocity = selfIsA ? p.relVel : -p.relVel;
    if (kind == Exit) return;
    col.contacts.reserve(static_cast<size_t>(p.count));
    Vector3 impulse;
    for (int k = 0; k < p.count; ++k) {
      const RawPoint& r = p.pts[static_cast<size_t>(k)];
      Vector3 normal = selfIsA ? r.normalOnB : -r.normalOnB;
      col.contacts.push_back({selfIsA ? r.onB : r.onA, normal, r.distance, self, other});
      impulse += normal * r.impulse;
    }
    col.impulse = impulse;
  };
  auto visit = [&](GameObject* g) {
    const auto& comps = g->components();
    // By index: a callback may add components to this object.
    for (size_t k = 0; k < comps.size(); ++k) {
      Component* cp = comps[k].get();
      if (IsPhysicsOrTransform(*cp)) continue;
      auto* b = dynamic_cast<Behaviour*>(cp);
      if (!b) continue;
      if (!b->isActiveAndEnabled()) continue;
      if (p.trigger) {
        if (kind == Enter) b->OnTriggerEnter(other);
        else if (kind == Stay) b->OnTriggerStay(other);
        else b->OnTriggerExit(other);
      } else {
        if (!built) build();
        if (kind == Enter) b->OnCollisionEnter(col);
        else if (kind == Stay) b->OnCollisionStay(col);
        else b->OnCollisionExit(col);
      }
    }
  };
  visit(go);
  if (bodyGo) visit(bodyGo);
}

void PhysicsWorld::Impl::HoldIfPaired(Collider* c) {
  auto in = [c](const std::vector<Pair>& v) {
    return std::any_of(v.begin(), v.end(), [c](const Pair& p) { return p.a == c || p.b == c; });
  };
  if (in(prev) || in(cur)) keepAlive.push_back(c->shared_from_this());
}

// ---------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: components may leave the world during static destruction.
  static PhysicsWorld* w = [] {
    auto* p = new PhysicsWorld();
    Engine::Get().AddModule(p);
    return p;
  }();
  return *w;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->CreateWorld(); }

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) { Step(dt); }

void PhysicsWorld::OnSceneUnload() { impl_->DropWorld(); }

void PhysicsWorld::OnReset() {
  impl_->DropWorld();
  Physics::gravity = Physics::kDefaultGravity;
  impl_->appliedGravity = Physics::gravity;
  impl_->steps = 0;
}

void PhysicsWorld::Sync() { impl_->SyncAll(0.0f); }

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  m.SyncAll(dt);  // with the forces, gravity and drag of this step
  m.appliedGravity = Physics::gravity;
  // One step of exactly dt: maxSubSteps 0 makes Bullet take the time as given.
  m.world->stepSimulation(dt, 0, dt);
  m.ReadBack(dt);
  m.CollectPairs();
  ++m.steps;
  m.Deliver();
}

int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->prev.size()); }
long long PhysicsWorld::stepCount() const { return impl_->steps; }
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return impl_->world.get(); }

void PhysicsWorld::Add(Collider* c) {
  if (c->slot_) return;
  c->slot_ = new ColliderSlot();
  c->slot_->collider = c;
  c->slot_->t = c->transform();
  c->slot_->trigger = c->isTrigger;
  impl_->colliders.push_back(c);
  impl_->topologyDirty = true;
}

void PhysicsWorld::Remove(Collider* c, bool dying) {
  if (!c->slot_) return;
  Impl& m = *impl_;
  ColliderSlot* s = c->slot_;
  m.RemoveStandalone(*s);
  if (s->body && s->body->slot_) {
    // Its body's shape points at this collider's: take the body out until it is rebuilt.
    BodySlot& b = *s->body->slot_;
    if (std::find(b.solids.begin(), b.solids.end(), c) != b.solids.end()) {
      m.RemoveBodyObject(b);
      b.solids.erase(std::remove(b.solids.begin(), b.solids.end(), c), b.solids.end());
      b.dirty = true;
    }
  }
  delete s;
  c->slot_ = nullptr;
  m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), c), m.colliders.end());
  m.topologyDirty = true;
  // Its touches end now, with an exit to both sides (the side in its
  // destructor excepted): not at the next step, which a frame may not have.
  m.EndPairs(c, dying);
  if (!dying) {
    m.HoldIfPaired(c);
    return;
  }
  // Inside a step's callbacks the lists are being walked; the pairs are
  // marked ended and leave at the step's end.
  if (m.delivering) return;
  auto scrub = [c](std::vector<Impl::Pair>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [c](const Impl::Pair& p) { return p.a == c || p.b == c; }), v.end());
  };
  scrub(m.prev);
  scrub(m.cur);
}

void PhysicsWorld::Add(Rigidbody* rb) {
  if (rb->slot_) return;
  rb->slot_ = new BodySlot();
  rb->slot_->rb = rb;
  rb->slot_->t = rb->transform();
  impl_->bodies.push_back(rb);
  impl_->bodySlots.push_back(rb->slot_);
  impl_->topologyDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  if (!rb->slot_) return;
  Impl& m = *impl_;
  m.RemoveBodyObject(*rb->slot_);
  for (Collider* c : m.colliders) {
    ColliderSlot& s = *c->slot_;
    if (s.body != rb) continue;
    // Rebuilt at the next sync, static or with another body.
    m.RemoveStandalone(s);
    s.shape.reset();
    s.keep.reset();
    s.body = nullptr;
    s.childIndex = -1;
    s.watch.Clear();
  }
  m.bodySlots.erase(std::remove(m.bodySlots.begin(), m.bodySlots.end(), rb->slot_), m.bodySlots.end());
  delete rb->slot_;
  rb->slot_ = nullptr;
  m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), rb), m.bodies.end());
  m.topologyDirty = true;
}

bool PhysicsWorld::ColliderBounds(const Collider* c, Vector3& lo, Vector3& hi) {
  if (!c->slot_) return false;
  Sync();
  ColliderSlot& s = *c->slot_;
  btVector3 a, b;
  if (s.object) {
    s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), a, b);
  } else if (s.body && s.body->slot_ && s.body->slot_->body && s.shape) {
    BodySlot& bs = *s.body->slot_;
    btTransform tr = bs.body->getWorldTransform();
    if (bs.compound && s.childIndex >= 0) tr = tr * bs.compound->getChildTransform(s.childIndex);
    s.shape->getAabb(tr, a, b);
  } else {
    return false;
  }
  lo = Ar(a);
  hi = Ar(b);
  return true;
}

namespace {
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, bool triggers)
      : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!obj->getUserPointer()) return false;
    return hitTriggers || obj->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  bool hitTriggers;
  int child = -1;
};
}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers, RaycastHit* hit) {
  Vector3 dir = direction.normalized();
  if (IsZero(dir) || !(maxDistance > 0)) return false;
  Sync();
  // Bullet needs an end point: cap an endless ray at a long finite reach.
  float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
  ClosestRay cb(from, to, hitTriggers);
  cb.m_collisionFilterGroup = kGroupStatic | kGroupBody;  // a ray meets both kinds
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    auto* owner = static_cast<const Owner*>(cb.m_collisionObject->getUserPointer());
    Collider* c = owner->At(cb.child);
    hit->point = Ar(cb.m_hitPointWorld);
    hit->normal = Ar(cb.m_hitNormalWorld).normalized();
    hit->distance = static_cast<float>(cb.m_closestHitFraction) * reach;
    hit->collider = c;
    hit->rigidbody = owner->body ? owner->body->rb : (c && c->slot_ ? c->slot_->body : nullptr);
    hit->transform = c ? c->transform() : nullptr;
  }
  return true;
}

}  // namespace Arena
