#pragma once
// Scenes by name or by index in the build list (assets/scenes/build.json).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace Arena {

class SceneManager {
 public:
  /// Loads the scene in phase 2 of the next frame (see Engine::Frame).
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  /// The active scene (a placeholder with an empty name before any load).
  static Scene& GetActiveScene();
  /// Names of the build list, in order.
  static const std::vector<std::string>& BuildList();
  static int sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }
  /// True for a scene name the loader takes: 1 to 64 letters, digits, '_',
  /// '-' or spaces, no leading or trailing space. A name is never a path
  /// ("../x", "a/b", "C:\\x" and "" are refused).
  static bool IsPlainName(const std::string& name);
  /// Installs the file loader into the engine (the app and test fixtures call
  /// it once). It loads assets/scenes/<name>.json for plain names only.
  static void Install();
  /// Builds the named scene from its file, not yet active (Engine::ActivateScene
  /// wakes it); nullptr and why when it cannot. Touches no loaded scene, so it
  /// may run on another thread while the main one touches no object either.
  static std::shared_ptr<Scene> Build(const std::string& name, std::string& error);
};

}  // namespace Arena
