/*
 * Shows a single ball skin from balls when the ball is created, picked by the shop and level
 * values in GameData.
 */
#include "throwing/BallMesh.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/GameData.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(BallMesh)

void BallMesh::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("balls", balls);
}

void BallMesh::Awake() { InitBalls(); }

void BallMesh::InitBalls() {
  for (auto& b : balls)
    if (b) b->SetActive(false);
  if (balls.empty()) {
    Debug::LogWarning("BallMesh: no ball skins to show");
    return;
  }
  const int count = static_cast<int>(balls.size());
  const int used = GameData::UsedIndex2;
  const int level = GameData::Level;
  int index = 0;
  // The trial skin needs a fitting UsedIndex2 as well: with 5 skins, used = 2 gives
  // UsedIndex2Random on level 5 and 2 on level 9, while used = 7 gives 0 on both.
  if (used < count) index = (level >= 4 && level <= 8) ? static_cast<int>(GameData::UsedIndex2Random) : used;
  // A stored index that fits no skin must not leave the ball invisible or crash.
  if (index < 0 || index >= count) {
    Debug::LogWarning("BallMesh: skin index " + std::to_string(index) + " is not in the list; showing the first");
    index = 0;
  }
  // An empty slot shows nothing, as every skin was hidden above.
  if (balls[static_cast<size_t>(index)]) balls[static_cast<size_t>(index)]->SetActive(true);
}

}  // namespace Arena
