#pragma once
// A loaded scene: its name, build index and root objects.

#include <memory>
#include <string>
#include <vector>

namespace Arena {

class GameObject;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  /// Root objects in file order; the scene owns them.
  std::vector<std::shared_ptr<GameObject>> roots;
  /// True while the engine holds this scene as active or persistent.
  bool isLoaded = false;

  std::vector<GameObject*> GetRootGameObjects() const;
  /// Adds obj as the last root (obj must have no parent).
  void AddRoot(std::shared_ptr<GameObject> obj);
};

}  // namespace Arena
