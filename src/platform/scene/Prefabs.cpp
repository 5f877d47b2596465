/*
 * Hands out shared template trees by name, building each from its JSON file on first request. Get
 * looks in the table first, so a tree registered through Put is returned without touching a file.
 * Building can re-enter Get for templates that references name.
 */
#include "platform/scene/Prefabs.h"

#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/scene/SceneLoader.h"

namespace Arena::Prefabs {

namespace {
std::map<std::string, std::shared_ptr<GameObject>>& Table() {
  static std::map<std::string, std::shared_ptr<GameObject>> t;
  return t;
}
// Names being loaded: a template that refers to itself would recurse forever.
std::map<std::string, bool>& Loading() {
  static std::map<std::string, bool> l;
  return l;
}
}  // namespace

GameObject* Get(const std::string& name) {
  auto it = Table().find(name);
  if (it != Table().end()) return it->second.get();
  if (Loading()[name]) {
    Debug::LogError("prefab '" + name + "' refers to itself while loading");
    return nullptr;
  }
  std::string path = Assets::Path("prefabs/" + name + ".json");
  SceneLoader::ParseFailure failure;
  std::string why;
  // Parsed ahead with the scene that names it, or now.
  std::shared_ptr<const nlohmann::json> doc = SceneLoader::ParsedFile(path, failure, &why);
  if (failure == SceneLoader::ParseFailure::Unreadable) {
    Debug::LogError(path + ": cannot read the prefab file (" + why + ")");
    return nullptr;
  }
  if (failure == SceneLoader::ParseFailure::NotJson) {
    Debug::LogError(path + ": " + why);
    return nullptr;
  }
  if (!doc || !doc->is_object() || !doc->contains("object")) {
    Debug::LogError(path + ": not a prefab file (needs {\"object\": {...}})");
    return nullptr;
  }
  // Marked before building because references resolve during it: if A names B and B names A, the
  // inner Get("A") returns nullptr, so B fails, then A.
  Loading()[name] = true;
  std::shared_ptr<GameObject> root;
  try {
    root = SceneLoader::ObjectFromJson((*doc)["object"], path);
  } catch (const SceneError& e) {
    Debug::LogError(e.what());
  }
  Loading().erase(name);
  if (!root) return nullptr;
  // Stored only on success, so a failed name is tried again next time. The table owns the tree;
  // callers get a bare pointer.
  Table()[name] = root;
  return root.get();
}

void Put(const std::string& name, std::shared_ptr<GameObject> root) { Table()[name] = std::move(root); }

void Clear() { Table().clear(); }

}  // namespace Arena::Prefabs
