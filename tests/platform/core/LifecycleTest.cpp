// The moments of a component, their order, routines, delayed calls, destruction.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace Arena;

namespace {
std::vector<std::string> g_log;

class Recorder : public Behaviour {
 public:
  std::string id = "?";
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void FixedUpdate() override { if (logFixed) g_log.push_back(id + ".FixedUpdate"); }
  void Update() override { g_log.push_back(id + ".Update"); }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
  bool logFixed = false;
};

using Lifecycle = Testing::EngineFixture;

Recorder* MakeRecorder(const std::string& name, bool active = true) {
  auto go = GameObject::CreateDetached(name);
  go->SetActive(active);
  auto* r = go->AddComponent<Recorder>();
  r->id = name;
  Engine::Get().activeScene()->AddRoot(go);
  return r;
}
}  // namespace

TEST_F(Lifecycle, SceneLoadAwakesAllThenEnablesAllThenStarts) {
  g_log.clear();
  auto scene = std::make_shared<Scene>();
  scene->name = "Two";
  for (const char* n : {"A", "B"}) {
    auto go = GameObject::CreateDetached(n);
    go->AddComponent<Recorder>()->id = n;
    scene->AddRoot(go);
  }
  Engine::Get().ActivateScene(scene);
  Frames(1);
  const std::vector<std::string> expected = {"A.Awake",  "B.Awake",  "A.OnEnable",   "B.OnEnable",  "A.Start",
                                             "B.Start",  "A.Update", "B.Update",     "A.LateUpdate", "B.LateUpdate"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(Lifecycle, CallSequencesOfOneObject) {
  struct Case {
    const char* what;
    std::function<void(Recorder*)> act;  // after one frame of life
    std::vector<std::string> expected;   // what the act and the next frame log
  };
  const Case cases[] = {
      {"deactivate", [](Recorder* r) { r->gameObject()->SetActive(false); }, {"R.OnDisable"}},
      {"disable", [](Recorder* r) { r->SetEnabled(false); }, {"R.OnDisable"}},
      {"destroy", [](Recorder* r) { Destroy(r->gameObject()); },
       {"R.OnDisable", "R.OnDestroy"}},
      {"re-enable", [](Recorder* r) { r->SetEnabled(false); r->SetEnabled(true); },
       {"R.OnDisable", "R.OnEnable", "R.Update", "R.LateUpdate"}},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    auto s = std::make_shared<Scene>();
    Engine::Get().ActivateScene(s);
    Recorder* r = MakeRecorder("R");
    Engine::Get().ActivateTree(r->gameObject());
    Frames(1);
    g_log.clear();
    c.act(r);
    if (std::string(c.what) == "destroy") {
      // Destruction waits for the end of the frame: this frame still updates.
      Frames(1);
      const std::vector<std::string> withFrame = {"R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"};
      EXPECT_EQ(g_log, withFrame) << c.what;
      continue;
    }
    Frames(1);
    EXPECT_EQ(g_log, c.expected) << c.what;
  }
}

TEST_F(Lifecycle, LateActivatedObjectAwakesOnceAndStartsBeforeItsFirstUpdate) {
  Recorder* a = MakeRecorder("A");
  Engine::Get().ActivateTree(a->gameObject());
  Recorder* l = MakeRecorder("L", false);
  Frames(2);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "L.Awake"), 0);
  g_log.clear();
  l->gameObject()->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
  g_log.clear();
  Frames(1);
  const std::vector<std::string> expected = {"L.Start", "A.Update", "L.Update", "A.LateUpdate", "L.LateUpdate"};
  EXPECT_EQ(g_log, expected);
  g_log.clear();
  l->gameObject()->SetActive(false);
  l->gameObject()->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L.OnDisable", "L.OnEnable"}));  // no second Awake
}

// A behaviour joins the step lists when it starts; one that awoke switched
// off and starts later still takes its turn in awake order.
TEST_F(Lifecycle, LateStarterUpdatesInAwakeOrder) {
  Recorder* a = MakeRecorder("A");
  Recorder* b = MakeRecorder("B");
  b->SetEnabled(false);
  Recorder* c = MakeRecorder("C");
  for (Recorder* r : {a, b, c}) Engine::Get().ActivateTree(r->gameObject());
  Frames(2);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "B.Start"), 0);
  b->SetEnabled(true);
  g_log.clear();
  Frames(1);
  const std::vector<std::string> expected = {"B.Start",      "A.Update",     "B.Update",    "C.Update",
                                             "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(Lifecycle, FixedStepsFollowGameTime) {
  Recorder* r = MakeRecorder("R");
  Engine::Get().ActivateTree(r->gameObject());
  r->logFixed = true;
  Frames(1);  // Start happens here; 1/60 s is not yet a 0.02 s step
  g_log.clear();
  Frames(59);  // one second in all: 50 fixed steps, all in these 59 frames
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "R.FixedUpdate"), 50);
}

namespace {
// Behaviours that have only some of the per-frame steps, one of them through
// a class in between.
class OnlyUpdate : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
class InheritsUpdate : public OnlyUpdate {
 public:
  int lates = 0;
  void LateUpdate() override { ++lates; }
};
class OnlyFixed : public Behaviour {
 public:
  int steps = 0;

 private:
  void FixedUpdate() override { ++steps; }  // an override may be private
};
}  // namespace

TEST_F(Lifecycle, EachStepReachesTheBehavioursThatHaveItAfterTheOthersLeftTheList) {
  auto* go = GameObject::Create("Steps");
  auto* u = go->AddComponent<OnlyUpdate>();
  auto* i = go->AddComponent<InheritsUpdate>();
  auto* f = go->AddComponent<OnlyFixed>();
  Frames(60);  // one second: 60 frames, 50 fixed steps
  EXPECT_EQ(u->updates, 60);
  EXPECT_EQ(i->updates, 60);
  EXPECT_EQ(i->lates, 60);
  EXPECT_EQ(f->steps, 50);
  // Switched off and on again, and a whole object off and on: still listed.
  u->SetEnabled(false);
  Frames(10);
  u->SetEnabled(true);
  go->SetActive(false);
  Frames(10);
  go->SetActive(true);
  Frames(10);
  EXPECT_EQ(u->updates, 60 + 10);  // missed ten frames switched off, ten with the object off
  EXPECT_EQ(i->updates, 60 + 20);
  EXPECT_EQ(i->lates, 60 + 20);
}

// The step walks skip the behaviours of hidden objects while nothing changes;
// a change made by one step still counts for the behaviours after it in the
// same walk, exactly as when every behaviour is asked at its turn.
TEST_F(Lifecycle, AStepThatShowsOrHidesOthersCountsForTheRestOfTheSameWalk) {
  struct Switcher : Behaviour {
    GameObject* show = nullptr;
    GameObject* hide = nullptr;
    Behaviour* enable = nullptr;
    bool armed = false;
    void Update() override {
      if (!armed) return;
      armed = false;
      if (show) show->SetActive(true);
      if (hide) hide->SetActive(false);
      if (enable) enable->SetEnabled(true);
    }
  };
  auto* sw = GameObject::Create("Switcher")->AddComponent<Switcher>();
  auto* shownGo = GameObject::Create("Shown");
  auto* shown = shownGo->AddComponent<OnlyUpdate>();
  auto* hiddenGo = GameObject::Create("Hidden");
  auto* hidden = hiddenGo->AddComponent<OnlyUpdate>();
  auto* off = GameObject::Create("Off")->AddComponent<OnlyUpdate>();
  Frames(2);  // all started and listed
  shownGo->SetActive(false);
  off->SetEnabled(false);
  Frames(3);  // quiet frames: the walks visit only the switcher and Hidden
  EXPECT_EQ(shown->updates, 2);
  EXPECT_EQ(hidden->updates, 5);
  EXPECT_EQ(off->updates, 2);
  sw->show = shownGo;
  sw->hide = hiddenGo;
  sw->enable = off;
  sw->armed = true;
  Frames(1);  // the switcher runs first: its changes hold for this very walk
  EXPECT_EQ(shown->updates, 3);
  EXPECT_EQ(hidden->updates, 5);
  EXPECT_EQ(off->updates, 3);
  Frames(2);
  EXPECT_EQ(shown->updates, 5);
  EXPECT_EQ(hidden->updates, 5);
  EXPECT_EQ(off->updates, 5);
}

// The step lists remember why a listed behaviour did not run (its object
// hidden, or itself disabled) and ask it again only after a change that can
// end that reason. Whatever happens between two frames, a behaviour updates
// in a frame exactly when it is active and enabled as the frame begins.
namespace {
using Named = std::map<std::string, GameObject*>;
struct StepCase {
  const char* name;
  std::vector<void (*)(Named&)> gaps;  // the changes before each frame
};
InheritsUpdate* Steps(Named& g, const char* name) { return g[name]->GetComponent<InheritsUpdate>(); }
}  // namespace

class StepListsAfterChanges : public Testing::EngineFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepListsAfterChanges, RunExactlyTheActiveAndEnabled) {
  const StepCase& c = GetParam();
  // Late (awoke first, starts last), Panel/Row, Closed/Item, Closed/OffItem,
  // Off, Free: each but the panels holds steps. All start, then Closed is
  // hidden and Off and OffItem are disabled, and a few quiet frames pass.
  Named g;
  auto make = [&](const char* name, GameObject* parent) {
    g[name] = GameObject::Create(name, parent ? parent->transform() : nullptr);
    return g[name];
  };
  make("Late", nullptr)->AddComponent<InheritsUpdate>()->SetEnabled(false);
  make("Panel", nullptr);
  make("Row", g["Panel"])->AddComponent<InheritsUpdate>();
  make("Closed", nullptr);
  make("Item", g["Closed"])->AddComponent<InheritsUpdate>();
  make("OffItem", g["Closed"])->AddComponent<InheritsUpdate>();
  make("Off", nullptr)->AddComponent<InheritsUpdate>();
  make("Free", nullptr)->AddComponent<InheritsUpdate>();
  Frames(2);
  g["Closed"]->SetActive(false);
  Steps(g, "Off")->SetEnabled(false);
  Steps(g, "OffItem")->SetEnabled(false);
  Frames(3);
  for (auto gap : c.gaps) {
    gap(g);
    std::map<InheritsUpdate*, std::pair<int, int>> expected;
    for (InheritsUpdate* b : FindObjectsOfType<InheritsUpdate>(true)) {
      const int on = b->isActiveAndEnabled() ? 1 : 0;
      expected[b] = {b->updates + on, b->lates + on};
    }
    Frames(1);
    for (auto& [b, counts] : expected) {
      EXPECT_EQ(b->updates, counts.first) << c.name << ": " << b->gameObject()->name;
      EXPECT_EQ(b->lates, counts.second) << c.name << ": " << b->gameObject()->name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StepListsAfterChanges,
    ::testing::Values(
        StepCase{"ShowingTheClosedPanel", {[](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"MovingAnItemOutOfTheClosedPanel",
                 {[](Named& g) { g["Item"]->transform()->SetParent(g["Panel"]->transform()); }}},
        StepCase{"MovingARowIntoTheClosedPanel",
                 {[](Named& g) { g["Row"]->transform()->SetParent(g["Closed"]->transform()); },
                  [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"EnablingTheOffOne", {[](Named& g) { Steps(g, "Off")->SetEnabled(true); }}},
        StepCase{"ShowingDoesNotEnable",
                 {[](Named& g) { g["Closed"]->SetActive(true); },
                  [](Named& g) { Steps(g, "OffItem")->SetEnabled(true); }}},
        StepCase{"EnablingDoesNotShow",
                 {[](Named& g) { Steps(g, "OffItem")->SetEnabled(true); },
                  [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"HidingAndDestroyingElsewhereKeepTheHiddenHidden",
                 {[](Named& g) { g["Panel"]->SetActive(false); },
                  [](Named& g) { Engine::Get().DestroyImmediate(g["Free"]); },
                  [](Named& g) { g["Closed"]->SetActive(true); }, [](Named& g) { g["Panel"]->SetActive(true); }}},
        StepCase{"ShownAndHiddenAgainInOneGap",
                 {[](Named& g) {
                    g["Closed"]->SetActive(true);
                    g["Closed"]->SetActive(false);
                  },
                  [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"ListsGrowingShrinkingAndSortedAgain",
                 {[](Named& g) {
                    // One starts behind those that awoke after it (the lists
                    // are sorted again), one joins, one leaves the lists.
                    Steps(g, "Late")->SetEnabled(true);
                    GameObject::Create("New")->AddComponent<InheritsUpdate>();
                    GameObject::Create("Once")->AddComponent<Behaviour>();
                  },
                  [](Named& g) { Engine::Get().DestroyImmediate(Steps(g, "Row")); },
                  [](Named& g) { g["Closed"]->SetActive(true); },
                  [](Named& g) { Steps(g, "OffItem")->SetEnabled(true); }}},
        StepCase{"KeptAcrossLoadsWhileHidden",
                 {[](Named& g) { DontDestroyOnLoad(g["Closed"]); }, [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"DestroyingAHiddenOne",
                 {[](Named& g) { Engine::Get().DestroyImmediate(g["Item"]); },
                  [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"AddedToAHiddenObject",
                 {[](Named& g) { g["Item"]->AddComponent<InheritsUpdate>(); },
                  [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"ShowingSomethingElse",
                 {[](Named& g) {
                    g["Panel"]->SetActive(false);
                    g["Panel"]->SetActive(true);
                    GameObject::Create("Ball", g["Panel"]->transform())->AddComponent<InheritsUpdate>();
                  },
                  [](Named& g) { g["Closed"]->SetActive(true); }}},
        StepCase{"ShownFromAboveAfterAMove",
                 {[](Named& g) {
                    GameObject* holder = GameObject::Create("Holder");
                    holder->SetActive(false);
                    g["Closed"]->transform()->SetParent(holder->transform());
                    g["Closed"]->SetActive(true);
                  },
                  [](Named& g) { g["Closed"]->transform()->parent()->gameObject()->SetActive(true); }}},
        StepCase{"ShownAmongMoreChangesThanTheLogHolds",
                 {[](Named& g) {
                    for (int i = 0; i < 300; ++i) GameObject::Create("Ball", g["Panel"]->transform());
                  },
                  [](Named& g) {
                    g["Closed"]->SetActive(true);
                    for (int i = 0; i < 300; ++i) GameObject::Create("Ball", g["Panel"]->transform());
                  }}},
        StepCase{"PutTogetherOutsideScenesThenJoiningTheClosedPanel",
                 {[](Named& g) {
                    auto outer = GameObject::CreateDetached("Copy");
                    auto inner = GameObject::CreateDetached("Inner");
                    inner->AddComponent<InheritsUpdate>();
                    SceneLoader::AdoptChild(outer.get(), inner);
                    outer->transform()->SetParent(g["Closed"]->transform(), false);
                  },
                  [](Named& g) {
                    g["Item"]->transform()->SetParent(g["Panel"]->transform());
                    g["Closed"]->SetActive(true);
                  }}},
        StepCase{"HidingARunningOne", {[](Named& g) { g["Panel"]->SetActive(false); }}},
        StepCase{"DisablingARunningOne", {[](Named& g) { Steps(g, "Free")->SetEnabled(false); }}}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(Lifecycle, BehaviourDestroyedInItsOwnUpdateIsNotTouchedAgain) {
  // Destroying itself at once from inside its step must not leave the engine
  // reading the freed behaviour (the address sanitizer run checks this).
  struct SelfDestroy : Behaviour {
    void Update() override { Engine::Get().DestroyImmediate(gameObject()); }
  };
  GameObject::Create("Gone")->AddComponent<SelfDestroy>();
  auto* other = GameObject::Create("Stays")->AddComponent<OnlyUpdate>();
  Frames(3);
  EXPECT_EQ(other->updates, 3);
}

// ----- routines and delayed calls ------------------------------------------

namespace {
class Routines : public Behaviour {
 public:
  std::vector<std::string> log;
  Routines() { ExposeMethod("Ping", [this] { log.push_back("Ping@" + std::to_string(Time::frameCount)); }); }
  Coroutine Waits(float s) {
    log.push_back("first@" + std::to_string(Time::frameCount));
    co_await WaitForSeconds{s};
    log.push_back("after@" + std::to_string(Time::frameCount));
  }
  Coroutine Frames2() {
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount));
  }
};
}  // namespace

TEST_F(Lifecycle, RoutineFirstStepRunsInsideStartAndZeroWaitIsNextFrame) {
  auto* r = GameObject::Create("R")->AddComponent<Routines>();
  Frames(1);  // frame 1
  r->StartCoroutine(r->Waits(0));
  ASSERT_EQ(r->log, (std::vector<std::string>{"first@1"}));
  Frames(1);
  EXPECT_EQ(r->log.back(), "after@2");
}

TEST_F(Lifecycle, SeveralRoutinesAndTimedWaits) {
  auto* r = GameObject::Create("R")->AddComponent<Routines>();
  Frames(1);
  r->StartCoroutine(r->Waits(0.2f));  // 12 frames of 1/60 s
  r->StartCoroutine(r->Frames2());
  Frames(13);
  EXPECT_EQ(r->log, (std::vector<std::string>{"first@1", "next@2", "next@3", "after@13"}));
}

TEST_F(Lifecycle, RoutinesStopWithTheirObject) {
  auto* r = GameObject::Create("R")->AddComponent<Routines>();
  r->StartCoroutine(r->Waits(0.1f));
  r->gameObject()->SetActive(false);
  r->gameObject()->SetActive(true);
  Frames(30);
  EXPECT_EQ(r->log, (std::vector<std::string>{"first@0"}));
  auto h = r->StartCoroutine(r->Waits(0.1f));
  r->StopCoroutine(h);
  Frames(30);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(Lifecycle, InvokeByNameAfterDelay) {
  auto* r = GameObject::Create("R")->AddComponent<Routines>();
  Frames(1);
  r->Invoke("Ping", 0.5f);  // due at t = 1/60 + 0.5: frame 31
  r->Invoke("Nope", 0.0f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  Frames(29);
  EXPECT_TRUE(r->log.empty());
  Frames(1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"Ping@31"}));
  EXPECT_FALSE(r->IsInvoking("Ping"));
}

// ----- destruction and class-wide references --------------------------------

TEST_F(Lifecycle, DestroyedObjectIsNullAtEndOfFrameNotBefore) {
  GameObject* go = GameObject::Create("Doomed");
  Ref<GameObject> ref(go);
  auto* rec = go->AddComponent<Recorder>();
  Ref<Recorder> cref(rec);
  Frames(1);
  Destroy(go);
  EXPECT_TRUE(ref != nullptr);  // still here in the frame it was asked
  EXPECT_TRUE(cref != nullptr);
  Frames(1);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(cref == nullptr);
}

TEST_F(Lifecycle, DelayedDestroy) {
  Ref<GameObject> ref(GameObject::Create("Later"));
  Frames(1);
  Destroy(ref.get(), 0.5f);
  Frames(29);
  EXPECT_TRUE(ref != nullptr);
  Frames(1);
  EXPECT_TRUE(ref == nullptr);
}

namespace {
class Holder : public Behaviour {
 public:
  static inline ClassWide<Holder> instance;
  std::vector<int> levels;
  void Awake() override { instance.TakeOver(this); }
};
}  // namespace

TEST_F(Lifecycle, ClassWideFieldSurvivesItsSceneAndIsTakenOverByTheNextLiveOne) {
  Holder::instance.ResetForTests();
  EXPECT_TRUE(Holder::instance.IsPlaceholder());
  EXPECT_NE(Holder::instance.get(), nullptr);

  auto first = GameObject::Create("First")->AddComponent<Holder>();
  first->levels = {1, 2, 3};
  EXPECT_EQ(Holder::instance.get(), first);
  // A second live one leaves the field alone.
  auto second = GameObject::Create("Second")->AddComponent<Holder>();
  EXPECT_EQ(Holder::instance.get(), first);
  (void)second;

  // The scene goes: the field still reads the destroyed holder, lists intact.
  Engine::Get().ActivateScene(std::make_shared<Scene>());
  EXPECT_TRUE(Holder::instance->IsDestroyed());
  EXPECT_EQ(Holder::instance->levels, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(Holder::instance.IsLive());

  auto third = GameObject::Create("Third")->AddComponent<Holder>();
  EXPECT_EQ(Holder::instance.get(), third);
  EXPECT_TRUE(Holder::instance->levels.empty());
}

TEST_F(Lifecycle, PersistentObjectsSurviveSceneLoads) {
  GameObject* keep = GameObject::Create("Keep");
  GameObject* lose = GameObject::Create("Lose");
  DontDestroyOnLoad(keep);
  Ref<GameObject> k(keep), l(lose);
  Engine::Get().ActivateScene(std::make_shared<Scene>());
  EXPECT_TRUE(k != nullptr);
  EXPECT_TRUE(l == nullptr);
  EXPECT_EQ(GameObject::Find("Keep"), keep);
}

// Awaiters that own something (a predicate capturing a shared pointer) must
// release it exactly once: the compiler in use mishandles braced aggregates.
namespace {
class Waiter : public Behaviour {
 public:
  Coroutine Wait(std::shared_ptr<int> flag) {
    auto raised = [flag] { return *flag == 1; };
    co_await WaitUntil{raised};
    reached = true;
  }
  bool reached = false;
};
}  // namespace

TEST_F(Lifecycle, WaitUntilReleasesItsPredicateOnce) {
  auto flag = std::make_shared<int>(0);
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  w->StartCoroutine(w->Wait(flag));
  Frames(3);
  EXPECT_FALSE(w->reached);
  *flag = 1;
  Frames(1);
  EXPECT_TRUE(w->reached);
  EXPECT_EQ(flag.use_count(), 1);
}

// Component searches remember each dynamic type's cast answer: they must
// give what dynamic_cast gives for every type, also where the type sought
// sits at an offset inside the component (a second base, either side of the
// component) and with many types about.
namespace {
struct Ear {
  virtual ~Ear() = default;
  int heard = 7;
};
class Deaf : public Behaviour {};
class Absent : public Behaviour {};
class Listener : public Behaviour, public Ear {};
class EarFirst : public Ear, public Deaf {};
template <int N>
class Kind : public std::conditional_t<N % 3 == 0, Listener, std::conditional_t<N % 3 == 1, EarFirst, Deaf>> {};

template <class Q>
std::vector<Q*> CastEach(const GameObject* g) {
  std::vector<Q*> out;
  for (auto& c : g->components())
    if (auto* q = dynamic_cast<Q*>(c.get())) out.push_back(q);
  return out;
}
template <int... N>
void AddKinds(GameObject* g, std::integer_sequence<int, N...>) {
  (g->AddComponent<Kind<N>>(), ...);
}
}  // namespace

TEST_F(Lifecycle, ComponentSearchesGiveWhatDynamicCastGives) {
  auto* many = GameObject::Create("Many");
  AddKinds(many, std::make_integer_sequence<int, 40>{});
  many->AddComponent<Listener>();
  many->AddComponent<EarFirst>();
  auto* parent = GameObject::Create("Parent");
  GameObject::Create("Child", parent->transform())->AddComponent<EarFirst>()->heard = 9;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(many->GetComponents<Ear>(), CastEach<Ear>(many));
    EXPECT_EQ(many->GetComponents<Listener>(), CastEach<Listener>(many));
    EXPECT_EQ(many->GetComponents<Deaf>(), CastEach<Deaf>(many));
    EXPECT_EQ(many->GetComponents<EarFirst>(), CastEach<EarFirst>(many));
    EXPECT_EQ(many->GetComponents<Behaviour>(), CastEach<Behaviour>(many));
    EXPECT_EQ(many->GetComponents<Component>().size(), many->components().size());
    EXPECT_EQ(many->GetComponent<Ear>(), CastEach<Ear>(many).front());
    EXPECT_EQ(many->GetComponent<Absent>(), nullptr);
    Ear* deep = parent->GetComponentInChildren<Ear>();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->heard, 9);
    EXPECT_EQ(deep, dynamic_cast<Ear*>(parent->transform()->GetChild(0)->gameObject()->GetComponent<EarFirst>()));
    for (Ear* e : many->GetComponents<Ear>()) EXPECT_EQ(e->heard, 7);
  }
}

// FindObjectOfType keeps its answer while the hierarchy changes in ways that
// cannot change it (balls thrown, objects hidden or destroyed elsewhere), and
// must still give the first component in hierarchy order after every change
// that can: something holding one shown, added or moved before the answer
// (however deep in what was shown), the answer hidden, destroyed or moved.
namespace {
class Marker : public Behaviour {
 public:
  std::string id;
};
class Other : public Behaviour {};

using Objs = std::map<std::string, GameObject*>;

struct FindCase {
  const char* name;
  bool includeInactive;
  // The change, given the fixture's objects; returns nothing.
  void (*change)(Objs& g);
  const char* expected;  // id of the marker found, "" for none
};

Marker* Mark(GameObject* g, const std::string& id) {
  auto* m = g->AddComponent<Marker>();
  m->id = id;
  return m;
}
}  // namespace

class FindObjectOfTypeAfterChanges : public Testing::EngineFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindObjectOfTypeAfterChanges, GivesTheFirstInHierarchyOrder) {
  const FindCase& c = GetParam();
  // Roots in order: Early (hidden; Early/Mid/Deep holds "deep"), Middle
  // (Middle/M holds "middle"), Late (holds "late"). Balls hold no marker.
  Objs g;
  g["Early"] = GameObject::Create("Early");
  g["Mid"] = GameObject::Create("Mid", g["Early"]->transform());
  g["Deep"] = GameObject::Create("Deep", g["Mid"]->transform());
  Mark(g["Deep"], "deep");
  g["Early"]->SetActive(false);
  g["Middle"] = GameObject::Create("Middle");
  g["M"] = GameObject::Create("M", g["Middle"]->transform());
  Mark(g["M"], "middle");
  g["Late"] = GameObject::Create("Late");
  Mark(g["Late"], "late");
  auto id = [&] {
    Marker* m = FindObjectOfType<Marker>(c.includeInactive);
    return std::string(m ? m->id : "");
  };
  const std::string before = id();  // kept from here on
  // Balls come and go under Middle before the answer is asked again.
  for (int i = 0; i < 3; ++i) {
    GameObject* ball = GameObject::Create("Ball", g["Middle"]->transform());
    ball->AddComponent<Other>();
    GameObject::Create("Skin", ball->transform())->AddComponent<Other>();
    EXPECT_EQ(id(), before) << c.name;
  }
  Engine::Get().DestroyImmediate(g["Middle"]->transform()->GetChild(1)->gameObject());
  EXPECT_EQ(id(), before) << c.name;
  c.change(g);
  EXPECT_EQ(id(), c.expected) << c.name;
  // The same as a walk from scratch.
  Marker* walked = nullptr;
  for (GameObject* r : Engine::Get().LoadedRoots())
    if ((walked = r->GetComponentInChildren<Marker>(c.includeInactive))) break;
  EXPECT_EQ(FindObjectOfType<Marker>(c.includeInactive), walked) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, FindObjectOfTypeAfterChanges,
    ::testing::Values(
        FindCase{"HidingAnotherKeepsIt", false, [](Objs& g) { g["Late"]->SetActive(false); }, "middle"},
        FindCase{"ShowingAnEarlierHolderDeepDown", false, [](Objs& g) { g["Early"]->SetActive(true); }, "deep"},
        FindCase{"HidingTheAnswer", false, [](Objs& g) { g["Middle"]->SetActive(false); }, "late"},
        FindCase{"DestroyingTheAnswer", false, [](Objs& g) { Engine::Get().DestroyImmediate(g["M"]); }, "late"},
        FindCase{"DestroyingTheAnswersComponent", false,
                 [](Objs& g) { Engine::Get().DestroyImmediate(g["M"]->GetComponent<Marker>()); }, "late"},
        FindCase{"MovingAHolderFirst", false, [](Objs& g) { g["Late"]->transform()->SetSiblingIndex(0); }, "late"},
        FindCase{"ReparentingTheAnswerBehindAnother", false,
                 [](Objs& g) { g["M"]->transform()->SetParent(g["Late"]->transform()); }, "late"},
        FindCase{"AddingOneBeforeIt", false, [](Objs& g) { Mark(g["Middle"], "middle root"); }, "middle root"},
        FindCase{"CreatingOneBeforeIt", false,
                 [](Objs&) {
                   GameObject* first = GameObject::Create("First");
                   first->transform()->SetSiblingIndex(0);
                   Mark(GameObject::Create("Inner", first->transform()), "first");
                 },
                 "first"},
        FindCase{"PuttingTogetherOutsideScenesThenJoiningBeforeIt", false,
                 [](Objs& g) {
                   // A copy's tree is put together outside every scene first.
                   auto outer = GameObject::CreateDetached("Copy");
                   auto inner = GameObject::CreateDetached("Inner");
                   Mark(inner.get(), "copy");
                   SceneLoader::AdoptChild(outer.get(), inner);
                   EXPECT_EQ(FindObjectOfType<Marker>(), g["M"]->GetComponent<Marker>());
                   outer->transform()->SetParent(g["Middle"]->transform(), false);
                   outer->transform()->SetSiblingIndex(0);
                 },
                 "copy"},
        FindCase{"KeepingAHolderAcrossLoads", false, [](Objs& g) { DontDestroyOnLoad(g["Late"]); }, "late"},
        FindCase{"HiddenOnesCountWhenAskedFor", true, [](Objs& g) { g["Middle"]->SetActive(false); }, "deep"},
        FindCase{"DestroyingTheHiddenAnswer", true, [](Objs& g) { Engine::Get().DestroyImmediate(g["Early"]); },
                 "middle"}),
    [](const ::testing::TestParamInfo<FindCase>& i) { return std::string(i.param.name); });
