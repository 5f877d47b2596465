// The thrower base (animation pulses, animator hand-over) and the skin switchers.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"
#include "support/EngineFixture.h"
#include "throwing/CharacterControl.h"
#include "throwing/CharacterObj.h"
#include "throwing/CharacterObj2.h"

using namespace Arena;

namespace {

// The smallest concrete thrower: Start only runs the base class's animator setup, and the other
// overrides are stubs, so the tests exercise CharacterControl without any real throwing.
class PulseThrower : public CharacterControl {
 public:
  void SetTarget(bool) override {}
  bool ReturnState() override { return true; }
  void SetBulletCount(int count) override { ballCount = count; }
  void Start() override { InitCharacterAnim(); }
};
// LoadThrower names this type in its JSON, so it has to be registered under that name.
ARENA_REGISTER_COMPONENT(PulseThrower)

class Characters : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
    Debug::SetEcho(false);
    // Each log line is stored with the frame it came in, so a test can check when a message was
    // written as well as how often.
    Trace::SetSink([this](const nlohmann::json& j) {
      if (j["kind"] == "log") logs.push_back({Engine::Get().frame(), j["text"].get<std::string>()});
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is dropped before the engine is torn down and the
    // fixture goes away.
    Trace::SetSink(nullptr);
    Debug::SetEcho(true);
    EngineFixture::TearDown();
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
  }
  // A thrower whose character carries three skins, each with an animator.
  void LoadThrower(int character = 0) {
    // The refs are pushed in the same order as the skins, so entry i of childArray is the animator
    // on Skin i. The tests rely on this when they compare an index with a skin name. Character 0
    // acts as the player and 1 as the rival.
    nlohmann::json skins = nlohmann::json::array();
    nlohmann::json refs = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
      std::string n = "Skin" + std::to_string(i);
      skins.push_back({{"name", n}, {"components", {{{"type", "Animator"}, {"fields", {{"controller", "Character"}}}}}}});
      refs.push_back({{"ref", "Character/" + n}, {"component", "Animator"}});
    }
    LoadJson({{"name", "Game1"},
              {"objects",
               {{{"name", "Character"},
                 {"components", {{{"type", "CharacterObj"}, {"fields", {{"character", character}, {"childArray", refs}}}}}},
                 {"children", skins}},
                {{"name", "Thrower"},
                 {"components", {{{"type", "PulseThrower"}, {"fields", {{"characterObj", {{"ref", "Character"}}}}}}}}}}}});
  }
  PulseThrower* thrower() { return GameObject::Find("Thrower")->GetComponent<PulseThrower>(); }
  // Find returns null for an inactive object, so a null result here means the skin is hidden.
  bool SkinActive(int i) { return GameObject::Find("Character/Skin" + std::to_string(i)) != nullptr; }
  int ActiveSkins() { return SkinActive(0) + SkinActive(1) + SkinActive(2); }
  long long Count(const std::string& text) {
    return std::count_if(logs.begin(), logs.end(), [&](auto& l) { return l.second == text; });
  }
  std::vector<std::pair<long long, std::string>> logs;
};

TEST_F(Characters, PulseHoldsTheParameterForExactlyPointTwoSeconds) {
  LoadThrower();
  Frames(3);
  Animator* a = thrower()->animator.get();
  ASSERT_NE(a, nullptr);
  thrower()->AnimatorPlayer("isJump");
  EXPECT_TRUE(a->GetBool("isJump")) << "raised inside the call";
  Frames(11);  // 0.183 s
  EXPECT_TRUE(a->GetBool("isJump"));
  Frames(1);  // 0.2 s
  EXPECT_FALSE(a->GetBool("isJump"));
}

TEST_F(Characters, OverlappingPulsesDoNotExtendEachOther) {
  LoadThrower();
  Frames(3);
  Animator* a = thrower()->animator.get();
  thrower()->AnimatorPlayer("isJump");
  Frames(6);  // 0.1 s later, a second pulse
  // This pulse alone would last until 0.3 s. Both pulses write the same bool and nothing counts
  // them, so the first one's end at 0.2 s clears it for both.
  thrower()->AnimatorPlayer("isJump");
  EXPECT_TRUE(a->GetBool("isJump"));
  Frames(6);  // 0.2 s after the first: the first pulse lowers it
  EXPECT_FALSE(a->GetBool("isJump"));
  Frames(6);  // the second pulse ends and lowers it again
  EXPECT_FALSE(a->GetBool("isJump"));
}

TEST_F(Characters, PulseWithoutAnimatorLogsAtTheNextFrame) {
  // No characterObj is set on this object, so Start finds no animator to take.
  auto* t = GameObject::Create("Bare")->AddComponent<PulseThrower>();
  Frames(1);
  long long asked = Engine::Get().frame();
  t->AnimatorPlayer("isJump");
  EXPECT_EQ(Count("动画未赋值"), 0);
  Frames(1);
  ASSERT_EQ(Count("动画未赋值"), 1);
  EXPECT_EQ(logs.back().first, asked + 1);
}

TEST_F(Characters, PlayerShowsUsedIndexButAnimatesThePreview) {
  // Both indexes are set before loading because the skin is already chosen when LoadThrower
  // returns.
  GameData::UsedIndex = 1;
  GameData::ShowCharacterIndex = 2;
  LoadThrower();
  EXPECT_TRUE(SkinActive(1));
  EXPECT_EQ(ActiveSkins(), 1);
  Frames(1);  // the thrower takes its animator before its first frame
  // Skin2 is hidden here, so it is looked up through its parent's transform; GameObject::Find
  // would return null.
  Transform* skin2 = GameObject::Find("Character")->transform()->Find("Skin2");
  EXPECT_EQ(thrower()->animator.get(), skin2->gameObject()->GetComponent<Animator>());
  EXPECT_TRUE(SkinActive(1)) << "index already equals the preview: no switch";
}

TEST_F(Characters, PlayerFollowsThePreviewOncePerChange) {
  LoadThrower();
  Frames(1);
  EXPECT_EQ(Count("切换展示角色"), 0);
  GameData::ShowCharacterIndex = 2;
  // Three frames with the same preview must still log one switch, which shows that the message
  // follows a change and not each frame.
  Frames(3);
  EXPECT_TRUE(SkinActive(2));
  EXPECT_EQ(ActiveSkins(), 1);
  EXPECT_EQ(Count("切换展示角色"), 1);
  GameData::ShowCharacterIndex = 0;
  Frames(1);
  EXPECT_TRUE(SkinActive(0));
  EXPECT_EQ(Count("切换展示角色"), 2);
}

TEST_F(Characters, RivalWearsOneRandomSkinAndIgnoresThePreview) {
  bool seen[3] = {false, false, false};
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Engine::Get().Reset();
    // The seed must be set before loading, since the rival's skin is drawn during the load. Fixed
    // seeds 1 to 30 make the outcome the same on every run.
    Random::InitState(seed);
    LoadThrower(1);
    ASSERT_EQ(ActiveSkins(), 1);
    for (int i = 0; i < 3; ++i)
      if (SkinActive(i)) seen[i] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every skin can be drawn";
  int shown = SkinActive(0) ? 0 : SkinActive(1) ? 1 : 2;
  // Picks a preview that differs from the worn skin, for example 0 when skin 2 is shown, so
  // following it would be visible.
  GameData::ShowCharacterIndex = (shown + 1) % 3;
  Frames(3);
  EXPECT_TRUE(SkinActive(shown));
  EXPECT_EQ(Count("切换展示角色"), 0);
}

TEST_F(Characters, SecondCategorySwitcherStartsBeforeTheFirstFrame) {
  GameData::UsedIndex2 = 2;
  LoadJson(nlohmann::json::parse(R"({"name": "Game1", "objects": [
    {"name": "Ball", "components": [{"type": "CharacterObj2", "fields": {
      "childArray": [{"ref": "Ball/A"}, {"ref": "Ball/B"}, {"ref": "Ball/C"}]}}],
     "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}]})"));
  // A is still active although UsedIndex2 already asks for C: unlike CharacterObj, this switcher
  // applies the used index only once a frame runs.
  EXPECT_NE(GameObject::Find("Ball/A"), nullptr) << "nothing changes at creation";
  Frames(1);
  EXPECT_EQ(GameObject::Find("Ball/A"), nullptr);
  EXPECT_NE(GameObject::Find("Ball/C"), nullptr);
  GameData::ShowCharacterIndex2 = 1;
  Frames(1);
  EXPECT_NE(GameObject::Find("Ball/B"), nullptr);
  EXPECT_EQ(GameObject::Find("Ball/C"), nullptr);
  // Showing C at the start and then switching to B give one message in total, so the initial
  // choice is not logged as a switch.
  EXPECT_EQ(Count("切换展示角色"), 1);
}

}  // namespace
