// Modules that join the frame while a phase runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

using namespace Arena;

namespace {

struct Counting : Module {
  int fixed = 0, tweens = 0;
  void OnFixedStep(float) override { ++fixed; }
  void OnTweens(float) override { ++tweens; }
};

// Registers many modules from inside its own fixed step, as a layer that
// registers lazily does when a physics callback first uses it.
struct Spawner : Module {
  std::vector<std::unique_ptr<Counting>> made;
  void OnFixedStep(float) override {
    if (!made.empty()) return;
    for (int i = 0; i < 64; ++i) {
      made.push_back(std::make_unique<Counting>());
      Engine::Get().AddModule(made.back().get());
    }
  }
};

class ModuleTest : public Testing::EngineFixture {};

TEST_F(ModuleTest, AModuleAddedDuringAPhaseJoinsFromTheNextPhase) {
  Spawner spawner;
  Engine::Get().AddModule(&spawner);
  Engine::Get().Frame(0.02);  // one fixed step: the spawner adds 64 modules in it
  ASSERT_EQ(spawner.made.size(), 64u);
  for (auto& m : spawner.made) {
    EXPECT_EQ(m->fixed, 0);   // not called in the phase that added it
    EXPECT_EQ(m->tweens, 1);  // but in the next phase of the same frame
  }
  Engine::Get().Frame(0.02);
  for (auto& m : spawner.made) EXPECT_EQ(m->fixed, 1);
  for (auto& m : spawner.made) Engine::Get().RemoveModule(m.get());
  Engine::Get().RemoveModule(&spawner);
}

}  // namespace
