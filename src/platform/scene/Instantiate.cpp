#include "platform/scene/Instantiate.h"

#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/KnownCast.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneLoader.h"

namespace Arena {

namespace {
using Json = nlohmann::json;

// Objects of the copied tree and their copies.
using Remap = std::unordered_map<const GameObject*, GameObject*>;

GameObject* Remapped(const void* context, GameObject* original) {
  const Remap& remap = *static_cast<const Remap*>(context);
  auto m = remap.find(original);
  return m != remap.end() ? m->second : original;
}

// Saves references as object ids, remembering which object each id was
// (the references a tape carries as json: inside other layers' types).
class CopyOut : public Fields {
 public:
  explicit CopyOut(std::unordered_map<int64_t, GameObject*>& seen) : Fields(Mode::Save), seen_(seen) {}
  GameObject* ResolveObject(const Json&) override { return nullptr; }
  Json RefToJson(const GameObject* obj) override {
    if (!obj) return nullptr;
    seen_[obj->GetInstanceID()] = const_cast<GameObject*>(obj);
    return {{"id", obj->GetInstanceID()}};
  }

 private:
  std::unordered_map<int64_t, GameObject*>& seen_;
};

// Loads references by id: objects inside the copied tree become their copies.
class CopyIn : public Fields {
 public:
  CopyIn(const std::unordered_map<int64_t, GameObject*>& seen, const Remap& remap)
      : Fields(Mode::Load), seen_(seen), remap_(remap) {}
  GameObject* ResolveObject(const Json& ref) override {
    if (ref.is_null()) return nullptr;
    auto it = seen_.find(ref["id"].get<int64_t>());
    if (it == seen_.end()) return nullptr;
    return Remapped(&remap_, it->second);
  }
  Json RefToJson(const GameObject*) override { return nullptr; }

 private:
  const std::unordered_map<int64_t, GameObject*>& seen_;
  const Remap& remap_;
};

struct Pair {
  Component* from;
  Component* to;
};

std::shared_ptr<GameObject> CloneTree(const GameObject* src, Remap& remap, std::vector<Pair>& pairs) {
  auto copy = GameObject::CreateDetached(src->name);
  SceneLoader::Reserve(copy.get(), src->components().size(), src->children().size());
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
    if (auto* sb = KnownCast<Behaviour>(c.get()))
      if (auto* db = KnownCast<Behaviour>(made.get())) db->SetEnabled(sb->enabled());
    pairs.push_back({c.get(), made.get()});
    copy->AttachComponent(std::move(made));
  }
  for (auto& ch : src->children()) SceneLoader::AdoptChild(copy.get(), CloneTree(ch.get(), remap, pairs));
  return copy;
}

// What a copy takes from its original: each component's fields on a tape,
// in the order CloneTree pairs them (the components by address and id: an
// address may be taken again by a new component), and the objects the
// tapes' json references name by id.
struct Recording {
  std::vector<std::pair<const Component*, int64_t>> from;
  std::vector<FieldTape> tapes;
  std::unordered_map<int64_t, GameObject*> seen;
  bool Fits(const std::vector<Pair>& pairs) const {
    if (pairs.size() != from.size()) return false;
    for (size_t i = 0; i < pairs.size(); ++i)
      if (pairs[i].from != from[i].first || pairs[i].from->GetInstanceID() != from[i].second) return false;
    return true;
  }
};

// Copies original's tree; with a recording, its fields come from there
// (recorded now when there is none yet or it was made from other
// components), else from a fresh recording of each component in turn.
GameObject* Copy(GameObject* original, Transform* parent, bool worldPositionStays, Recording* kept) {
  if (!original) {
    Debug::LogError("Instantiate: the original is null");
    return nullptr;
  }
  Remap remap;
  std::vector<Pair> pairs;
  auto copy = CloneTree(original, remap, pairs);
  copy->name = original->name + "(Clone)";
  // Fields after every object exists, so references inside the tree resolve.
  if (kept) {
    if (!kept->Fits(pairs)) {
      kept->from.clear();
      kept->tapes.clear();
      kept->seen.clear();
      kept->tapes.resize(pairs.size());
      CopyOut out(kept->seen);
      for (size_t i = 0; i < pairs.size(); ++i) {
        kept->from.emplace_back(pairs[i].from, pairs[i].from->GetInstanceID());
        out.SetTape(&kept->tapes[i]);
        pairs[i].from->Reflect(out);
      }
    }
    CopyIn in(kept->seen, remap);
    for (size_t i = 0; i < pairs.size(); ++i) {
      FieldTape& tape = kept->tapes[i];
      tape.Rewind();
      tape.SetRemap(&Remapped, &remap);
      in.SetTape(&tape);
      pairs[i].to->Reflect(in);
    }
  } else {
    // One tape and one pair of Fields carry every component across.
    std::unordered_map<int64_t, GameObject*> seen;
    FieldTape tape;
    tape.SetRemap(&Remapped, &remap);
    CopyOut out(seen);
    out.SetTape(&tape);
    CopyIn in(seen, remap);
    in.SetTape(&tape);
    for (Pair& p : pairs) {
      tape.Clear();
      p.from->Reflect(out);
      p.to->Reflect(in);
    }
  }
  Vector3 wp = original->transform()->position();
  Quaternion wr = original->transform()->rotation();
  GameObject* raw = copy.get();
  if (parent && parent->gameObject()) {
    // Attach without activating first, then place, then wake the tree.
    copy->transform()->SetParent(parent, false);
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
}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  return Copy(original, parent, worldPositionStays, nullptr);
}

struct Copier::Kept : Recording {};

Copier::Copier(GameObject* original) : original_(original), kept_(std::make_unique<Kept>()) {}
Copier::~Copier() = default;

GameObject* Copier::Make(Transform* parent) { return Copy(original_, parent, false, kept_.get()); }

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
