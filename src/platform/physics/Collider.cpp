/*
 * Connects a collider component to the physics world: enabling adds it, disabling or destroying
 * removes it, and its bounds are read back from there. The material's scene-file format is defined
 * here too.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Fields.h"

namespace Arena {

/// In a scene file: {"bounciness": 0.5, "friction": 0.6}; absent members keep their values.
template <>
struct FieldCodec<PhysicMaterial> {
  static nlohmann::json Save(const PhysicMaterial& v, Fields&) {
    return {{"bounciness", v.bounciness}, {"friction", v.friction}};
  }
  static void Load(const nlohmann::json& j, PhysicMaterial& v, Fields& f) {
    if (!j.is_object()) throw FieldError("expected {\"bounciness\": b, \"friction\": f}, got " + j.dump());
    // Only members present in the JSON are written. An unknown name throws, so a misspelt one is
    // not silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "bounciness") FieldCodec<float>::Load(*it, v.bounciness, f);
      else if (it.key() == "friction") FieldCodec<float>::Load(*it, v.friction, f);
      else throw FieldError("unknown material member '" + it.key() + "'");
    }
  }
};

Collider::~Collider() {
  // A slot that is still set means the world still refers to this object.
  if (slot_) PhysicsWorld::Get().Remove(this, true);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }

void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }

// Searches this object first, then its parents. Inactive or disabled bodies are skipped, so a body
// further up can be the one returned.
Rigidbody* Collider::attachedRigidbody() const {
  for (GameObject* g = gameObject(); g; g = g->parentObject())
    for (Rigidbody* rb : g->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  Vector3 lo, hi;
  // Corners at 1 and 3 on an axis give center 2 and size 2.
  if (PhysicsWorld::Get().ColliderBounds(this, lo, hi)) return {(lo + hi) * 0.5f, hi - lo};
  Transform* t = transform();
  return {t ? t->position() : Vector3::zero(), Vector3::zero()};
}

void Collider::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("isTrigger", isTrigger);
  f("material", material);
}

}  // namespace Arena
