#pragma once
// Shared set-up for tests that run frames: a clean engine, the scene loader
// installed, and helpers to step game time explicitly.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace Arena::Testing {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Runs n headless frames (1/60 s each).
  void Frames(int n = 1);
  /// Runs frames until at least seconds of game time have passed.
  void Seconds(double seconds);
  /// Builds a scene from inline json and makes it active at once.
  Scene* LoadJson(const nlohmann::json& doc);
};

}  // namespace Arena::Testing
