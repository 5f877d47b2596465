#pragma once
// The ranking list shown after a won level: made-up rivals around the
// player's row. This first cut keeps the rows and the player's rank; making
// the rows, their scores, the flying row and the scroll come with the list.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "screens/VectoryText.h"

namespace Arena {

class VectoryScrollRect : public Behaviour {
 public:
  /// The rows in rank order: entry i has rank i + 1.
  std::vector<Ref<VectoryText>> childList;
  /// Rows made when the list wakes.
  int childCount = 0;

  void Reflect(Fields& f) override;

  /// Places the player at rank numIndex (1-based) and stores it as
  /// GameData::ZhouNum. Nothing when numIndex <= 0 or the list has no rows.
  /// imageIndex is not used: the player's picture is always the first.
  void SetPlayer(int numIndex, int imageIndex, const std::string& playerName, int score);


 private:
  /// The player's rank, 0 until SetPlayer.
  float numIndex_ = 0.0f;
};

}  // namespace Arena
