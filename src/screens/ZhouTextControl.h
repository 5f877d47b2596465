#pragma once
// The continent name label of the main menu: before its first frame it shows
// the name of one reached continent drawn at random (uniform in
// [0, GameData::ZhouIndex)), independently of the picture's draw.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace Arena {

class ZhouTextControl : public Behaviour {
 public:
  /// One name per continent, in continent order; at least as many as can be reached.
  std::vector<std::string> zhouName;

  void Reflect(Fields& f) override;
  /// Takes its own label and sets the drawn name.
  void Start() override;

 private:
  Ref<Text> text;
};

}  // namespace Arena
