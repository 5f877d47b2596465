/*
 * Builds the small world a match test runs in and clears it away afterwards. SetUp empties the
 * store, resets the singletons and fills their tables before a test loads anything, since a room
 * takes its values from those tables. LoadRoom then puts a scene together as JSON, patches in the
 * requested component types and returns the room it finds after the load. Meanwhile each trace
 * line goes through the sink into lines, which EventNames and Texts filter by kind.
 */
#include "MatchFixture.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "throwing/Ai.h"

namespace Arena::Testing {

// Registration lets the scene loader create these two from the type names that LoadRoom writes
// into the JSON.
ARENA_REGISTER_COMPONENT(StubThrower)
ARENA_REGISTER_COMPONENT(TestRoom)

void MatchFixture::SetUp() {
  EngineFixture::SetUp();
  // The store is emptied before GameData reloads, so no value of an earlier test is picked up.
  PlayerPrefs::DeleteAll();
  GameData::ReloadForTests();
  GameManager::instance.ResetForTests();
  ReadCSV::singleton.ResetForTests();
  AudioManager::singleton.ResetForTests();
  Monetize::AdManager::ResetForTests();
  // A fixed seed makes the random draws repeat from run to run.
  Random::InitState(7);
  Debug::SetEcho(false);
  // The sink captures this fixture, so TearDown has to remove it before the object goes away.
  Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  GameManager::instance->levels = Levels(7);
  // These thresholds are the source of the fractions RoomTest expects, such as 4/5, 8/12 and (14 -
  // 12)/(20 - 12).
  ReadCSV::singleton->zhouList = {{5}, {12}, {20}};
  ReadCSV::singleton->gunConfigs = {{0, 1.0f}, {40, 1.5f}, {80, 2.0f}};
}

void MatchFixture::TearDown() {
  Trace::SetSink(nullptr);
  Debug::SetEcho(true);
  EngineFixture::TearDown();
  // Cleared once more after the engine is down, so nothing this test stored reaches the next one.
  PlayerPrefs::DeleteAll();
  GameData::ReloadForTests();
}

std::vector<LevelConfig> MatchFixture::Levels(int n) {
  std::vector<LevelConfig> rows;
  // The ball count differs from row to row, so it tells which row a room took: 13 balls mean row
  // 3.
  for (int i = 0; i < n; ++i) rows.push_back({"Game1", 1, 10 + i, 2});
  return rows;
}

TestRoom* MatchFixture::LoadMatch(const std::string& sceneName, bool withHud) {
  // The unchecked cast holds because the type name asked for is "TestRoom".
  return static_cast<TestRoom*>(LoadRoom("TestRoom", sceneName, "Ai", withHud));
}

RoomControl* MatchFixture::LoadRoom(const std::string& roomType, const std::string& sceneName,
                                    const std::string& rivalType, bool withHud) {
  // The patches below address these objects by position: 1 is the player, 2 the rival, 4 the room.
  // Inserting an object before them shifts the indices. RIVAL and ROOM are overwritten before the
  // load.
  nlohmann::json objects = nlohmann::json::parse(R"([
    {"name": "Sound", "components": [{"type": "AudioManager", "fields": {"sounds": [
      {"name": "BGM", "clip": "BGM"}, {"name": "Perfect", "clip": "Perfect"}, {"name": "Cheer", "clip": "Cheer"},
      {"name": "Clap", "clip": "Clap"}, {"name": "Ding", "clip": "Ding"}, {"name": "Lose", "clip": "Lose"}]}}]},
    {"name": "Player", "components": [{"type": "StubThrower", "fields": {"parentPos": {"ref": "Player/Balls"},
        "animator": {"ref": "Player/Figure", "component": "Animator"}}}],
     "children": [{"name": "Balls"}, {"name": "Figure", "components": [{"type": "Animator", "fields": {"controller": "Character"}}]}]},
    {"name": "Rival", "components": [{"type": "RIVAL", "fields": {"parentPos": {"ref": "Rival/Balls"},
        "animator": {"ref": "Rival/Figure", "component": "Animator"}}}],
     "children": [{"name": "Targets"}, {"name": "Balls"},
                  {"name": "Figure", "components": [{"type": "Animator", "fields": {"controller": "Character"}}]}]},
    {"name": "Crowd", "children": [
      {"name": "A", "components": [{"type": "StrangerControl", "fields": {"animatorName": ["isCheer"]}}],
       "children": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"controller": "Crowd"}}]}]},
      {"name": "B", "components": [{"type": "StrangerControl", "fields": {"animatorName": ["isClap"]}}],
       "children": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"controller": "Crowd"}}]}]}]},
    {"name": "Room", "components": [{"type": "ROOM", "fields": {
      "player": [{"ref": "Player"}, {"ref": "Rival"}], "strangerParent": {"ref": "Crowd"},
      "aiSpeed": 1.5, "animName": ["isWave"]}}]}
  ])");
  objects[1]["components"][0]["type"] = "StubThrower";
  objects[2]["components"][0]["type"] = rivalType;
  // Only an Ai is given a target object; StubThrower just records the call in targetShown.
  if (rivalType == "Ai") objects[2]["components"][0]["fields"]["targetObj"] = {{"ref", "Rival/Targets"}};
  objects[4]["components"][0]["type"] = roomType;
  if (withHud) {
    // Appended at the end, so the indices used above stay valid.
    objects.push_back(nlohmann::json::parse(R"(
      {"name": "Ranking", "components": [{"type": "VectoryScrollRect", "fields": {"childList": [{"ref": "Ranking/Row"}]}}],
       "children": [{"name": "Row", "components": [{"type": "VectoryText"}]}]})"));
    objects.push_back(nlohmann::json::parse(R"(
      {"name": "Hud", "components": [{"type": "GameUi", "fields": {"vectoryScroll": {"ref": "Ranking"},
        "roomControl": {"ref": "Room"}}}]})"));
  }
  LoadJson({{"name", sceneName}, {"objects", objects}});
  // Looked up by the base class, so it works for whichever room type was asked for.
  return GameObject::Find("Room")->GetComponent<RoomControl>();
}

StubThrower* MatchFixture::playerThrower() const { return GameObject::Find("Player")->GetComponent<StubThrower>(); }
CharacterControl* MatchFixture::rival() const { return GameObject::Find("Rival")->GetComponent<CharacterControl>(); }
StubThrower* MatchFixture::stubRival() const { return GameObject::Find("Rival")->GetComponent<StubThrower>(); }

std::vector<std::string> MatchFixture::EventNames() const { return Texts("event", "name"); }

std::vector<std::string> MatchFixture::Texts(const std::string& kind, const char* member) const {
  std::vector<std::string> out;
  // Lines without the member are skipped, but a member that is not a string makes get throw.
  for (auto& j : lines)
    if (j["kind"] == kind && j.contains(member)) out.push_back(j[member].get<std::string>());
  return out;
}

}  // namespace Arena::Testing
