// The shipped match scenes, loaded on their own as `arena --scene GameN` does:
// each kind's room, one arrangement per childLevel, targets the throwers find,
// walls and goal zones tagged, a skin per shop item on both throwers, a crowd,
// and the sounds the rooms play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "hud/GameUi.h"
#include "match/GameManager.h"
#include "match/RoomControl.h"
#include "match/StrangerControl.h"
#include "monetize/AdManager.h"
#include "platform/core/Debug.h"
#include "platform/scene/SceneManager.h"
#include "targets/TargetScripts.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "support/EngineFixture.h"
#include "targets/TargetGroup.h"
#include "throwing/Ai.h"
#include "throwing/CharacterObj.h"
#include "throwing/Player.h"

using namespace Arena;

namespace {

class MatchScenes : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Debug::SetEcho(false);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Debug::SetEcho(true);
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
  }

  /// A fresh run at Level level, then scene loaded on its own.
  void Load(const std::string& scene, int level) {
    Engine::Get().Reset();
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
    GameManager::instance.ResetForTests();
    ReadCSV::singleton.ResetForTests();
    AudioManager::singleton.ResetForTests();
    Monetize::AdManager::ResetForTests();
    GameData::Level = level;
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow(scene, &error)) << error;
    Frames(1);
  }

  static std::vector<std::string> ActiveLayouts(const char* group) { return ActiveLayouts(GameObject::Find(group)); }
  static std::vector<std::string> ActiveLayouts(GameObject* g) {
    std::vector<std::string> out;
    if (!g) return out;
    for (auto& l : g->GetComponent<TargetGroup>()->levels)
      if (l && l->activeSelf()) out.push_back(l->name);
    return out;
  }
};

struct Kind {
  const char* scene;
  const char* room;
  int digit;
  bool rivalThrows;      // the rival has targets of its own
  bool rivalShownAtStart;  // both sides throw from the start
};
constexpr Kind kKinds[] = {
    {"Game1", "PvPRoom", 1, true, false},
    {"Game2", "PvPRoom2", 2, true, true},
    {"Game3", "PvPRoom3", 3, true, false},
    {"Game4", "PvPRoom4", 4, false, false},
};

TEST_F(MatchScenes, EachChildLevelShowsItsOwnArrangement) {
  for (const Kind& k : kKinds) {
    for (int child = 1; child <= 4; ++child) {
      SCOPED_TRACE(std::string(k.scene) + " childLevel " + std::to_string(child));
      // The first chapters of the level table run Game1..Game4 with childLevel 1..4.
      const int level = (child - 1) * 4 + (k.digit - 1);
      Load(k.scene, level);
      const LevelConfig& row = GameManager::instance->levels.at(static_cast<size_t>(level));
      ASSERT_EQ(row.gameName, k.scene);
      ASSERT_EQ(row.childLevel, child);
      const std::string shown = "L" + std::to_string(child);
      const char* playerGroup = std::string(k.scene) == "Game2" ? "Goal" : "PlayerTargets";
      EXPECT_EQ(ActiveLayouts(playerGroup), std::vector<std::string>{shown});
      EXPECT_EQ(ActiveLayouts("Obstacles"), std::vector<std::string>{shown});
      auto* player = GameObject::Find("Player")->GetComponent<Player>();
      auto* rival = GameObject::Find("Rival")->GetComponent<Ai>();
      ASSERT_NE(player, nullptr);
      ASSERT_NE(rival, nullptr);
      // The rival's group is hidden until its turn (Find sees only active objects).
      if (k.rivalThrows && std::string(k.scene) != "Game2") {
        EXPECT_EQ(ActiveLayouts(rival->targetObj.get()), std::vector<std::string>{shown});
      }
      EXPECT_FALSE(player->targets().empty()) << "the aim assist has candidates";
      EXPECT_EQ(rival->targets().empty(), !k.rivalThrows);
      EXPECT_EQ(player->ballCount, row.ballCount);
      EXPECT_TRUE(player->targetObj->activeSelf());
      EXPECT_EQ(rival->targetObj->activeSelf(), k.rivalShownAtStart);
      EXPECT_NE(player->animator, nullptr);
      EXPECT_NE(rival->animator, nullptr);
    }
  }
}

TEST_F(MatchScenes, RoomsThrowersWallsCrowdAndSounds) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.scene);
    Load(k.scene, k.digit - 1);
    GameObject* roomObj = GameObject::Find("Room");
    ASSERT_NE(roomObj, nullptr);
    auto* room = roomObj->GetComponent<RoomControl>();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->isDetectionWin);
    EXPECT_FLOAT_EQ(room->gravity, -60.0f);
    EXPECT_EQ(room->player.size(), 2u);
    EXPECT_NE(room->ballObj, nullptr);

    // One skin per shop item on both throwers.
    const size_t items = ReadCSV::singleton->gunConfigs.size();
    for (const char* who : {"Player/Model", "Rival/Model"})
      EXPECT_EQ(GameObject::Find(who)->GetComponent<CharacterObj>()->childArray.size(), items) << who;

    // Walls end balls; the floor does not.
    auto walls = GameObject::FindGameObjectsWithTag("Wall");
    EXPECT_GE(walls.size(), 4u);
    for (GameObject* w : walls) {
      auto* c = w->GetComponent<Collider>();
      ASSERT_NE(c, nullptr) << w->name;
      EXPECT_FALSE(c->isTrigger) << w->name;
    }
    EXPECT_EQ(GameObject::Find("Arena/FloorBody")->tag, "Untagged");
    const bool goals = std::string(k.scene) == "Game2";
    for (const char* zone : {"PlayerWin", "AiWin"}) {
      auto zones = GameObject::FindGameObjectsWithTag(zone);
      EXPECT_EQ(zones.size(), goals ? 1u : 0u) << zone;
      for (GameObject* z : zones) EXPECT_FALSE(z->GetComponent<Collider>()->isTrigger) << zone;
    }

    EXPECT_GE(GameObject::Find("Crowd")->GetComponentsInChildren<StrangerControl>().size(), 10u);
    std::vector<std::string> sounds;
    for (auto& s : AudioManager::singleton->sounds) sounds.push_back(s.name);
    for (const char* needed : {"BGM", "Ball", "Perfect", "Clap", "Ding", "Cheer", "Lose"})
      EXPECT_NE(std::find(sounds.begin(), sounds.end(), needed), sounds.end()) << needed;
  }
}

TEST_F(MatchScenes, OnlyTheSoloRoomHidesTheRivalsScoreRow) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.scene);
    Load(k.scene, k.digit - 1);
    auto* ui = FindObjectOfType<GameUi>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->aiRow, nullptr);
    EXPECT_TRUE(ui->aiRow->transform()->IsChildOf(ui->transform()));
    EXPECT_EQ(ui->aiRow->activeSelf(), k.rivalThrows);
    ASSERT_NE(ui->playerScorePos, nullptr);
    EXPECT_TRUE(ui->playerScorePos->gameObject()->activeInHierarchy());
  }
}

// The screen rect around everything drawn under obj, as the main camera projects it.
Rect DrawnScreenRect(GameObject* obj) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (MeshRenderer* r : obj->GetComponentsInChildren<MeshRenderer>()) {
    const MeshBounds b = r->worldBounds();
    for (int i = 0; i < 8; ++i) {
      const Vector3 c = b.center + Vector3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                           (i & 4) ? b.extents.z : -b.extents.z};
      const Vector3 p = Camera::main()->WorldToScreenPoint(c);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_F(MatchScenes, TutorialCardStaysClearOfThePlayerAndGoesAfterItsPasses) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.scene);
    Load(k.scene, 0);  // the first level shows the card
    auto* ui = FindObjectOfType<GameUi>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->CourseObj, nullptr);
    GameObject* card = ui->CourseObj.get();
    EXPECT_TRUE(card->activeSelf());
    const Rect player = DrawnScreenRect(GameObject::Find("Player"));
    ASSERT_GT(player.height, 100.0f) << "the player is on screen";
    // Through its passes the card drifts up and never reaches down to the player.
    for (double t = 0; t < 8.9; t += 0.5) {
      Canvas::ForceUpdateCanvases();
      const Rect shown = RectTransform::Of(card)->ScreenRect();
      EXPECT_FALSE(Overlap(shown, player)) << "at " << t << " s the card " << shown.y << ".." << shown.yMax()
                                           << " covers the player " << player.y << ".." << player.yMax();
      Seconds(0.5);
    }
    // Three passes of three seconds, then it hides itself.
    Seconds(0.3);
    EXPECT_FALSE(card->activeSelf());
  }
}

}  // namespace

// A caught target stays gone for the rest of the match, so every level row of
// a catching-target scene must offer at least as many targets as its score
// asks for; otherwise the level could never be won.
TEST(MatchLevels, EveryCatchingLevelHasEnoughTargets) {
  Engine::Get().Reset();
  SceneManager::Install();
  std::string error;
  // A match scene started on its own reads the shipped level table.
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Game1", &error)) << error;
  const std::vector<LevelConfig> rows = GameManager::instance->levels;
  ASSERT_FALSE(rows.empty());
  int checked = 0;
  for (const LevelConfig& row : rows) {
    if (row.gameName != "Game1" && row.gameName != "Game4") continue;
    ASSERT_TRUE(Engine::Get().LoadSceneNow(row.gameName, &error)) << error;
    GameObject* layouts = GameObject::Find("PlayerTargets");
    ASSERT_NE(layouts, nullptr) << row.gameName;
    Transform* l = layouts->transform()->Find("L" + std::to_string(row.childLevel));
    ASSERT_NE(l, nullptr) << row.gameName << " L" << row.childLevel;
    int targets = static_cast<int>(l->gameObject()->GetComponentsInChildren<TargetScripts>(true).size());
    EXPECT_GE(targets, row.targetScore) << row.gameName << " layout " << row.childLevel;
    ++checked;
  }
  EXPECT_GE(checked, 20);
  Engine::Get().Reset();
}
