#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Prefabs.h"

namespace Arena {

namespace {

using Json = nlohmann::json;

// One component waiting for its fields (pass 2), with where it came from.
struct Pending {
  Component* component;
  const Json* fields;
  std::string where;  // "object 'A/B': component 'Type'"
};

// What a file's first build did, in order, so that later builds of the same
// parse do the same without reading json (see SceneLoader::LoadFile).
struct BuiltTree {
  struct Comp {
    const ComponentRegistry::Factory* make;
    int8_t enabled;  // -1: the file does not say
  };
  struct Obj {
    std::string name, tag;
    bool hasTag = false, hasActive = false, active = true, hasLayer = false, hasTransform = false;
    int layer = 0;
    const ComponentRegistry::Factory* transformType = nullptr;  // a RectTransform...
    Vector3 position, scale;
    Quaternion rotation;
    uint32_t compCount = 0, childCount = 0;
  };
  struct Fields {
    uint32_t object;
    int32_t component;  // index into comps; -1: the object's transform
    std::string where;
    FieldValues values;
  };
  std::string sceneName;
  bool hasSceneName = false;
  std::vector<Obj> objects;  // in the order they were made: depth first, parents first
  std::vector<Comp> comps;   // in the order they were made
  std::vector<Fields> fields;  // in the order they were loaded
  std::vector<std::string> prefabs;  // template names references name (as -2 - index)
  size_t rootCount = 0;
};

// While a first build records its built form: which object has which index.
struct Recorder {
  BuiltTree& tree;
  std::unordered_map<const GameObject*, int32_t> index;
};

std::string ObjectWhere(const std::string& path) { return "object '" + path + "'"; }

// Looks references up among the roots of the tree being built.
class LoadFields : public Fields {
 public:
  LoadFields(const Json& members, const std::vector<GameObject*>& roots, Recorder* rec = nullptr,
             FieldValues* values = nullptr)
      : Fields(Mode::Load), roots_(roots), rec_(rec) {
    source_ = &members;
    if (values) SetRecord(values);
  }
  GameObject* ResolveObject(const Json& ref) override {
    GameObject* found = Resolve(ref);
    if (rec_ && record_) record_->refs().push_back(Symbol(ref, found));
    return found;
  }
  Json RefToJson(const GameObject*) override { return nullptr; }

 private:
  // How the built form names what a reference resolved to: an object of the
  // tree by index, -1 for none, -2 - k for the k-th template name.
  int32_t Symbol(const Json& ref, GameObject* found) {
    if (!found) return -1;
    if (auto p = ref.find("prefab"); p != ref.end()) {
      const std::string& name = p->get_ref<const std::string&>();
      auto& names = rec_->tree.prefabs;
      auto at = std::find(names.begin(), names.end(), name);
      if (at == names.end()) at = names.insert(names.end(), name);
      return -2 - static_cast<int32_t>(at - names.begin());
    }
    return rec_->index.at(found);
  }
  GameObject* Resolve(const Json& ref) {
    if (ref.is_null()) return nullptr;
    if (!ref.is_object()) throw FieldError("expected a reference {\"ref\": path} or null, got " + ref.dump());
    if (auto p = ref.find("prefab"); p != ref.end()) {
      if (!p->is_string()) throw FieldError("prefab name must be a string");
      GameObject* t = Prefabs::Get(p->get<std::string>());
      if (!t) throw FieldError("no prefab '" + p->get<std::string>() + "'");
      return t;
    }
    auto r = ref.find("ref");
    if (r == ref.end() || !r->is_string()) throw FieldError("a reference needs \"ref\": \"Root/Child\", got " + ref.dump());
    std::string path = r->get<std::string>();
    if (!path.empty() && path[0] == '/') path = path.substr(1);
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
      if (root->name != rootName) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    throw FieldError("reference to missing object '" + path + "'");
  }
  const std::vector<GameObject*>& roots_;
  Recorder* rec_;
};

// Sets a built form's kept fields: references name objects of the new tree.
class ReplayFields : public Fields {
 public:
  ReplayFields(const std::vector<std::shared_ptr<GameObject>>& objects, const BuiltTree& tree)
      : Fields(Mode::Load), objects_(objects), tree_(tree) {}
  GameObject* ResolveObject(const Json&) override {
    const int32_t s = TakeRef();
    if (s == -1) return nullptr;
    if (s >= 0) return objects_.at(static_cast<size_t>(s)).get();
    // A template by name, as a file's reference finds it each time.
    const std::string& name = tree_.prefabs.at(static_cast<size_t>(-2 - s));
    GameObject* t = Prefabs::Get(name);
    if (!t) throw FieldError("no prefab '" + name + "'");
    return t;
  }
  Json RefToJson(const GameObject*) override { return nullptr; }

 private:
  const std::vector<std::shared_ptr<GameObject>>& objects_;
  const BuiltTree& tree_;
};

// Writes references as paths (or prefab names) for files and --dump-scene.
class DumpFields : public Fields {
 public:
  DumpFields() : Fields(Mode::Dump) {}
  GameObject* ResolveObject(const Json&) override { return nullptr; }
  Json RefToJson(const GameObject* obj) override {
    if (!obj) return nullptr;
    if (!obj->scene() && !obj->parentObject()) return {{"prefab", obj->name}};
    return {{"ref", obj->Path()}};
  }
};

Vector3 ReadVec3(const Json& j, const char* key, Vector3 def, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  Vector3 v;
  try {
    detail::LoadFloats(*it, &v.x, 3, "[x, y, z]");
  } catch (const FieldError& e) {
    throw SceneError(where + ": transform " + key + ": " + e.what());
  }
  return v;
}

void CheckMembers(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) throw SceneError(where + ": unknown member '" + k + "'");
  }
}

std::shared_ptr<GameObject> BuildObject(const Json& j, const std::string& parentPath, std::vector<Pending>& pending,
                                        Recorder* rec, int depth = 1) {
  if (!j.is_object()) throw SceneError("object under '" + parentPath + "' is not a JSON object");
  if (depth > SceneLoader::kMaxObjectDepth)
    throw SceneError(ObjectWhere(parentPath) + ": children nested deeper than " +
                     std::to_string(SceneLoader::kMaxObjectDepth) + " levels");
  auto nameIt = j.find("name");
  if (nameIt == j.end() || !nameIt->is_string())
    throw SceneError("object under '" + (parentPath.empty() ? std::string("<root>") : parentPath) +
                     "' has no \"name\" string");
  std::string name = nameIt->get<std::string>();
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  std::string where = ObjectWhere(path);
  CheckMembers(j, {"name", "tag", "active", "layer", "transform", "components", "children"}, where);

  auto go = GameObject::CreateDetached(name);
  BuiltTree::Obj* ro = nullptr;
  size_t roIndex = 0;
  if (rec) {
    roIndex = rec->tree.objects.size();
    rec->index[go.get()] = static_cast<int32_t>(roIndex);
    rec->tree.objects.emplace_back();
    ro = &rec->tree.objects.back();
    ro->name = name;
  }
  // The built form is a vector that grows below: reached by index from here on.
  auto built = [&]() -> BuiltTree::Obj& { return rec->tree.objects[roIndex]; };
  (void)ro;
  if (auto t = j.find("tag"); t != j.end()) {
    if (!t->is_string()) throw SceneError(where + ": tag must be a string");
    go->tag = t->get<std::string>();
    if (rec) built().hasTag = true, built().tag = go->tag;
  }
  if (auto a = j.find("active"); a != j.end()) {
    if (!a->is_boolean()) throw SceneError(where + ": active must be true or false");
    go->SetActive(a->get<bool>());
    if (rec) built().hasActive = true, built().active = a->get<bool>();
  }
  if (auto l = j.find("layer"); l != j.end()) {
    if (!l->is_number_integer() || l->get<long long>() < 0 || l->get<long long>() > 31)
      throw SceneError(where + ": layer must be an integer from 0 to 31");
    go->layer = l->get<int>();
    if (rec) built().hasLayer = true, built().layer = go->layer;
  }
  if (auto t = j.find("transform"); t != j.end()) {
    if (!t->is_object()) throw SceneError(where + ": transform must be an object");
    CheckMembers(*t, {"position", "rotation", "scale", "type", "fields"}, where + ": transform");
    if (auto ty = t->find("type"); ty != t->end()) {
      std::string type = ty->is_string() ? ty->get<std::string>() : std::string();
      auto made = ComponentRegistry::Create(type);
      auto asTransform = std::dynamic_pointer_cast<Transform>(made);
      if (!asTransform) throw SceneError(where + ": transform type '" + type + "' is not a registered transform");
      go->ReplaceTransform(asTransform);
      if (rec) built().transformType = ComponentRegistry::Find(type);
    }
    Transform* tr = go->transform();
    tr->SetLocalPosition(ReadVec3(*t, "position", Vector3::zero(), where));
    tr->SetLocalRotation(Quaternion::Euler(ReadVec3(*t, "rotation", Vector3::zero(), where)));
    tr->SetLocalScale(ReadVec3(*t, "scale", Vector3::one(), where));
    if (rec) {
      built().hasTransform = true;
      built().position = tr->localPosition();
      built().rotation = tr->localRotation();
      built().scale = tr->localScale();
    }
    if (auto f = t->find("fields"); f != t->end()) {
      if (!f->is_object()) throw SceneError(where + ": transform fields must be an object");
      pending.push_back({tr, &*f, where + ": transform"});
      if (rec) rec->tree.fields.push_back({static_cast<uint32_t>(roIndex), -1, where + ": transform", {}});
    }
  }
  if (auto cs = j.find("components"); cs != j.end()) {
    if (!cs->is_array()) throw SceneError(where + ": components must be an array");
    for (const Json& cj : *cs) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        throw SceneError(where + ": a component needs a \"type\" string");
      std::string type = cj["type"].get<std::string>();
      std::string cwhere = where + ": component '" + type + "'";
      CheckMembers(cj, {"type", "enabled", "fields"}, cwhere);
      auto c = ComponentRegistry::Create(type);
      if (!c) throw SceneError(where + ": unknown component type '" + type + "'");
      if (dynamic_cast<Transform*>(c.get()))
        throw SceneError(cwhere + ": a transform goes in the object's \"transform\" member");
      int8_t enabled = -1;
      if (auto e = cj.find("enabled"); e != cj.end()) {
        if (!e->is_boolean()) throw SceneError(cwhere + ": enabled must be true or false");
        enabled = e->get<bool>() ? 1 : 0;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->SetEnabled(e->get<bool>());
      }
      Component* raw = c.get();
      go->AttachComponent(std::move(c));
      if (rec) {
        rec->tree.comps.push_back({ComponentRegistry::Find(type), enabled});
        ++built().compCount;
      }
      if (auto f = cj.find("fields"); f != cj.end()) {
        if (!f->is_object()) throw SceneError(cwhere + ": fields must be an object");
        pending.push_back({raw, &*f, cwhere});
        if (rec)
          rec->tree.fields.push_back(
              {static_cast<uint32_t>(roIndex), static_cast<int32_t>(rec->tree.comps.size() - 1), cwhere, {}});
      }
    }
  }
  if (auto ch = j.find("children"); ch != j.end()) {
    if (!ch->is_array()) throw SceneError(where + ": children must be an array");
    for (const Json& cj : *ch) {
      auto child = BuildObject(cj, path, pending, rec, depth + 1);
      SceneLoader::AdoptChild(go.get(), std::move(child));
      if (rec) ++built().childCount;
    }
  }
  return go;
}

// Pending fields and the built form's field records are made side by side:
// the i-th of each is the same component.
void LoadPendingFields(std::vector<Pending>& pending, const std::vector<GameObject*>& roots, Recorder* rec) {
  for (size_t i = 0; i < pending.size(); ++i) {
    Pending& p = pending[i];
    LoadFields f(*p.fields, roots, rec, rec ? &rec->tree.fields[i].values : nullptr);
    try {
      p.component->Reflect(f);
    } catch (const FieldError& e) {
      throw SceneError(p.where + ": " + e.what());
    }
    for (auto& [k, v] : p.fields->items())
      if (!f.visited().count(k)) throw SceneError(p.where + ": unknown field '" + k + "'");
  }
}

// A new tree made as the recorded build made its own: the same objects and
// components made in the same order, the same values set in the same order.
// Throws SceneError as a build from json would (a template a reference names
// is gone), FieldValues::ReplayMismatch when a component's fields do not
// follow their recording.
std::vector<std::shared_ptr<GameObject>> Replay(const BuiltTree& tree) {
  const size_t n = tree.objects.size();
  std::vector<std::shared_ptr<GameObject>> objects;
  objects.reserve(n);
  std::vector<Component*> comps;
  comps.reserve(tree.comps.size());
  // Parents whose children are still being made, with how many are left.
  std::vector<std::pair<GameObject*, uint32_t>> open;
  size_t nextComp = 0;
  for (size_t i = 0; i < n; ++i) {
    const BuiltTree::Obj& o = tree.objects[i];
    auto go = GameObject::CreateDetached(o.name);
    SceneLoader::Reserve(go.get(), 1 + o.compCount, o.childCount);
    if (o.hasTag) go->tag = o.tag;
    if (o.hasActive) go->SetActive(o.active);
    if (o.hasLayer) go->layer = o.layer;
    if (o.hasTransform) {
      if (o.transformType) go->ReplaceTransform(std::static_pointer_cast<Transform>((*o.transformType)()));
      Transform* tr = go->transform();
      tr->SetLocalPosition(o.position);
      tr->SetLocalRotation(o.rotation);
      tr->SetLocalScale(o.scale);
    }
    for (uint32_t k = 0; k < o.compCount; ++k) {
      const BuiltTree::Comp& bc = tree.comps[nextComp++];
      auto c = (*bc.make)();
      if (bc.enabled >= 0)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->SetEnabled(bc.enabled != 0);
      comps.push_back(c.get());
      go->AttachComponent(std::move(c));
    }
    GameObject* raw = go.get();
    while (!open.empty() && open.back().second == 0) open.pop_back();
    if (!open.empty()) {
      --open.back().second;
      SceneLoader::AdoptChild(open.back().first, go);
    }
    objects.push_back(std::move(go));
    if (o.childCount) open.push_back({raw, o.childCount});
  }
  ReplayFields f(objects, tree);
  for (const BuiltTree::Fields& bf : tree.fields) {
    Component* c = bf.component < 0 ? objects[bf.object]->transform() : comps[static_cast<size_t>(bf.component)];
    f.SetReplay(&bf.values);
    try {
      c->Reflect(f);
    } catch (const FieldError& e) {
      throw SceneError(bf.where + ": " + e.what());
    }
    if (!f.ReplayDone()) throw FieldValues::ReplayMismatch(bf.where + ": fewer fields than were kept");
  }
  return objects;
}

Json DumpObject(const GameObject* g) {
  Json o = Json::object();
  o["name"] = g->name;
  o["tag"] = g->tag;
  o["active"] = g->activeSelf();
  Transform* t = g->transform();
  Vector3 e = t->localRotation().eulerAngles();
  o["transform"] = {{"position", {t->localPosition().x, t->localPosition().y, t->localPosition().z}},
                    {"rotation", {e.x, e.y, e.z}},
                    {"scale", {t->localScale().x, t->localScale().y, t->localScale().z}}};
  if (typeid(*t) != typeid(Transform)) {
    DumpFields f;
    t->Reflect(f);
    o["transform"]["type"] = t->TypeName();
    o["transform"]["fields"] = f.json();
  }
  Json comps = Json::array();
  for (auto& c : g->components()) {
    if (c.get() == t) continue;
    DumpFields f;
    c->Reflect(f);
    Json cj = {{"type", c->TypeName()}, {"fields", f.json()}};
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
    comps.push_back(std::move(cj));
  }
  o["components"] = std::move(comps);
  Json kids = Json::array();
  for (auto& ch : g->children()) kids.push_back(DumpObject(ch.get()));
  if (!kids.empty()) o["children"] = std::move(kids);
  return o;
}

// Scene files parsed ahead of their load or kept from an earlier one, by
// path, with the text they were parsed from: a load reads the file again
// (cheap beside parsing it) and uses the kept parse only for the same text.
struct Parsed {
  std::string text;
  Json doc;           // discarded: not JSON
  std::string error;  // why it is discarded
  // A scene file's built form, once it was built (under CacheLock): it lives
  // and goes with this parse, so a file that now holds other text is built
  // from its json again.
  mutable std::shared_ptr<const BuiltTree> built;
};
using ParsedFuture = std::shared_future<std::shared_ptr<const Parsed>>;
std::mutex& CacheLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, ParsedFuture>& Cache() {
  static auto* c = new std::map<std::string, ParsedFuture>();  // never destroyed: a reader may outlive statics
  return *c;
}

// The nesting is checked on the text first: a document that would be too
// deep is never built (nor walked, copied or destroyed).
std::shared_ptr<const Parsed> Parse(std::string text) {
  auto p = std::make_shared<Parsed>();
  if (auto deep = JsonDepth::TooDeep(text, SceneLoader::kMaxFileDepth)) {
    p->doc = Json(Json::value_t::discarded);
    p->error = JsonDepth::Describe(*deep, SceneLoader::kMaxFileDepth);
  } else {
    p->doc = Json::parse(text, nullptr, false);
    if (p->doc.is_discarded()) p->error = "not valid JSON";
  }
  p->text = std::move(text);
  return p;
}

std::vector<std::string> PrefabNames(const Json& doc) {
  std::vector<std::string> out;
  std::vector<const Json*> todo{&doc};
  while (!todo.empty()) {
    const Json* j = todo.back();
    todo.pop_back();
    if (j->is_object()) {
      if (auto p = j->find("prefab"); p != j->end() && p->is_string()) {
        const std::string& name = p->get_ref<const std::string&>();
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
      }
      // Pushed in reverse so members are visited in their order.
      std::vector<const Json*> kids;
      for (const auto& v : *j) kids.push_back(&v);
      todo.insert(todo.end(), kids.rbegin(), kids.rend());
    } else if (j->is_array()) {
      for (auto it = j->rbegin(); it != j->rend(); ++it) todo.push_back(&*it);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SceneLoader::TemplatesNamed(const Json& doc) { return PrefabNames(doc); }

std::shared_ptr<const Json> SceneLoader::ParseText(std::string text, std::string* why) {
  std::shared_ptr<const Parsed> p = Parse(std::move(text));
  if (p->doc.is_discarded()) {
    if (why) *why = p->error;
    return nullptr;
  }
  return std::shared_ptr<const Json>(p, &p->doc);
}

namespace {
// The kept parse of the file at path (parsed now when there is none for its
// text); nullptr, and why, when it cannot be read.
std::shared_ptr<const Parsed> ParsedEntry(const std::string& path, SceneLoader::ParseFailure& failure,
                                          std::string* why) {
  failure = SceneLoader::ParseFailure::None;
  std::string text;
  std::string unreadable;
  if (!Assets::ReadFile(path, text, &unreadable)) {
    failure = SceneLoader::ParseFailure::Unreadable;
    if (why) *why = unreadable;
    return nullptr;
  }
  ParsedFuture kept;
  {
    std::lock_guard<std::mutex> lock(CacheLock());
    auto it = Cache().find(path);
    if (it != Cache().end()) kept = it->second;
  }
  std::shared_ptr<const Parsed> p = kept.valid() ? kept.get() : nullptr;
  if (!p || p->text != text) {
    p = Parse(std::move(text));
    std::promise<std::shared_ptr<const Parsed>> done;
    done.set_value(p);
    std::lock_guard<std::mutex> lock(CacheLock());
    Cache()[path] = done.get_future().share();
  }
  if (p->doc.is_discarded()) {
    failure = SceneLoader::ParseFailure::NotJson;
    if (why) *why = p->error.empty() ? "not valid JSON" : p->error;
    return nullptr;
  }
  return p;
}

std::string SceneFileError(const std::string& path, SceneLoader::ParseFailure failure, const std::string& why) {
  return path + ": " +
         (failure == SceneLoader::ParseFailure::Unreadable ? "cannot read the scene file (" + why + ")" : why);
}

// A scene from its file's json; with rec, what the build did is recorded.
std::shared_ptr<Scene> BuildScene(const Json& doc, const std::string& file, Recorder* rec) {
  try {
    if (!doc.is_object()) throw SceneError("the file is not a JSON object");
    CheckMembers(doc, {"name", "objects"}, "scene");
    auto scene = std::make_shared<Scene>();
    if (auto n = doc.find("name"); n != doc.end() && n->is_string()) scene->name = n->get<std::string>();
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) throw SceneError("scene needs an \"objects\" array");
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<GameObject>> roots;
    for (const Json& oj : *objs) roots.push_back(BuildObject(oj, "", pending, rec));
    std::vector<GameObject*> rootPtrs;
    for (auto& r : roots) rootPtrs.push_back(r.get());
    LoadPendingFields(pending, rootPtrs, rec);
    for (auto& r : roots) scene->AddRoot(r);
    if (rec) {
      rec->tree.sceneName = scene->name;
      rec->tree.rootCount = roots.size();
    }
    return scene;
  } catch (const SceneError& e) {
    throw SceneError(file + ": " + e.what());
  }
}

// The same scene from its built form (FieldValues::ReplayMismatch: build it from json).
std::shared_ptr<Scene> ReplayScene(const BuiltTree& tree, const std::string& file) {
  try {
    auto scene = std::make_shared<Scene>();
    scene->name = tree.sceneName;
    for (auto& obj : Replay(tree))
      if (!obj->parentObject()) scene->AddRoot(std::move(obj));
    return scene;
  } catch (const SceneError& e) {
    throw SceneError(file + ": " + e.what());
  }
}
}  // namespace

std::shared_ptr<const Json> SceneLoader::ParsedFile(const std::string& path, ParseFailure& failure, std::string* why) {
  std::shared_ptr<const Parsed> p = ParsedEntry(path, failure, why);
  if (!p) return nullptr;
  // Aliasing pointer: the document lives as long as its parse.
  return std::shared_ptr<const Json>(p, &p->doc);
}

void SceneLoader::ReadAhead(const std::vector<std::string>& names) {
#if defined(__EMSCRIPTEN__)
  // No threads in the browser build: every load parses its own file.
  (void)names;
  return;
#endif
  // Paths are made here: the asset folder is found on this thread.
  std::vector<std::string> paths;
  auto promises = std::make_shared<std::vector<std::promise<std::shared_ptr<const Parsed>>>>();
  {
    std::lock_guard<std::mutex> lock(CacheLock());
    for (const std::string& name : names) {
      std::string path = Assets::Path("scenes/" + name + ".json");
      if (Cache().count(path)) continue;
      paths.push_back(path);
    }
    promises->resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) Cache()[paths[i]] = (*promises)[i].get_future().share();
  }
  if (paths.empty()) return;
  const std::string prefabs = Assets::Path("prefabs/");
  // One thread parses them all, in order, each followed by the templates it
  // names that nobody has parsed yet (and theirs); a load that comes first
  // waits for its own file only, and one that finds no parse of a template
  // parses it itself. A file that cannot be read leaves no parse (the load
  // reports it).
  // Joined at exit: a short run may end while the thread still reads.
  static struct Readers {
    std::vector<std::thread> threads;
    ~Readers() {
      for (std::thread& t : threads) t.join();
    }
  } readers;
  readers.threads.emplace_back([promises, paths, prefabs] {
    auto named = [&](const std::shared_ptr<const Parsed>& p) {
      return p && !p->doc.is_discarded() ? PrefabNames(p->doc) : std::vector<std::string>{};
    };
    for (size_t i = 0; i < paths.size(); ++i) {
      std::string text;
      auto parsed = Assets::ReadFile(paths[i], text) ? Parse(std::move(text)) : nullptr;
      (*promises)[i].set_value(parsed);
      std::vector<std::string> todo = named(parsed);
      for (size_t k = 0; k < todo.size(); ++k) {
        const std::string path = prefabs + todo[k] + ".json";
        std::promise<std::shared_ptr<const Parsed>> done;
        {
          std::lock_guard<std::mutex> lock(CacheLock());
          if (Cache().count(path)) continue;
          Cache()[path] = done.get_future().share();
        }
        std::string body;
        auto p = Assets::ReadFile(path, body) ? Parse(std::move(body)) : nullptr;
        done.set_value(p);
        for (std::string& more : named(p))
          if (std::find(todo.begin(), todo.end(), more) == todo.end()) todo.push_back(std::move(more));
      }
    }
  });
}

std::shared_ptr<Scene> SceneLoader::FromJson(const Json& doc, const std::string& file) {
  return BuildScene(doc, file, nullptr);
}

std::shared_ptr<GameObject> SceneLoader::ObjectFromJson(const Json& obj, const std::string& file) {
  try {
    std::vector<Pending> pending;
    auto root = BuildObject(obj, "", pending, nullptr);
    std::vector<GameObject*> rootPtrs{root.get()};
    LoadPendingFields(pending, rootPtrs, nullptr);
    return root;
  } catch (const SceneError& e) {
    throw SceneError(file + ": " + e.what());
  }
}

std::shared_ptr<const Json> SceneLoader::SceneFile(const std::string& name, std::string& error) {
  std::string path = Assets::Path("scenes/" + name + ".json");
  ParseFailure failure;
  std::string why;
  std::shared_ptr<const Json> doc = ParsedFile(path, failure, &why);
  if (!doc) error = SceneFileError(path, failure, why);
  return doc;
}

std::shared_ptr<Scene> SceneLoader::LoadFile(const std::string& name, const std::shared_ptr<const Json>& checked) {
  const std::string path = Assets::Path("scenes/" + name + ".json");
  std::shared_ptr<const Parsed> parsed;
  if (checked) {
    // The parse the check just read is still the kept one: no second read.
    ParsedFuture kept;
    {
      std::lock_guard<std::mutex> lock(CacheLock());
      auto it = Cache().find(path);
      if (it != Cache().end()) kept = it->second;
    }
    if (kept.valid() && kept.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      std::shared_ptr<const Parsed> p = kept.get();
      if (p && &p->doc == checked.get()) parsed = std::move(p);
    }
  }
  if (!parsed) {
    ParseFailure failure;
    std::string why;
    parsed = ParsedEntry(path, failure, &why);
    if (!parsed) throw SceneError(SceneFileError(path, failure, why));
  }
  std::shared_ptr<const BuiltTree> built;
  {
    std::lock_guard<std::mutex> lock(CacheLock());
    built = parsed->built;
  }
  std::shared_ptr<Scene> scene;
  if (built) {
    try {
      scene = ReplayScene(*built, path);
    } catch (const FieldValues::ReplayMismatch&) {
      // A component whose fields do not follow their recording: the file's
      // json says what it holds.
      scene = nullptr;
    }
  }
  if (!scene) {
    auto tree = std::make_shared<BuiltTree>();
    Recorder rec{*tree, {}};
    scene = BuildScene(parsed->doc, path, &rec);
    std::lock_guard<std::mutex> lock(CacheLock());
    parsed->built = std::move(tree);
  }
  if (scene->name.empty()) scene->name = name;
  return scene;
}

void SceneLoader::AdoptChild(GameObject* parent, std::shared_ptr<GameObject> child) {
  // Both outside every scene: what SetParent would do, without its world
  // position, rotation and scale (not kept) or its walk of the child's tree.
  if (parent->scene_ || child->scene_ || child->parent_ || parent == child.get()) {
    child->transform()->SetParent(parent->transform(), false);
    return;
  }
  child->parent_ = parent;
  GameObject::ChangedOutsideScenes();
  parent->children_.push_back(std::move(child));
}

void SceneLoader::Reserve(GameObject* g, size_t components, size_t children) {
  g->components_.reserve(components);
  g->children_.reserve(children);
}

Json SceneLoader::Dump(const GameObject* root) { return DumpObject(root); }

Json SceneLoader::DumpLoaded() {
  Json out = Json::object();
  Scene* s = Engine::Get().activeScene();
  out["scene"] = s ? s->name : "";
  Json objs = Json::array();
  for (GameObject* r : Engine::Get().LoadedRoots()) objs.push_back(DumpObject(r));
  out["objects"] = std::move(objs);
  return out;
}

}  // namespace Arena
