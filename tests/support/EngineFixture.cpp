/*
 * Resets the engine around each test, starts it on an empty scene and advances game time only in
 * explicit 1/60 s frames.
 */
#include "support/EngineFixture.h"

#include "platform/scene/SceneManager.h"

namespace Arena::Testing {

void EngineFixture::SetUp() {
  Engine::Get().Reset();
  SceneManager::Install();
  auto empty = std::make_shared<Scene>();
  empty->name = "Test";
  Engine::Get().ActivateScene(empty);
}

void EngineFixture::TearDown() { Engine::Get().Reset(); }

void EngineFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0 / 60.0);
}

void EngineFixture::Seconds(double seconds) {
  // The slack keeps rounding in the summed time from adding a frame: 0.25 s stays 15 frames.
  double end = Engine::Get().time() + seconds - 1e-9;
  while (Engine::Get().time() < end) Engine::Get().Frame(1.0 / 60.0);
}

Scene* EngineFixture::LoadJson(const nlohmann::json& doc) {
  auto scene = SceneLoader::FromJson(doc, "inline.json");
  Engine::Get().ActivateScene(scene);
  return scene.get();
}

}  // namespace Arena::Testing
