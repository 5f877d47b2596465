/*
 * Writes one row's values into its UI references; each setter does nothing when its own reference
 * is unset, so a partly wired row still shows the rest. No copy of the values is kept here. Start
 * only reports missing references, so the setters need not wait for it.
 */
#include "screens/VectoryText.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(VectoryText)

void VectoryText::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("numText", numText);
  f("headImage", headImage);
  f("playerName", playerName);
  f("scoreText", scoreText);
  f("activeImage", activeImage);
}

void VectoryText::Start() {
  if (!numText) Debug::Log("请拖入玩家排名");
  if (!headImage) Debug::Log("请拖入玩家头像");
  if (!playerName) Debug::Log("请拖入玩家姓名");
  if (!scoreText) Debug::Log("请拖入玩家分数");
  if (!activeImage) Debug::Log("请拖入选中图片");
}

void VectoryText::SetNum(int num) {
  if (numText) numText->SetText(std::to_string(num));
}

void VectoryText::SetName(const std::string& name) {
  if (playerName) playerName->SetText(name);
}

void VectoryText::SetScore(int score) {
  if (scoreText) scoreText->SetText(std::to_string(score));
}

void VectoryText::SetHeadImage(std::shared_ptr<Sprite> sprite) {
  // A null sprite is stored as it is, so a caller that wants to keep the current picture must test
  // for null first, as SetPlayer does.
  if (headImage) headImage->sprite = std::move(sprite);
}

void VectoryText::SetActiveImage(bool isTrue) {
  if (activeImage) activeImage->gameObject()->SetActive(isTrue);
}

}  // namespace Arena
