// Every scene the game ships loads from its file and runs a few seconds
// headless without an engine error: a broken reference, a misspelt field or a
// missing template shows up here, not in front of a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"

using namespace Arena;

namespace {
using ShippedScenes = Testing::EngineFixture;
}

TEST_F(ShippedScenes, EachLoadsAndRunsWithoutEngineErrors) {
  std::vector<std::string> errors;
  Trace::SetSink([&](const nlohmann::json& line) {
    if (line.value("kind", "") == "log" && line.value("level", "") == "error") errors.push_back(line.value("text", ""));
  });
  int scenes = 0;
  for (auto& entry : std::filesystem::directory_iterator(Assets::Path("scenes"))) {
    std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".json" || name == "build") continue;
    ++scenes;
    errors.clear();
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow(name, &error)) << error;
    Seconds(3);
    EXPECT_TRUE(errors.empty()) << name << ": " << (errors.empty() ? "" : errors.front());
  }
  Trace::SetSink(nullptr);
  EXPECT_GE(scenes, 3);
}

namespace {
// Everything a built tree holds, in the order it was made: the dump (fields,
// references as paths, hierarchy), the layers, the exact local rotations, and
// the objects' and components' ids less the first one.
nlohmann::json Describe(const Scene& scene) {
  nlohmann::json out = nlohmann::json::array();
  std::vector<int64_t> ids;
  std::vector<const GameObject*> todo;
  for (auto it = scene.roots.rbegin(); it != scene.roots.rend(); ++it) todo.push_back(it->get());
  nlohmann::json layers = nlohmann::json::array();
  while (!todo.empty()) {
    const GameObject* g = todo.back();
    todo.pop_back();
    const Quaternion q = g->transform()->localRotation();
    layers.push_back({g->layer, q.x, q.y, q.z, q.w});
    ids.push_back(g->GetInstanceID());
    for (auto& c : g->components()) ids.push_back(c->GetInstanceID());
    for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) todo.push_back(it->get());
  }
  for (auto& r : scene.roots) out.push_back(SceneLoader::Dump(r.get()));
  const int64_t first = ids.empty() ? 0 : *std::min_element(ids.begin(), ids.end());
  for (auto& id : ids) id -= first;
  return {{"name", scene.name}, {"objects", out}, {"layers", layers}, {"ids", ids}};
}
}  // namespace

// A shipped scene loaded again is made from the built form its first load
// kept: it must be the very tree its json builds, field for field (every
// codec the game's scenes use), reference for reference, in the same order.
TEST_F(ShippedScenes, EachMadeFromItsKeptFormIsTheTreeItsJsonBuilds) {
  int scenes = 0;
  for (auto& entry : std::filesystem::directory_iterator(Assets::Path("scenes"))) {
    std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".json" || name == "build") continue;
    ++scenes;
    const std::string path = Assets::Path("scenes/" + name + ".json");
    std::string error;
    auto doc = SceneLoader::SceneFile(name, error);
    ASSERT_NE(doc, nullptr) << error;
    auto first = SceneLoader::LoadFile(name);  // from json; keeps its built form
    auto fresh = SceneLoader::FromJson(*doc, path);
    if (fresh->name.empty()) fresh->name = name;
    const nlohmann::json want = Describe(*fresh);
    EXPECT_EQ(Describe(*first), want) << name;
    for (int load = 0; load < 2; ++load) EXPECT_EQ(Describe(*SceneLoader::LoadFile(name)), want) << name << " " << load;
  }
  EXPECT_GE(scenes, 3);
}
