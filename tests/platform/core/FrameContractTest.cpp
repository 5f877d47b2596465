// The frame's contract with game code: when objects made during a frame
// start, when scene loads happen, how much time a long frame counts, and the
// precision of the summed clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace Arena;

namespace {

using FrameContract = Testing::EngineFixture;

// Counts its own moments.
class Counter : public Behaviour {
 public:
  bool started = false;
  int fixed = 0, updates = 0;
  void Start() override { started = true; }
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

// Where a frame can make a new object.
enum class Maker { Input, Start, FixedStep, Tweens, Update, FrameEnd };

// Makes one object with a Counter at the chosen moment of the next frame.
struct MakerModule : Module {
  Maker when;
  Counter* made = nullptr;
  bool armed = false;
  void Make() {
    if (!armed) return;
    armed = false;
    made = GameObject::Create("Made")->AddComponent<Counter>();
  }
  void OnInput() override { if (when == Maker::Input) Make(); }
  void OnFixedStep(float) override { if (when == Maker::FixedStep) Make(); }
  void OnTweens(float) override { if (when == Maker::Tweens) Make(); }
  void OnFrameEnd() override { if (when == Maker::FrameEnd) Make(); }
};
class MakerBehaviour : public Behaviour {
 public:
  MakerModule* m = nullptr;
  void Start() override { if (m->when == Maker::Start) m->Make(); }
  void Update() override { if (m->when == Maker::Update) m->Make(); }
};

}  // namespace

// Objects made in phases 1 to 3 start in phase 3 and take the frame's fixed
// step; those made in phases 4 and 5 start at the end of phase 5 and update
// in the frame; later ones start in the next frame.
TEST_F(FrameContract, ObjectsMadeDuringAFrameStartWhenTheDocumentSays) {
  struct Case {
    Maker when;
    const char* what;
    bool started;
    int fixed, updates;  // in the frame that made it (one fixed step)
  };
  const Case cases[] = {
      {Maker::Input, "button handler (phase 1)", true, 1, 1},
      {Maker::Start, "Start (phase 3)", true, 1, 1},
      {Maker::FixedStep, "physics callback (phase 4)", true, 0, 1},
      {Maker::Tweens, "tween handler (phase 5)", true, 0, 1},
      {Maker::Update, "Update (phase 6)", false, 0, 0},
      {Maker::FrameEnd, "frame end (phase 10)", false, 0, 0},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Engine::Get().ActivateScene(std::make_shared<Scene>());
    MakerModule module;
    module.when = c.when;
    Engine::Get().AddModule(&module);
    auto* maker = GameObject::Create("Maker")->AddComponent<MakerBehaviour>();
    maker->m = &module;
    // The maker's Start runs in the first frame: arm before it.
    module.armed = true;
    Engine::Get().Frame(Time::fixedDeltaTime);  // exactly one fixed step
    ASSERT_NE(module.made, nullptr) << c.what;
    EXPECT_EQ(module.made->started, c.started) << c.what;
    EXPECT_EQ(module.made->fixed, c.fixed) << c.what;
    EXPECT_EQ(module.made->updates, c.updates) << c.what;
    // Whatever the moment, the next frame has it fully in.
    int fixedBefore = module.made->fixed;
    Engine::Get().Frame(Time::fixedDeltaTime);
    EXPECT_TRUE(module.made->started) << c.what;
    EXPECT_EQ(module.made->fixed, fixedBefore + 1) << c.what;
    Engine::Get().RemoveModule(&module);
  }
}

// ----- scene loads ------------------------------------------------------------

namespace {
std::vector<std::string> g_loadLog;

class SceneMark : public Behaviour {
 public:
  std::string scene;
  std::function<void()> onAwake;
  void Awake() override {
    g_loadLog.push_back(scene + ".Awake@" + std::to_string(Time::frameCount));
    if (onAwake) onAwake();
  }
  void Start() override { g_loadLog.push_back(scene + ".Start@" + std::to_string(Time::frameCount)); }
  void Update() override { g_loadLog.push_back(scene + ".Update@" + std::to_string(Time::frameCount)); }
  void OnDestroy() override { g_loadLog.push_back(scene + ".OnDestroy@" + std::to_string(Time::frameCount)); }
};

// Scenes "A", "B", "C": each one object with a SceneMark. In "B" the mark may
// ask for another load from its Awake.
void InstallScenes(std::function<void()> bAwake = nullptr) {
  Engine::Get().SetSceneFactory([bAwake](const std::string& name, std::string&) {
    auto s = std::make_shared<Scene>();
    s->name = name;
    auto go = GameObject::CreateDetached(name + "Root");
    auto* m = go->AddComponent<SceneMark>();
    m->scene = name;
    if (name == "B") m->onAwake = bAwake;
    s->AddRoot(go);
    return s;
  });
}

struct Asker : Module {
  std::string name;
  void OnInput() override {
    if (!name.empty()) Engine::Get().RequestSceneLoad(name);
    name.clear();
  }
};
class UpdateAsker : public Behaviour {
 public:
  std::string name;
  void Update() override {
    if (!name.empty()) Engine::Get().RequestSceneLoad(name);
    name.clear();
  }
};
}  // namespace

TEST_F(FrameContract, ALoadAskedInTheInputPhaseHappensInThatFrame) {
  InstallScenes();
  ASSERT_TRUE(Engine::Get().LoadSceneNow("A"));
  Frames(2);  // A starts in frame 1
  g_loadLog.clear();
  Asker asker;
  Engine::Get().AddModule(&asker);
  asker.name = "B";  // a button handler in frame 3
  Frames(1);
  EXPECT_EQ(Engine::Get().activeScene()->name, "B");
  EXPECT_EQ(g_loadLog, (std::vector<std::string>{"A.OnDestroy@3", "B.Awake@3", "B.Start@3", "B.Update@3"}));
  Engine::Get().RemoveModule(&asker);
}

TEST_F(FrameContract, ALoadAskedLaterInTheFrameHappensInTheNextOne) {
  InstallScenes();
  ASSERT_TRUE(Engine::Get().LoadSceneNow("A"));
  auto* asker = GameObject::Create("Asker")->AddComponent<UpdateAsker>();
  DontDestroyOnLoad(asker->gameObject());
  Frames(1);
  g_loadLog.clear();
  asker->name = "B";  // asked in frame 2's Update
  Frames(1);
  EXPECT_EQ(Engine::Get().activeScene()->name, "A");
  Frames(1);
  EXPECT_EQ(Engine::Get().activeScene()->name, "B");
  EXPECT_EQ(g_loadLog, (std::vector<std::string>{"A.Update@2", "A.OnDestroy@3", "B.Awake@3", "B.Start@3",
                                                 "B.Update@3"}));
}

TEST_F(FrameContract, TheLastRequestWinsAndOneAskedDuringTheLoadWaitsAFrame) {
  // B's Awake asks for C: phase 2 has begun, so C comes in the next frame.
  InstallScenes([] { Engine::Get().RequestSceneLoad("C"); });
  ASSERT_TRUE(Engine::Get().LoadSceneNow("A"));
  Frames(1);
  Engine::Get().RequestSceneLoad("C");
  Engine::Get().RequestSceneLoad("B");  // the last one asked before phase 2
  g_loadLog.clear();
  Frames(1);
  EXPECT_EQ(Engine::Get().activeScene()->name, "B");
  Frames(1);
  EXPECT_EQ(Engine::Get().activeScene()->name, "C");
  EXPECT_EQ(g_loadLog, (std::vector<std::string>{"A.OnDestroy@2", "B.Awake@2", "B.Start@2", "B.Update@2",
                                                 "B.OnDestroy@3", "C.Awake@3", "C.Start@3", "C.Update@3"}));
}

// ----- catch-up ------------------------------------------------------------------

namespace {
struct StepCounter : Module {
  int steps = 0;
  void OnFixedStep(float) override { ++steps; }
};
}  // namespace

// A stall counts as 0.1 s of game time: five fixed steps, whatever its length.
TEST_F(FrameContract, ALongFrameCountsATenthOfASecond) {
  StepCounter steps;
  Engine::Get().AddModule(&steps);
  for (double stall : {0.1, 0.5, 3.0}) {
    const double before = Engine::Get().time();
    steps.steps = 0;
    Engine::Get().Frame(stall);
    EXPECT_NEAR(Engine::Get().time() - before, 0.1, 1e-9) << stall;
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.1f) << stall;
    EXPECT_EQ(steps.steps, 5) << stall;
  }
  Engine::Get().RemoveModule(&steps);
}

// With a longer frame allowed, the step cap holds a frame to five steps and
// keeps at most one step of the time left over.
TEST_F(FrameContract, TheStepCapHoldsAFrameToFiveStepsAndDropsTheRest) {
  StepCounter steps;
  Engine::Get().AddModule(&steps);
  Engine::Get().maxFrameTime = 10.0;
  Engine::Get().Frame(0.5);  // 25 steps' worth
  EXPECT_NEAR(Engine::Get().time(), 0.5, 1e-9);
  EXPECT_EQ(steps.steps, 5);
  Engine::Get().Frame(0.001);  // the one step kept
  EXPECT_EQ(steps.steps, 6);
  Engine::Get().Frame(0.001);
  EXPECT_EQ(steps.steps, 6);
  Engine::Get().maxFrameTime = 0.1;
  Engine::Get().RemoveModule(&steps);
}

// Window frames come from the wall clock: a frame too short to run gives its
// time to the next one.
TEST(FrameClockTest, AShortFrameWaitsAndLosesNoTime) {
  FrameClock clock(100.0);
  EXPECT_LT(clock.Next(100.00004), 0.0);  // 40 us: not yet
  EXPECT_LT(clock.Next(100.00009), 0.0);
  EXPECT_NEAR(clock.Next(100.00012), 0.00012, 1e-9);  // the whole 120 us
  EXPECT_NEAR(clock.Next(100.01678), 0.01666, 1e-9);
  double sum = 0;
  for (int i = 1; i <= 1000; ++i) {
    double dt = clock.Next(100.01678 + i * 0.00003);  // 30 us apart
    if (dt >= 0) sum += dt;
  }
  EXPECT_NEAR(sum, 0.03, 1e-4) << "every microsecond reaches game time";
}

// ----- clocks ------------------------------------------------------------------------

TEST_F(FrameContract, AnHourOfFixedStepsReadsAnHour) {
  for (int i = 0; i < 180000; ++i) Engine::Get().Frame(0.02);  // 3600 s in 0.02 s frames
  EXPECT_NEAR(Engine::Get().time(), 3600.0, 1e-6);
  // 180000 steps of 0.02f (a float: 0.0199999996 s) in double; a float sum
  // would read 3602.9.
  EXPECT_NEAR(Time::fixedTimeAsDouble, 180000 * static_cast<double>(Time::fixedDeltaTime), 1e-6);
  EXPECT_NEAR(Time::fixedTime, 3600.0f, 0.001f);
  EXPECT_NEAR(Time::time, 3600.0f, 0.001f);
}

// ----- the order of a scene load -------------------------------------------------

namespace {
class Levels : public Behaviour {
 public:
  static inline ClassWide<Levels> instance;
  std::vector<int> levels;
  void Awake() override { instance.TakeOver(this); }
};
// A component of the next scene that reads the class-wide field at creation.
class LevelReader : public Behaviour {
 public:
  std::vector<int> seen;
  bool sawDestroyed = false;
  void Awake() override {
    g_loadLog.push_back("reader.Awake");
    sawDestroyed = Levels::instance->IsDestroyed();
    seen = Levels::instance->levels;
  }
};
class Goes : public Behaviour {
 public:
  void OnDestroy() override { g_loadLog.push_back("old.OnDestroy"); }
};
}  // namespace

// The old scene is destroyed before the new one is built, and every OnDestroy
// comes before every Awake; a class-wide field still reads the destroyed
// holder's lists from the new scene's Awake, and the new holder takes over.
TEST_F(FrameContract, TheOldSceneGoesBeforeTheNewOneIsBuilt) {
  Levels::instance.ResetForTests();
  Ref<GameObject> oldRoot;
  Engine::Get().SetSceneFactory([&](const std::string& name, std::string&) {
    auto s = std::make_shared<Scene>();
    s->name = name;
    if (name == "Menu") {
      auto go = GameObject::CreateDetached("Holder");
      go->AddComponent<Levels>()->levels = {4, 5, 6};
      go->AddComponent<Goes>();
      s->AddRoot(go);
      return s;
    }
    g_loadLog.push_back(std::string("build, old root ") + (oldRoot == nullptr ? "gone" : "alive"));
    auto reader = GameObject::CreateDetached("Reader");
    reader->AddComponent<LevelReader>();
    s->AddRoot(reader);
    auto holder = GameObject::CreateDetached("NextHolder");
    holder->AddComponent<Levels>();
    s->AddRoot(holder);
    return s;
  });
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Menu"));
  oldRoot = Ref<GameObject>(GameObject::Find("Holder"));
  ASSERT_TRUE(oldRoot != nullptr);
  Frames(1);
  g_loadLog.clear();
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Match"));
  EXPECT_EQ(g_loadLog, (std::vector<std::string>{"old.OnDestroy", "build, old root gone", "reader.Awake"}));
  auto* reader = GameObject::Find("Reader")->GetComponent<LevelReader>();
  EXPECT_TRUE(reader->sawDestroyed);
  EXPECT_EQ(reader->seen, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Levels::instance.get(), GameObject::Find("NextHolder")->GetComponent<Levels>());
  Levels::instance.ResetForTests();
}

// A name that cannot be loaded leaves the game where it was; a build that
// fails after the old scene went leaves an empty scene and says why.
TEST_F(FrameContract, AFailedLoadSaysWhyAndAFailedCheckKeepsTheScene) {
  Engine::Get().SetSceneFactory(
      [](const std::string& name, std::string& error) -> std::shared_ptr<Scene> {
        if (name == "Broken") {
          error = "Broken.json: unknown component type";
          return nullptr;
        }
        auto s = std::make_shared<Scene>();
        s->name = name;
        s->AddRoot(GameObject::CreateDetached("Thing"));
        return s;
      },
      [](const std::string& name, std::string& error) {
        if (name != "Missing") return true;
        error = "Missing.json: cannot read the scene file";
        return false;
      });
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Here"));
  std::string error;
  EXPECT_FALSE(Engine::Get().LoadSceneNow("Missing", &error));
  EXPECT_EQ(error, "Missing.json: cannot read the scene file");
  EXPECT_EQ(Engine::Get().activeScene()->name, "Here");
  EXPECT_NE(GameObject::Find("Thing"), nullptr);
  EXPECT_FALSE(Engine::Get().LoadSceneNow("Broken", &error));
  EXPECT_EQ(Engine::Get().lastLoadError(), "Broken.json: unknown component type");
  EXPECT_TRUE(Engine::Get().activeScene()->roots.empty());
  EXPECT_EQ(GameObject::Find("Thing"), nullptr);
}
