#pragma once
// The continent name label of the main menu: the name of the continent whose
// picture the menu shows.
//
// With a picture switcher (ZhouControl) in the scene the label names the
// picture shown, and follows it when the unlock sequence switches to the
// newest continent: a name drawn apart from the picture would label one
// continent's map with another's name. The picture itself is a uniform draw
// among the reached continents, so the name still is. Without a switcher
// the label draws a reached continent itself (uniform in [0, ZhouIndex)).

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"
#include "screens/ZhouControl.h"

namespace Arena {

class ZhouTextControl : public Behaviour {
 public:
  /// One name per continent, in continent order; at least as many as can be reached.
  std::vector<std::string> zhouName;

  void Reflect(Fields& f) override;
  /// Takes its own label and sets the name.
  void Start() override;
  /// Follows the picture switcher.
  void Update() override;

 private:
  void ShowName(int i);
  Ref<Text> text;
  Ref<ZhouControl> pictures_;
  int shown_ = -1;
};

}  // namespace Arena
