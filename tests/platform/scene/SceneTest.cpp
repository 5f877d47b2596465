// Scene files, templates, copies and their references.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
