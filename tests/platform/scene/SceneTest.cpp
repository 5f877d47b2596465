// Scene files, templates, copies and their references.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace Arena;
using nlohmann::json;

namespace {
class Linker : public Behaviour {
 public:
  int count = 1;
  float speed = 0.5f;
  std::string label;
  Color tint;
  std::vector<Vector3> points;
  Ref<GameObject> target;
  Ref<Linker> other;
  std::vector<Ref<GameObject>> many;
  int awakeCount = 0;
  void Awake() override { ++awakeCount; }
  void Reflect(Fields& f) override {
    Behaviour::Reflect(f);
    f("count", count);
    f("speed", speed);
    f("label", label);
    f("tint", tint);
    f("points", points);
    f("target", target);
    f("other", other);
    f("many", many);
  }
};
ARENA_REGISTER_COMPONENT(Linker)

// Visits a field only when saving, and one only when loading: a copy takes
// what both sides have by name and leaves the rest as it is.
class Uneven : public Behaviour {
 public:
  int before = 0, savedOnly = 0, loadedOnly = 0, after = 0;
  Quaternion turn;
  void Reflect(Fields& f) override {
    Behaviour::Reflect(f);
    f("before", before);
    if (f.mode() != Fields::Mode::Load) f("savedOnly", savedOnly);
    if (f.mode() == Fields::Mode::Load) f("loadedOnly", loadedOnly);
    f("turn", turn);
    f("after", after);
  }
};
ARENA_REGISTER_COMPONENT(Uneven)

// A field type whose codec counts its reads of json; and a component that
// visits one more field when told to (its list of fields changed).
struct Mark {
  int value = 0;
};
class Tally : public Behaviour {
 public:
  static inline int loads = 0;
  static inline bool extra = false;
  Mark mark;
  int spare = 0, late = 0;
  void Reflect(Fields& f) override {
    Behaviour::Reflect(f);
    f("mark", mark);
    if (extra) f("spare", spare);
    f("late", late);
  }
};
ARENA_REGISTER_COMPONENT(Tally)
}  // namespace

namespace Arena {
template <>
struct FieldCodec<Mark> {
  static nlohmann::json Save(const Mark& m, Fields&) { return m.value; }
  static void Load(const nlohmann::json& j, Mark& m, Fields&) {
    ++Tally::loads;
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    m.value = j.get<int>();
  }
};
}  // namespace Arena

namespace {
using SceneFiles = Testing::EngineFixture;

json TwoObjectScene() {
  return json::parse(R"({
    "name": "Fixture",
    "objects": [
      {"name": "World", "children": [{"name": "Goal", "tag": "PlayerWin", "transform": {"position": [1, 2, 3]}}]},
      {"name": "Thrower", "components": [{"type": "Linker", "fields": {
          "count": 4, "speed": 2.5, "label": "hi", "tint": "#ff8000", "points": [[0,0,0],[1,1,1]],
          "target": {"ref": "World/Goal"},
          "many": [{"ref": "World"}, null]}}],
       "children": [{"name": "Hand", "components": [{"type": "Linker", "fields": {
          "other": {"ref": "Thrower", "component": "Linker"}, "target": {"ref": "Thrower/Hand"}}}]}]}
    ]})");
}
}  // namespace

TEST_F(SceneFiles, LoadsFieldsAndReferences) {
  LoadJson(TwoObjectScene());
  GameObject* thrower = GameObject::Find("Thrower");
  ASSERT_NE(thrower, nullptr);
  auto* l = thrower->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->count, 4);
  EXPECT_FLOAT_EQ(l->speed, 2.5f);
  EXPECT_EQ(l->label, "hi");
  EXPECT_NEAR(l->tint.g, 128 / 255.0f, 1e-6);
  ASSERT_EQ(l->points.size(), 2u);
  EXPECT_EQ(l->target.get(), GameObject::Find("World/Goal"));
  EXPECT_EQ(l->target->tag, "PlayerWin");
  EXPECT_EQ(l->target->transform()->position(), (Vector3{1, 2, 3}));
  ASSERT_EQ(l->many.size(), 2u);
  EXPECT_TRUE(l->many[1] == nullptr);
  EXPECT_EQ(l->awakeCount, 1);
  auto* hand = GameObject::Find("Thrower/Hand")->GetComponent<Linker>();
  EXPECT_EQ(hand->other.get(), l);
}

TEST_F(SceneFiles, ErrorsNameTheFileAndThePath) {
  struct Case {
    const char* doc;
    const char* mustContain;
  };
  const Case cases[] = {
      {R"({"objects":[{"name":"A","components":[{"type":"NoSuchType"}]}]})", "object 'A': unknown component type 'NoSuchType'"},
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Linker","fields":{"cuont":1}}]}]}]})",
       "object 'A/B': component 'Linker': unknown field 'cuont'"},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"count":"four"}}]}]})",
       "component 'Linker': field 'count': expected a number"},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"target":{"ref":"A/Missing"}}}]}]})",
       "reference to missing object 'A/Missing'"},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"other":{"ref":"A"}}}]}]})", ""},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"other":{"ref":"B"}}}]},{"name":"B"}]})",
       "object 'B' has no component"},
      {R"({"objects":[{"nam":"A"}]})", "has no \"name\""},
      {R"({"objects":[{"name":"A","transform":{"position":[1,2]}}]})", "object 'A': transform position"},
      // Numbers beyond their field: no wrap-around, no infinity, no overflowing cast.
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"count":1e300}}]}]})",
       "field 'count': expected an integer"},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"count":3000000000}}]}]})",
       "field 'count': integer out of range"},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"count":4.0}}]}]})", ""},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"speed":1e39}}]}]})",
       "field 'speed': number out of range"},
      {R"({"objects":[{"name":"A","components":[{"type":"Linker","fields":{"points":[[0,0,-4e38]]}}]}]})",
       "field 'points': element 0: number out of range"},
      {R"({"objects":[{"name":"A","transform":{"position":[1e39,0,0]}}]})", "object 'A': transform position"},
      {R"({"objects":[{"name":"A","layer":40}]})", "object 'A': layer must be an integer from 0 to 31"},
  };
  for (const Case& c : cases) {
    json doc = json::parse(c.doc);
    if (std::string(c.mustContain).empty()) {
      EXPECT_NO_THROW(SceneLoader::FromJson(doc, "levels/bad.json")) << c.doc;
      continue;
    }
    try {
      SceneLoader::FromJson(doc, "levels/bad.json");
      ADD_FAILURE() << "no error for " << c.doc;
    } catch (const SceneError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("levels/bad.json: "), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.mustContain), std::string::npos) << msg;
    }
  }
}

TEST_F(SceneFiles, MissingSceneFileIsALoadErrorNotACrash) {
  std::string error;
  EXPECT_FALSE(Engine::Get().LoadSceneNow("NoSuchScene", &error));
  EXPECT_NE(error.find("NoSuchScene.json"), std::string::npos) << error;
}

TEST_F(SceneFiles, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
  LoadJson(TwoObjectScene());
  GameObject* thrower = GameObject::Find("Thrower");
  GameObject* copy = Instantiate(thrower);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Thrower(Clone)");
  auto* l = copy->GetComponent<Linker>();
  // External: still the scene's goal.
  EXPECT_EQ(l->target.get(), GameObject::Find("World/Goal"));
  // Internal: the copy's hand points at the copy, not at the original.
  auto* hand = copy->transform()->Find("Hand")->gameObject()->GetComponent<Linker>();
  EXPECT_EQ(hand->other.get(), l);
  EXPECT_EQ(hand->target.get(), hand->gameObject());
  EXPECT_EQ(l->awakeCount, 1);  // awoke inside Instantiate
  EXPECT_EQ(l->count, 4);
  // Every kind of field arrives as it was.
  auto* from = thrower->GetComponent<Linker>();
  EXPECT_EQ(l->speed, from->speed);
  EXPECT_EQ(l->label, "hi");
  EXPECT_EQ(l->tint, from->tint);
  EXPECT_EQ(l->points, from->points);
  ASSERT_EQ(l->many.size(), 2u);
  EXPECT_EQ(l->many[0].get(), GameObject::Find("World"));
  EXPECT_EQ(l->many[1].get(), nullptr);

  auto* u = thrower->AddComponent<Uneven>();
  u->before = 1;
  u->savedOnly = 2;
  u->loadedOnly = 3;
  u->after = 4;
  u->turn = Quaternion::Euler({10, 20, 30});
  auto* uc = Instantiate(thrower)->GetComponent<Uneven>();
  EXPECT_EQ(uc->before, 1);
  EXPECT_EQ(uc->savedOnly, 0);   // never loaded: the default
  EXPECT_EQ(uc->loadedOnly, 0);  // never saved: left as it is
  EXPECT_EQ(uc->after, 4);
  EXPECT_LT(Quaternion::Angle(uc->turn, u->turn), 1e-3f);
}

TEST_F(SceneFiles, TemplatesAreLiveAndNeverWake) {
  auto tmpl = SceneLoader::ObjectFromJson(
      json::parse(R"({"name":"Ball","components":[{"type":"Linker","fields":{"count":7}}]})"), "Ball.json");
  Prefabs::Put("BallT", tmpl);
  GameObject* t = Prefabs::Get("BallT");
  auto* tl = t->GetComponent<Linker>();
  EXPECT_EQ(tl->awakeCount, 0);
  EXPECT_FALSE(t->activeInHierarchy());
  tl->count = 9;  // a change to the template shows in later copies
  GameObject* copy = Instantiate(t, Vector3{0, 5, 0}, Quaternion::identity());
  EXPECT_EQ(copy->GetComponent<Linker>()->count, 9);
  EXPECT_EQ(copy->GetComponent<Linker>()->awakeCount, 1);
  EXPECT_EQ(copy->transform()->position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(t->transform()->position(), Vector3::zero());
  Prefabs::Clear();
}

TEST_F(SceneFiles, DumpWritesPathsThatLoadBack) {
  LoadJson(TwoObjectScene());
  json dump = SceneLoader::DumpLoaded();
  json doc = {{"name", "Again"}, {"objects", dump["objects"]}};
  LoadJson(doc);
  auto* l = GameObject::Find("Thrower")->GetComponent<Linker>();
  EXPECT_EQ(l->target.get(), GameObject::Find("World/Goal"));
  EXPECT_EQ(l->count, 4);
}

// A parsed scene file is kept between loads, and read ahead on another
// thread: a file changed since must load as it is now, never as it was.
TEST_F(SceneFiles, KeptAndReadAheadFilesFollowTheFileOnDisk) {
  namespace fs = std::filesystem;
  const std::string oldRoot = Assets::Root();
  const fs::path dir = fs::temp_directory_path() / ("arena_scenes_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  auto write = [&](const std::string& name, int count) {
    std::ofstream(dir / "scenes" / (name + ".json"))
        << R"({"objects": [{"name": "Thrower", "components": [{"type": "Linker", "fields": {"count": )" << count
        << "}}]}]}";
  };
  auto countAfterLoading = [](const std::string& name) {
    std::string error;
    EXPECT_TRUE(Engine::Get().LoadSceneNow(name, &error)) << error;
    GameObject* t = GameObject::Find("Thrower");
    return t ? t->GetComponent<Linker>()->count : -1;
  };
  Assets::SetRoot(dir.string());
  write("Kept", 3);
  write("Ahead", 5);
  SceneLoader::ReadAhead({"Ahead", "NotThere"});
  EXPECT_EQ(countAfterLoading("Kept"), 3);
  EXPECT_EQ(countAfterLoading("Ahead"), 5);
  EXPECT_EQ(countAfterLoading("Kept"), 3);  // from the kept parse
  write("Kept", 12345);                     // changed: parsed again
  EXPECT_EQ(countAfterLoading("Kept"), 12345);
  write("Ahead", 7);
  SceneLoader::ReadAhead({"Ahead"});  // kept already, though changed: the load reads it
  EXPECT_EQ(countAfterLoading("Ahead"), 7);
  std::string error;
  EXPECT_FALSE(Engine::Get().LoadSceneNow("NotThere", &error));
  EXPECT_NE(error.find("cannot read the scene file"), std::string::npos) << error;
  // The templates a scene names are read ahead with it, and follow their
  // files too: one changed after the read-ahead builds as it is now.
  fs::create_directories(dir / "prefabs");
  auto writeTemplate = [&](int count) {
    std::ofstream(dir / "prefabs" / "Tpl.json")
        << R"({"object": {"name": "Thrower", "components": [{"type": "Linker", "fields": {"count": )" << count
        << "}}]}}";
  };
  writeTemplate(9);
  std::ofstream(dir / "scenes" / "WithTemplate.json")
      << R"({"objects": [{"name": "Holder", "components": [{"type": "PrefabInstance", "fields": {"prefab": {"prefab": "Tpl"}}}]}]})";
  SceneLoader::ReadAhead({"WithTemplate"});
  writeTemplate(11);
  EXPECT_EQ(countAfterLoading("WithTemplate"), 11);
  Prefabs::Clear();
  EXPECT_EQ(countAfterLoading("WithTemplate"), 11);  // built again from the kept parse
  Assets::SetRoot(oldRoot);
  fs::remove_all(dir);
}

// A scene file's later loads are made from what its first build made and
// set: they must give the same objects, in the same order, with the same
// values, as the file says, whatever the game did to the earlier copy.
namespace {
struct SceneDir {
  std::filesystem::path dir;
  std::string oldRoot = Assets::Root();
  explicit SceneDir(const std::string& tag) {
    dir = std::filesystem::temp_directory_path() / ("arena_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    Assets::SetRoot(dir.string());
  }
  ~SceneDir() {
    Assets::SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

const char* kKeptScene = R"({"name": "Kept", "objects": [
  {"name": "World", "tag": "Respawn", "layer": 5, "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 2, 2]},
   "children": [{"name": "Goal", "tag": "PlayerWin", "active": false},
                {"name": "Panel", "transform": {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -10], "anchoredPosition": [4, 5]}}}]},
  {"name": "Thrower", "components": [
     {"type": "Linker", "enabled": false, "fields": {"count": 4, "label": "hi", "tint": "#ff8000", "points": [[0,0,0],[1,1,1]],
        "target": {"ref": "World/Goal"}, "many": [{"ref": "World"}, null, {"prefab": "Tpl"}]}},
     {"type": "Uneven", "fields": {"before": 2, "turn": [0, 45, 0]}},
     {"type": "Tally", "fields": {"mark": 3, "late": 8}}],
   "children": [{"name": "Hand", "components": [{"type": "Linker", "fields": {
        "other": {"ref": "Thrower", "component": "Linker"}, "target": {"ref": "Thrower/Hand"}}}]}]},
  {"name": "Holder", "components": [{"type": "PrefabInstance", "fields": {"prefab": {"prefab": "Tpl"}}}]}
]})";
const char* kTemplate = R"({"object": {"name": "Tpl", "components": [{"type": "Linker", "fields": {"count": 9, "label": "file"}}]}})";

// Every object of the loaded scene, depth first, with what --dump-scene does not show.
std::vector<std::string> Shape() {
  std::vector<std::string> out;
  std::vector<GameObject*> todo;
  for (GameObject* r : Engine::Get().LoadedRoots()) todo.push_back(r);
  std::reverse(todo.begin(), todo.end());
  while (!todo.empty()) {
    GameObject* g = todo.back();
    todo.pop_back();
    std::string line = g->Path() + " layer " + std::to_string(g->layer);
    for (auto& c : g->components()) line += " " + c->TypeName();
    out.push_back(line);
    for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) todo.push_back(it->get());
  }
  return out;
}

// The objects' ids less the first one: the order they were made in.
std::vector<int64_t> IdSteps() {
  std::vector<int64_t> ids;
  std::vector<GameObject*> todo;
  for (GameObject* r : Engine::Get().LoadedRoots()) todo.push_back(r);
  while (!todo.empty()) {
    GameObject* g = todo.back();
    todo.pop_back();
    ids.push_back(g->GetInstanceID());
    for (auto& c : g->components()) ids.push_back(c->GetInstanceID());
    for (auto& ch : g->children()) todo.push_back(ch.get());
  }
  const int64_t first = *std::min_element(ids.begin(), ids.end());
  for (auto& id : ids) id -= first;
  return ids;
}
}  // namespace

TEST_F(SceneFiles, ASceneMadeTwiceFromItsKeptFormEqualsOneReadFresh) {
  SceneDir files("kept");
  files.Write("scenes/Kept.json", kKeptScene);
  files.Write("prefabs/Tpl.json", kTemplate);
  std::string error;
  // The first load builds from json and keeps the built form (and builds
  // the template a reference names, once per run).
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  // The game changes that copy: none of it may reach the next loads.
  auto meddle = [] {
    GameObject* thrower = GameObject::Find("Thrower");
    auto* l = thrower->GetComponent<Linker>();
    l->count = 99;
    l->label = "changed";
    l->points.clear();
    l->many.clear();
    thrower->GetComponent<Uneven>()->turn = Quaternion::identity();
    thrower->GetComponent<Tally>()->mark.value = -1;
    GameObject::Find("World")->transform()->SetLocalPosition({7, 7, 7});
    GameObject::Find("World")->tag = "Untagged";
    Engine::Get().DestroyImmediate(GameObject::Find("Thrower/Hand"));
  };
  meddle();
  // A fresh read of the file: its json built now, as every load did before.
  ASSERT_NE(SceneLoader::SceneFile("Kept", error), nullptr) << error;
  Engine::Get().ActivateScene(std::make_shared<Scene>());
  Engine::Get().ActivateScene(SceneLoader::FromJson(*SceneLoader::SceneFile("Kept", error), "Kept.json"));
  const json fresh = SceneLoader::DumpLoaded();
  const auto shape = Shape();
  const auto ids = IdSteps();
  meddle();
  Tally::loads = 0;
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
    EXPECT_EQ(SceneLoader::DumpLoaded(), fresh) << "load " << load;
    EXPECT_EQ(Shape(), shape);
    EXPECT_EQ(IdSteps(), ids);  // made in the same order
    // References land on this load's objects, templates on the template.
    GameObject* t = GameObject::Find("Thrower");
    auto* lk = t->GetComponent<Linker>();
    GameObject* world = nullptr;
    for (GameObject* r : Engine::Get().LoadedRoots())
      if (r->name == "World") world = r;
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(lk->target.get(), world->transform()->Find("Goal")->gameObject());
    ASSERT_EQ(lk->many.size(), 3u);
    EXPECT_EQ(lk->many[0].get(), world);
    EXPECT_EQ(lk->many[1].get(), nullptr);
    EXPECT_EQ(lk->many[2].get(), Prefabs::Get("Tpl"));
    auto* hand = GameObject::Find("Thrower/Hand")->GetComponent<Linker>();
    EXPECT_EQ(hand->other.get(), lk);
    EXPECT_EQ(hand->target.get(), hand->gameObject());
    EXPECT_FALSE(lk->enabled());
    EXPECT_EQ(hand->awakeCount, 1);
    EXPECT_EQ(t->GetComponent<Tally>()->mark.value, 3);
    meddle();
  }
  // Made from the kept form: the field's codec never read json again.
  EXPECT_EQ(Tally::loads, 0);
  // The file changed on disk (same length, one digit): read and built again.
  std::string text = kKeptScene;
  const size_t at = text.find("\"count\": 4");
  ASSERT_NE(at, std::string::npos);
  text[at + 9] = '6';
  files.Write("scenes/Kept.json", text);
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  EXPECT_EQ(GameObject::Find("Thrower")->GetComponent<Linker>()->count, 6);
  EXPECT_EQ(Tally::loads, 1);
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  EXPECT_EQ(GameObject::Find("Thrower")->GetComponent<Linker>()->count, 6);
  EXPECT_EQ(Tally::loads, 1);  // and kept again
  Prefabs::Clear();
}

// A component whose fields are not the same list at every load (here: one
// more field once a switch is thrown) cannot follow its recording: that load
// is built from the file's json, as if nothing were kept, and says the same.
TEST_F(SceneFiles, AKeptFormThatNoLongerFitsItsComponentsIsBuiltFromJson) {
  SceneDir files("refit");
  files.Write("scenes/Kept.json", kKeptScene);
  files.Write("prefabs/Tpl.json", kTemplate);
  std::string error;
  Tally::extra = false;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  Tally::extra = true;
  Engine::Get().ActivateScene(std::make_shared<Scene>());
  Engine::Get().ActivateScene(SceneLoader::FromJson(*SceneLoader::SceneFile("Kept", error), "Kept.json"));
  const json fresh = SceneLoader::DumpLoaded();
  ASSERT_EQ(GameObject::Find("Thrower")->GetComponent<Tally>()->late, 8);
  Tally::loads = 0;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  EXPECT_EQ(SceneLoader::DumpLoaded(), fresh);
  EXPECT_EQ(GameObject::Find("Thrower")->GetComponent<Tally>()->late, 8);
  EXPECT_EQ(Tally::loads, 1);  // from json
  Tally::extra = false;
  Prefabs::Clear();
}

// Templates stay live: a template changed at run time shows in the copies a
// later load of a kept scene makes, while the scene's own objects come as
// the file says; a template dropped and gone from disk is the same load error
// a first build gives.
TEST_F(SceneFiles, KeptScenesCopyTheLiveTemplateAndReportAGoneOneAsBefore) {
  SceneDir files("live");
  files.Write("scenes/Kept.json", kKeptScene);
  files.Write("prefabs/Tpl.json", kTemplate);
  std::string error;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  auto copyOf = [] {
    GameObject* copy = GameObject::Find("Holder/Tpl");
    return copy ? copy->GetComponent<Linker>() : nullptr;
  };
  ASSERT_NE(copyOf(), nullptr);
  EXPECT_EQ(copyOf()->count, 9);
  Prefabs::Get("Tpl")->GetComponent<Linker>()->count = 12;
  GameObject::Find("Thrower")->GetComponent<Linker>()->count = 50;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  EXPECT_EQ(copyOf()->count, 12);
  EXPECT_EQ(copyOf()->label, "file");
  EXPECT_EQ(GameObject::Find("Thrower")->GetComponent<Linker>()->count, 4);
  // Dropped: the next load builds the template from its file again.
  Prefabs::Clear();
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  EXPECT_EQ(copyOf()->count, 9);
  // Dropped and gone: the scene's load fails, naming the field, as the
  // first build of that text would.
  Prefabs::Clear();
  std::filesystem::remove(files.dir / "prefabs/Tpl.json");
  EXPECT_FALSE(Engine::Get().LoadSceneNow("Kept", &error));
  EXPECT_NE(error.find("Kept.json: object 'Thrower': component 'Linker': field 'many': element 2: no prefab 'Tpl'"),
            std::string::npos)
      << error;
  Prefabs::Clear();
}

// A copy carries a rotation as a file would (euler degrees), bit for bit what
// the json round trip gives, and a component reference by the object it is
// on (the first component of the type there).
TEST_F(SceneFiles, InstantiateCarriesRotationsAndComponentReferencesAsAFileWould) {
  LoadJson(TwoObjectScene());
  GameObject* thrower = GameObject::Find("Thrower");
  auto* u = thrower->AddComponent<Uneven>();
  u->turn = Quaternion::Euler({12.345f, 67.89f, -101.5f});
  GameObject* other = GameObject::Find("World");
  auto* first = other->AddComponent<Linker>();
  auto* second = other->AddComponent<Linker>();
  thrower->GetComponent<Linker>()->other = second;
  GameObject* copy = Instantiate(thrower);
  Quaternion viaFile;
  struct Null : Fields {
    Null() : Fields(Mode::Dump) {}
    GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
    nlohmann::json RefToJson(const GameObject*) override { return nullptr; }
  } f;
  FieldCodec<Quaternion>::Load(FieldCodec<Quaternion>::Save(u->turn, f), viaFile, f);
  const Quaternion got = copy->GetComponent<Uneven>()->turn;
  EXPECT_EQ(std::memcmp(&got, &viaFile, sizeof got), 0);
  EXPECT_EQ(copy->GetComponent<Linker>()->other.get(), first);
}

// A copier's copies are Instantiate's, copy after copy: the same fields,
// references inside the tree on each copy's own objects (never on the first
// copy's), references outside kept, and the same wake-ups; a component
// added to, removed from or replaced in the original's tree between copies
// shows in the next copy as it would in Instantiate's.
TEST_F(SceneFiles, ACopierMakesWhatInstantiateMakesCopyAfterCopy) {
  struct Case {
    const char* name;
    bool underParent;
    // Done to the original before copy k (0-based).
    std::function<void(GameObject* original, int k)> between;
  };
  const std::vector<Case> cases = {
      {"unchanged, as roots", false, [](GameObject*, int) {}},
      {"unchanged, under a parent", true, [](GameObject*, int) {}},
      {"a component added", true,
       [](GameObject* o, int k) {
         if (k != 1) return;
         auto* u = o->AddComponent<Uneven>();
         u->before = 5;
         u->after = 6;
         u->turn = Quaternion::Euler({1, 2, 3});
       }},
      {"a component removed", true,
       [](GameObject* o, int k) {
         if (k == 2) Engine::Get().DestroyImmediate(o->transform()->Find("Hand")->gameObject()->GetComponent<Linker>());
       }},
      {"a component replaced by one of its class", true,
       [](GameObject* o, int k) {
         if (k != 1) return;
         Engine::Get().DestroyImmediate(o->GetComponent<Tally>());
         o->AddComponent<Tally>()->mark.value = 77;
       }},
      {"a child added", false,
       [](GameObject* o, int k) {
         if (k != 2) return;
         GameObject* c = GameObject::Create("Late");
         c->transform()->SetParent(o->transform(), false);
         auto* l = c->AddComponent<Linker>();
         l->other = o->GetComponent<Linker>();
         l->target = GameObject::Find("World");
         c->SetActive(false);
       }},
  };
  auto inside = [](const GameObject* g, const GameObject* root) {
    for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
      if (t->gameObject() == root) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadJson(TwoObjectScene());
    GameObject* original = GameObject::Find("Thrower");
    original->AddComponent<Tally>()->mark.value = 3;
    original->GetComponent<Linker>()->points.push_back({4, 5, 6});
    Transform* parent = c.underParent ? GameObject::Create("Rows")->transform() : nullptr;
    Copier copier(original);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      c.between(original, k);
      GameObject* plain = Instantiate(original, parent);
      GameObject* made = copier.Make(parent);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(SceneLoader::Dump(made), SceneLoader::Dump(plain));
      EXPECT_EQ(made->transform()->parent(), parent);
      const std::vector<Linker*> links = made->GetComponentsInChildren<Linker>(true);
      const std::vector<Linker*> plainLinks = plain->GetComponentsInChildren<Linker>(true);
      ASSERT_EQ(links.size(), plainLinks.size());
      for (size_t i = 0; i < links.size(); ++i) {
        Linker* l = links[i];
        EXPECT_EQ(l->awakeCount, plainLinks[i]->awakeCount);
        std::vector<const GameObject*> refs = {l->target.get(), l->other ? l->other->gameObject() : nullptr};
        for (auto& m : l->many) refs.push_back(m.get());
        for (const GameObject* r : refs) {
          if (!r) continue;
          EXPECT_FALSE(inside(r, original)) << r->Path();
          EXPECT_FALSE(inside(r, plain)) << r->Path();
        }
        // The hand's references are this copy's own.
        if (l->gameObject()->name == "Hand") {
          EXPECT_EQ(l->other.get(), made->GetComponent<Linker>());
          EXPECT_EQ(l->target.get(), l->gameObject());
        }
      }
    }
  }
}

// A switch checks the file, unloads the old scene, then builds: the build
// takes the parse its check read (no second read), as long as that parse is
// still the kept one; a load without a check, or after the file was read
// again, follows the file on disk.
TEST_F(SceneFiles, ASwitchBuildsTheTextItsCheckRead) {
  SceneDir files("checked");
  auto write = [&](int count) {
    files.Write("scenes/Kept.json", R"({"objects": [{"name": "Thrower", "components": [{"type": "Linker", "fields": {"count": )" +
                                        std::to_string(count) + "}}]}]}");
  };
  auto countOf = [](const std::shared_ptr<Scene>& s) {
    return s->roots.at(0)->GetComponent<Linker>()->count;
  };
  write(3);
  std::string error;
  auto checked = SceneLoader::SceneFile("Kept", error);
  ASSERT_NE(checked, nullptr) << error;
  write(4);
  EXPECT_EQ(countOf(SceneLoader::LoadFile("Kept", checked)), 3);
  EXPECT_EQ(countOf(SceneLoader::LoadFile("Kept", checked)), 3);  // from the built form
  EXPECT_EQ(countOf(SceneLoader::LoadFile("Kept")), 4);           // read again: the file now
  EXPECT_EQ(countOf(SceneLoader::LoadFile("Kept", checked)), 4);  // that parse is gone: read
  // Through the engine: the check and the build of one switch.
  write(5);
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Kept", &error)) << error;
  EXPECT_EQ(GameObject::Find("Thrower")->GetComponent<Linker>()->count, 5);
}
