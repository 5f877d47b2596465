#include "platform/scene/Instantiate.h"

#include <map>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

namespace {
using Json = nlohmann::json;

// Saves references as object ids, remembering which object each id was.
class CopyOut : public Fields {
 public:
  explicit CopyOut(std::map<int64_t, GameObject*>& seen) : Fields(Mode::Save), seen_(seen) {}
  GameObject* ResolveObject(const Json&) override { return nullptr; }
  Json RefToJson(const GameObject* obj) override {
    if (!obj) return nullptr;
    seen_[obj->GetInstanceID()] = const_cast<GameObject*>(obj);
    return {{"id", obj->GetInstanceID()}};
  }

 private:
  std::map<int64_t, GameObject*>& seen_;
};

// Loads references by id: objects inside the copied tree become their copies.
class CopyIn : public Fields {
 public:
  CopyIn(Json members, const std::map<int64_t, GameObject*>& seen, const std::map<const GameObject*, GameObject*>& remap)
      : Fields(Mode::Load), seen_(seen), remap_(remap) {
    json_ = std::move(members);
  }
  GameObject* ResolveObject(const Json& ref) override {
    if (ref.is_null()) return nullptr;
    auto it = seen_.find(ref["id"].get<int64_t>());
    if (it == seen_.end()) return nullptr;
    auto m = remap_.find(it->second);
    return m != remap_.end() ? m->second : it->second;
  }
  Json RefToJson(const GameObject*) override { return nullptr; }

 private:
  const std::map<int64_t, GameObject*>& seen_;
  const std::map<const GameObject*, GameObject*>& remap_;
};

struct Pair {
  Component* from;
  Component* to;
};

std::shared_ptr<GameObject> CloneTree(const GameObject* src, std::map<const GameObject*, GameObject*>& remap,
                                      std::vector<Pair>& pairs) {
  auto copy = GameObject::CreateDetached(src->name);
  copy->tag = src->tag;
  copy->layer = src->layer;
  copy->SetActive(src->activeSelf());
  remap[src] = copy.get();
  Transform* st = src->transform();
  if (typeid(*st) != typeid(Transform)) {
    auto t = std::dynamic_pointer_cast<Transform>(ComponentRegistry::CreateLike(*st));
    if (t) {
      copy->ReplaceTransform(t);
      pairs.push_back({st, t.get()});
    }
  }
  copy->transform()->SetLocalPosition(st->localPosition());
  copy->transform()->SetLocalRotation(st->localRotation());
  copy->transform()->SetLocalScale(st->localScale());
  for (auto& c : src->components()) {
    if (c.get() == st) continue;
    auto made = ComponentRegistry::CreateLike(*c);
    if (!made) {
      Debug::LogError("Instantiate: component " + c->TypeName() + " of '" + src->Path() +
                      "' is not registered and is left out of the copy");
      continue;
    }
    if (auto* sb = dynamic_cast<Behaviour*>(c.get()))
      if (auto* db = dynamic_cast<Behaviour*>(made.get())) db->SetEnabled(sb->enabled());
    pairs.push_back({c.get(), made.get()});
    copy->AttachComponent(std::move(made));
  }
  for (auto& ch : src->children()) {
    auto kid = CloneTree(ch.get(), remap, pairs);
    kid->transform()->SetParent(copy->transform(), false);
  }
  return copy;
}
}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) {
    Debug::LogError("Instantiate: the original is null");
    return nullptr;
  }
  std::map<const GameObject*, GameObject*> remap;
  std::vector<Pair> pairs;
  auto copy = CloneTree(original, remap, pairs);
  copy->name = original->name + "(Clone)";
  // Fields after every object exists, so references inside the tree resolve.
  std::map<int64_t, GameObject*> seen;
  for (Pair& p : pairs) {
    FieldTape tape;
    CopyOut out(seen);
    out.SetTape(&tape);
    p.from->Reflect(out);
    CopyIn in(Json::object(), seen, remap);
    in.SetTape(&tape);
    p.to->Reflect(in);
  }
  Vector3 wp = original->transform()->position();
  Quaternion wr = original->transform()->rotation();
  GameObject* raw = copy.get();
  if (parent && parent->gameObject()) {
    GameObject* p = parent->gameObject();
    // Attach without activating first, then place, then wake the tree.
    copy->transform()->SetParent(parent, false);
    (void)p;
  } else {
    Scene* s = Engine::Get().activeScene();
    if (!s) {
      Debug::LogError("Instantiate: no active scene");
      return nullptr;
    }
    s->AddRoot(copy);
    if (raw->activeInHierarchy()) Engine::Get().ActivateTree(raw);
  }
  if (worldPositionStays) {
    raw->transform()->SetPosition(wp);
    raw->transform()->SetRotation(wr);
  }
  return raw;
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  // Place before waking, so Awake and physics see the final pose.
  if (!original) return Instantiate(original, parent);
  Transform* t = original->transform();
  Vector3 keepP = t->localPosition();
  Quaternion keepR = t->localRotation();
  Vector3 local = parent ? parent->InverseTransformPoint(position) : position;
  Quaternion localR = parent ? (Quaternion::Inverse(parent->rotation()) * rotation).normalized() : rotation;
  t->SetLocalPosition(local);
  t->SetLocalRotation(localR);
  GameObject* copy = Instantiate(original, parent);
  t->SetLocalPosition(keepP);
  t->SetLocalRotation(keepR);
  return copy;
}

}  // namespace Arena
