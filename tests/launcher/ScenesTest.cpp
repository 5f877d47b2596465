// Every scene the game ships loads from its file and runs a few seconds
// headless without an engine error: a broken reference, a misspelt field or a
// missing template shows up here, not in front of a player.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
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
