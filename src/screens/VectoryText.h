#pragma once
// One row of the ranking list: rank number, head picture, name, score, and a
// highlight that marks the player's row.

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Arena {

class VectoryText : public Behaviour {
 public:
  Ref<Text> numText;
  Ref<Image> headImage;
  Ref<Text> playerName;
  Ref<Text> scoreText;
  /// Shown or hidden with its object.
  Ref<Image> activeImage;

  void Reflect(Fields& f) override;
  /// Logs each reference that is not set.
  void Start() override;

  /// Rank label = num.
  void SetNum(int num);
  /// Name label = name.
  void SetName(const std::string& name);
  /// Score label = score.
  void SetScore(int score);
  /// Head picture = sprite.
  void SetHeadImage(std::shared_ptr<Sprite> sprite);
  /// Shows or hides the highlight.
  void SetActiveImage(bool isTrue);
};

}  // namespace Arena
