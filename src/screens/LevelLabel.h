#pragma once
// The play button's level caption: prefix followed by the next level's
// number as the player counts it (GameData::Level + 1), kept current.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

class LevelLabel : public Behaviour {
 public:
  std::string prefix = "LEVEL ";

  void Reflect(Fields& f) override;
  void Start() override;
  void Update() override;

 private:
  Ref<Text> text_;
};

}  // namespace Arena
