#pragma once
// The holder of the level table for the whole run, and the start-up duties
// of the main menu scene "Main" (ads, music, first game, qualifier run).
//
// Only "Main" holds one. Its copy of the table stays readable through
// GameManager::instance after "Main" is unloaded: the match rooms, the
// qualifier screen and the menu all read it there.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassWide.h"
#include "platform/scene/Fields.h"
#include "progress/ConfigRecords.h"

namespace Arena {

/// A level row in a scene file or a dump: {"gameName": "Game1", "childLevel": 1,
/// "ballCount": 3, "targetScore": 3}; absent members keep their defaults.
template <>
struct FieldCodec<LevelConfig> {
  static nlohmann::json Save(const LevelConfig& r, Fields&) {
    return {{"gameName", r.gameName}, {"childLevel", r.childLevel}, {"ballCount", r.ballCount},
            {"targetScore", r.targetScore}};
  }
  static void Load(const nlohmann::json& j, LevelConfig& r, Fields&) {
    if (!j.is_object()) throw FieldError("expected a level row object, got " + j.dump().substr(0, 80));
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "gameName" && it->is_string()) r.gameName = it->get<std::string>();
      else if (k == "childLevel" && it->is_number_integer()) r.childLevel = it->get<int>();
      else if (k == "ballCount" && it->is_number_integer()) r.ballCount = it->get<int>();
      else if (k == "targetScore" && it->is_number_integer()) r.targetScore = it->get<int>();
      else throw FieldError("level row member '" + k + "' is unknown or of the wrong type");
    }
  }
};

class GameManager : public Behaviour {
 public:
  /// The holder in use: the live one, else the last destroyed one (table
  /// intact), else a placeholder without a table.
  static inline ClassWide<GameManager> instance;

  /// Copy of the level table, made when the holder starts.
  std::vector<LevelConfig> levels;

  /// "levels" lists the table ({gameName, childLevel, ballCount, targetScore}
  /// per row), so --dump-scene shows the copy.
  void Reflect(Fields& f) override;
  /// Takes instance over when no live holder has it.
  void Awake() override;
  /// Medium rectangle off, banner on, "BGM2", first-game mark, ends an
  /// unfinished qualifier run, copies the level table. The configuration
  /// loader must have been created before this runs.
  void Start() override;
};

}  // namespace Arena
