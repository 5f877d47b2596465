/*
 * Sets up and drives the match that the HUD tests play. SetUp puts singletons and saved progress
 * back to fixed values, then LoadMatch configures the ad SDK, loads the scene and keeps pointers
 * to the HUD and its room. Lookups by path start from that HUD and points go through that room, so
 * LoadMatch has to come before both.
 */
#include "hud/GameUiFixture.h"

#include "monetize/MaxAd.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/PrefabInstance.h"
#include "platform/scene/Prefabs.h"

namespace Arena::Testing {

// The scene in LoadMatch names this type only as a string, so it must be registered for the loader
// to create it.
ARENA_REGISTER_COMPONENT(HudTestRoom)

void GameUiFixture::SetUp() {
  HudFixture::SetUp();
  GameManager::instance.ResetForTests();
  ReadCSV::singleton.ResetForTests();
  AudioManager::singleton.ResetForTests();
  Monetize::AdManager::ResetForTests();
  // Item 1 pays x1.5, item 2 x2, item 3 x1.3, item 4 x1.1.
  ReadCSV::singleton->gunConfigs = {{0, 1.0f}, {100, 1.5f}, {200, 2.0f}, {300, 1.3f}, {400, 1.1f}};
  ReadCSV::singleton->nameList = {{"Mia"}, {"Noah"}, {"Lena"}, {"Omar"}, {"Ivy"}};
  ReadCSV::singleton->zhouList = {{10}, {20}, {30}};
  // Three rows, so level 5 wraps to row 5 mod 3 = 2, which is Game3.
  GameManager::instance->levels = {{"Game1", 1, 3, 3}, {"Game2", 1, 3, 3}, {"Game3", 1, 3, 3}};
  GameData::Level = 0;
  GameData::GoldCount = 100;
  // Items 1 and 2 multiply the base of 5: 5 x 1.5 x 2 = 15, so a win takes the gold from 100 to
  // 115.
  GameData::UsedIndex = 1;
  GameData::UsedIndex2 = 2;
  GameData::IsQualifier = 0;
  GameData::Qualifier = 0;
  GameData::QualifierLevel = 0;
  GameData::IsZhouLock = 0;
  GameData::ZhouIndex = 1;
  GameData::InterstitialShow = 0;
  // Some tests call SetUp again for each case; clearing here keeps one case's loads out of the
  // next.
  loads.clear();
  Engine::Get().SetSceneFactory([this](const std::string& name, std::string&) {
    loads.push_back(name);
    auto s = std::make_shared<Scene>();
    s->name = name;
    return s;
  });
}

void GameUiFixture::TearDown() {
  Monetize::AdManager::ResetForTests();
  HudFixture::TearDown();
}

void GameUiFixture::LoadMatch(float fill, bool drawAds) {
  AdSdkConfig c;
  // With no latency, ads can be ready within the few frames run at the end of this function.
  c.initLatencySeconds = 0.0f;
  c.draw = drawAds;
  c.test.fillRate = fill;
  c.test.loadLatencySeconds = 0.0f;
  c.test.rewardedCountdownSeconds = 1.0f;
  AdSdk::Configure(c);
  LoadJson(nlohmann::json::parse(R"({"name": "Game1", "objects": [
    {"name": "Sound", "components": [{"type": "AudioManager", "fields": {"sounds": [
      {"name": "Cheer", "clip": "Cheer"}, {"name": "Lose", "clip": "Lose"}, {"name": "Click", "clip": "Click"},
      {"name": "Ding", "clip": "Ding"}, {"name": "AddScore", "clip": "AddScore"}]}}]},
    {"name": "Ads", "components": [{"type": "AdManager"}, {"type": "MaxAd", "fields": {
      "enableBanner": true, "enableMediumBanner": true, "enableInterstitial": true, "enableRv": true}}]},
    {"name": "Room", "components": [{"type": "HudTestRoom"}]},
    {"name": "Ui", "components": [{"type": "PrefabInstance", "fields": {"prefab": {"prefab": "Hud"}}}]}
  ]})"));
  hud = GameObject::Find("Ui/Hud");
  ui = hud ? hud->GetComponent<GameUi>() : nullptr;
  room = GameObject::Find("Room")->GetComponent<HudTestRoom>();
  // Start, then the SDK's ready notification and the first loads.
  Frames(3);
}

// A wrong path fails the test by name and yields null.
GameObject* GameUiFixture::Obj(const std::string& path) const {
  Transform* t = hud->transform()->Find(path);
  EXPECT_NE(t, nullptr) << "no HUD object " << path;
  return t ? t->gameObject() : nullptr;
}

std::string GameUiFixture::Label(const std::string& path) const {
  auto* t = Obj(path)->GetComponent<Text>();
  return t ? t->text() : "<no text>";
}

// The assertion leaves only this function on failure; the calling test carries on.
void GameUiFixture::Press(const std::string& path) {
  auto* b = Obj(path)->GetComponent<Button>();
  ASSERT_NE(b, nullptr) << path;
  b->Press();
}

// Points are added singly because the room ignores the amount it is passed. The win or loss is
// noticed in the room's next Update, so run a frame before checking for it.
void GameUiFixture::Score(BallMaster who, int n) {
  for (int i = 0; i < n; ++i) room->AddScore(who, 1);
}

// Entries with a "layer" key are left out of the count.
int GameUiFixture::InterstitialRequests() const {
  int n = 0;
  for (auto& l : Of("ad"))
    if (l.value("call", "") == "ShowInterstitial" && !l.contains("layer")) ++n;
  return n;
}

}  // namespace Arena::Testing
