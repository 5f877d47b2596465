#include "platform/scene/SceneManager.h"

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace Arena {

namespace {
std::vector<std::string> ReadBuildList() {
  std::vector<std::string> names;
  std::string text;
  std::string path = Assets::Path("scenes/build.json");
  if (!Assets::ReadFile(path, text)) return names;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Debug::LogError(path + ": needs {\"scenes\": [\"Main\", ...]}");
    return names;
  }
  for (auto& s : doc["scenes"])
    if (s.is_string()) names.push_back(s.get<std::string>());
  return names;
}
}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
  static std::vector<std::string> list = ReadBuildList();
  return list;
}

bool SceneManager::IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == ' ' || name.back() == ' ') return false;
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

void SceneManager::LoadScene(const std::string& name) { Engine::Get().RequestSceneLoad(name); }

void SceneManager::LoadScene(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Debug::LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(list[buildIndex]);
}

Scene& SceneManager::GetActiveScene() {
  static Scene none;
  Scene* s = Engine::Get().activeScene();
  return s ? *s : none;
}

namespace {
// A scene name is a plain name from the build list, never a path.
bool PlainNameOrError(const std::string& name, std::string& error) {
  if (SceneManager::IsPlainName(name)) return true;
  error = "scene '" + name + "': not a scene name (letters, digits, '_', '-' and spaces only)";
  return false;
}

// The parse the last check on this thread found (a switch checks, unloads
// the old scene, then builds the one it checked).
struct Checked {
  std::string name;
  std::shared_ptr<const nlohmann::json> doc;
};
thread_local Checked t_checked;
}  // namespace

std::shared_ptr<Scene> SceneManager::Build(const std::string& name, std::string& error) {
  Checked checked = std::move(t_checked);
  t_checked = {};
  if (!PlainNameOrError(name, error)) return nullptr;
  try {
    auto scene = SceneLoader::LoadFile(name, checked.name == name ? checked.doc : nullptr);
    const auto& list = BuildList();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == name) scene->buildIndex = static_cast<int>(i);
    return scene;
  } catch (const SceneError& e) {
    error = e.what();
    return nullptr;
  }
}

void SceneManager::Install() {
  Engine::Get().SetSceneFactory(&SceneManager::Build,
  // A missing or broken file, or a name that is no plain scene name, is found
  // before the active scene goes, so a bad name leaves the game where it was.
  [](const std::string& name, std::string& error) {
    t_checked = {};
    if (!PlainNameOrError(name, error)) return false;
    t_checked = {name, SceneLoader::SceneFile(name, error)};
    return t_checked.doc != nullptr;
  });
}

}  // namespace Arena
