// libFuzzer target for the scene and template loader, linked with every
// component the game registers (the whole game, as the arena program).
//
// Arbitrary bytes are parsed as JSON. A document with an "object" member is
// read as a template (ObjectFromJson), anything else as a scene (FromJson).
// A load may fail only with SceneError. A scene that loads is dumped the way
// --dump-scene writes it and that dump must load again as a scene; a loaded
// template is copied with Instantiate under a holder object and dumped.
// Templates named by {"prefab": ...} load from the game's assets folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLoader.h"

using namespace Arena;
using Json = nlohmann::json;

namespace {

// A reference names its object by path, so a dump can only find its targets
// again when no name holds a '/' and no two siblings share a name (the
// loader takes the first match). Such trees still load; they are just not
// held to the round trip.
bool PathsAreUnique(const GameObject* g) {
  std::set<std::string> names;
  for (auto& c : g->children()) {
    if (c->name.find('/') != std::string::npos || !names.insert(c->name).second) return false;
    if (!PathsAreUnique(c.get())) return false;
  }
  return true;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "scene_fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

void FuzzScene(const Json& doc) {
  std::shared_ptr<Scene> scene;
  try {
    scene = SceneLoader::FromJson(doc, "fuzz.json");
  } catch (const SceneError&) {
    return;
  }
  std::set<std::string> rootNames;
  bool unique = true;
  for (auto& r : scene->roots) {
    unique = unique && r->name.find('/') == std::string::npos && rootNames.insert(r->name).second &&
             PathsAreUnique(r.get());
  }
  Json dump = {{"name", scene->name}, {"objects", Json::array()}};
  for (auto& r : scene->roots) dump["objects"].push_back(SceneLoader::Dump(r.get()));
  if (!unique) return;
  try {
    auto again = SceneLoader::FromJson(dump, "dump.json");
    if (again->roots.size() != scene->roots.size()) Fail("the dump reloads with another root count", dump.dump());
  } catch (const SceneError& e) {
    Fail("the dump of a loaded scene does not load", std::string(e.what()) + "\n" + dump.dump());
  }
}

void FuzzTemplate(const Json& obj) {
  std::shared_ptr<GameObject> root;
  try {
    root = SceneLoader::ObjectFromJson(obj, "fuzz-prefab.json");
  } catch (const SceneError&) {
    return;
  }
  // A holder outside any scene: the copy is made but never awakes.
  auto holder = GameObject::CreateDetached("Holder");
  GameObject* copy = Instantiate(root.get(), holder->transform());
  if (!copy) Fail("Instantiate returned no copy", obj.dump());
  if (copy->name != root->name + "(Clone)") Fail("the copy is misnamed", copy->name);
  if (copy->components().size() != root->components().size()) Fail("the copy lost components", obj.dump());
  (void)SceneLoader::Dump(copy);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetEcho(false);  // a missing template logs one line per load
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Json doc = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  if (doc.is_object() && doc.contains("object"))
    FuzzTemplate(doc["object"]);
  else
    FuzzScene(doc);
  return 0;
}
