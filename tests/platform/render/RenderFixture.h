#pragma once
// Shared set-up of the renderer tests: a fresh engine with an empty active scene.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"

namespace Arena::RenderTest {

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    auto scene = std::make_shared<Scene>();
    scene->name = "RenderTest";
    Engine::Get().ActivateScene(scene);
    savedW_ = Screen::width;
    savedH_ = Screen::height;
  }
  void TearDown() override {
    Engine::Get().Reset();
    Screen::width = savedW_;
    Screen::height = savedH_;
  }

 private:
  int savedW_ = 540, savedH_ = 960;
};

/// The lit room the screenshot tests draw: floor, walls, targets, two
/// characters, a ball, a see-through goal plate, camera and sun.
struct Room {
  GameObject* camera = nullptr;
  GameObject* ball = nullptr;
  GameObject* player = nullptr;
  GameObject* rival = nullptr;
  GameObject* floor = nullptr;
};
Room BuildRoom();

}  // namespace Arena::RenderTest
