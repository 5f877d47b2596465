// A whole qualifier run across the shipped scenes, from a fresh store: the
// menu opens the qualifier screen, 50 gold enter the run, the start button
// plays a qualifier match, and losing that match ends the run.
#include <gtest/gtest.h>

#include "hud/GameUi.h"
#include "match/RoomControl.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "screens/MetaFixture.h"

namespace Arena::Testing {
namespace {

// A match without throwers: the test scores for either side; the winner is
// looked for every frame and a granted revive is taken the next frame.
class RunRoom : public RoomControl {
 public:
  using RoomControl::aiScore;
  using RoomControl::playerScore;
  void AddScore(BallMaster ballMaster, int) override {
    if (ballMaster == BallMaster::Ai) ++aiScore;
    if (ballMaster == BallMaster::Player) ++playerScore;
  }
  void InitCharacter() override {}
  void Update() override {
    if (gameUi && gameUi->isLookRv) {
      ResetAi();
      gameUi->isLookRv = false;
    }
    if (!isDetectionWin) return;
    if (playerScore >= playerMaxScore) {
      isDetectionWin = false;
      if (gameUi) gameUi->ShowWin();
      WinFunc();
    } else if (aiScore >= aiMaxScore) {
      isDetectionWin = false;
      if (gameUi) gameUi->ShowFail();
    }
  }
};
ARENA_REGISTER_COMPONENT(RunRoom)

class QualifierRunTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    // The shipped menu and qualifier scenes; every match scene is a room with the shipped HUD.
    Engine::Get().SetSceneFactory([](const std::string& name, std::string& error) -> std::shared_ptr<Scene> {
      try {
        if (name == "Main" || name == "QualifierMain") return SceneLoader::LoadFile(name);
        auto doc = nlohmann::json::parse(R"({"objects": [
          {"name": "Sound", "components": [{"type": "AudioManager", "fields": {"sounds": [
            {"name": "Lose", "clip": "Lose"}, {"name": "Click", "clip": "Click"}]}}]},
          {"name": "Room", "components": [{"type": "RunRoom"}]},
          {"name": "Ui", "components": [{"type": "PrefabInstance", "fields": {"prefab": {"prefab": "Hud"}}}]}]})");
        doc["name"] = name;
        return SceneLoader::FromJson(doc, name + ".json");
      } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
      }
    });
  }
  std::string Active() { return SceneManager::GetActiveScene().name; }
};

TEST_F(QualifierRunTest, EnteredWithGoldThenALossEndsTheRun) {
  GameData::GoldCount = 60;
  ASSERT_TRUE(Engine::Get().LoadSceneNow("Main"));
  Frames(3);
  ASSERT_TRUE(Tap("Menu/MainMenu/Pages/MainPage/QualifierButton"));
  Frames(1);
  ASSERT_EQ(Active(), "QualifierMain");
  Frames(1);
  ASSERT_TRUE(Tap("Canvas/Entry/BuyButton"));
  EXPECT_EQ(GameData::GoldCount, 10);
  EXPECT_EQ(GameData::Qualifier, 1);
  ASSERT_TRUE(Tap("Canvas/StartButton"));
  Frames(1);
  const auto& levels = GameManager::instance->levels;
  ASSERT_FALSE(levels.empty()) << "the menu's level holder copied the shipped table";
  int row = GameData::QualifierLevel;
  ASSERT_LT(row, static_cast<int>(levels.size()));
  EXPECT_EQ(Active(), levels[static_cast<size_t>(row)].gameName);
  EXPECT_EQ(GameData::IsQualifier, 1);
  Frames(2);

  // The rival reaches the row's target score; the revive offer lapses.
  auto* room = GameObject::Find("Room")->GetComponent<RunRoom>();
  for (int i = 0; i < levels[static_cast<size_t>(row)].targetScore; ++i) room->AddScore(BallMaster::Ai, 1);
  Seconds(20.0);
  EXPECT_EQ(GameData::Qualifier, 0);
  EXPECT_EQ(GameData::IsQualifier, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("qualifier", -1), 0);
  EXPECT_EQ(GameData::GoldCount, 10) << "the entry is lost";

  // The next visit of the qualifier screen offers entry again (by ad: 10 gold is too little).
  ASSERT_TRUE(Engine::Get().LoadSceneNow("QualifierMain"));
  Frames(1);
  EXPECT_TRUE(GameObject::Find("Canvas/Entry/RvButton"));
  EXPECT_FALSE(GameObject::Find("Canvas/Entry/BuyButton"));
  EXPECT_FALSE(GameObject::Find("Canvas/StartButton"));
}

}  // namespace
}  // namespace Arena::Testing
