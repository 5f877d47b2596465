/*
 * Builds a fixed column of rows once in Awake, lets SetPlayer overwrite the row at the player's
 * rank and the scores around it, and replays a tween flight plus a scrollbar coroutine on each
 * showing. The rank links the two halves: SetPlayer stores it in numIndex_, and StartSetScrollbar
 * reads it to find where the scroll stops. SetPlayer therefore needs the rows from InitChild, and
 * a replay before SetPlayer runs the flight without a scroll.
 */
#include "screens/VectoryScrollRect.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(VectoryScrollRect)

void VectoryScrollRect::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("child", child);
  f("parent", parent);
  f("spriteArray", spriteArray);
  f("childList", childList);
  f("childCount", childCount);
  f("playerAnimationObj", playerAnimationObj);
  f("topPos", topPos);
  f("downPos", downPos);
  f("animationImage", animationImage);
  f("scrollbar", scrollbar);
  f("delatTime", delatTime);
  f("moveSpeed", moveSpeed);
}

void VectoryScrollRect::Awake() { InitChild(); }
void VectoryScrollRect::OnEnable() { StartSetScrollbar(); }
void VectoryScrollRect::Start() { StartSetScrollbar(); }

void VectoryScrollRect::Update() {
  if (Input::GetKeyDown(KeyCode::Space)) StartSetScrollbar();
}

void VectoryScrollRect::StartSetScrollbar() {
  PlayerAnimation();
  SetScrollbar(numIndex_, delatTime);
}

void VectoryScrollRect::InitChild() {
  if (!child) return;
  const auto& names = ReadCSV::singleton->nameList;
  // The rows' template is read once for all of them: it never wakes, and
  // a row's references all point inside the row.
  Copier rows(child.get());
  for (int num = 1; num <= childCount; ++num) {
    GameObject* row = rows.Make(parent ? parent.get() : transform());
    row->SetActive(true);
    auto* text = row->GetComponent<VectoryText>();
    // A template without VectoryText still puts its rows in the scene but leaves childList empty,
    // which SetPlayer treats as no list.
    if (!text) continue;
    childList.push_back(text);
    text->SetNum(num);
    text->SetActiveImage(false);
    // An empty picture list or name table leaves the template's own.
    if (!spriteArray.empty())
      text->SetHeadImage(spriteArray[Random::Range(0, static_cast<int>(spriteArray.size()))]);
    if (!names.empty()) text->SetName(names[Random::Range(0, static_cast<int>(names.size()))].name);
  }
}

void VectoryScrollRect::SetPlayer(int numIndex, int /*imageIndex*/, const std::string& playerName, int score) {
  if (numIndex <= 0 || childList.empty()) return;
  numIndex_ = static_cast<float>(numIndex);
  GameData::ZhouNum = numIndex;
  // Must run before the row's own SetScore: the upward pass starts at the player's row and writes
  // score plus 1 or 2 there, which the exact score then replaces.
  SetListScore(numIndex - 1, score);
  // With no pictures face stays null, and both the row and the flying copy keep the picture they
  // have.
  std::shared_ptr<Sprite> face = spriteArray.empty() ? nullptr : spriteArray[0];
  // A rank past the last row has no row to mark (callers keep ranks within the list).
  if (numIndex - 1 < static_cast<int>(childList.size()))
    if (VectoryText* row = childList[numIndex - 1].get()) {
      row->SetName(playerName);
      row->SetScore(score);
      if (face) row->SetHeadImage(face);
      row->SetActiveImage(true);
    }
  if (playerAnimationObj)
    if (auto* flying = playerAnimationObj->GetComponent<VectoryText>()) {
      // The copy flies over the list with its own rank label: without the
      // player's rank it showed the template's number (a rank-91 player saw
      // "1" fly past).
      flying->SetNum(numIndex);
      flying->SetName(playerName);
      flying->SetScore(score);
      if (face) flying->SetHeadImage(face);
      flying->SetActiveImage(false);
    }
}

void VectoryScrollRect::SetListScore(int p, int score) {
  if (childList.empty()) return;
  const int last = static_cast<int>(childList.size()) - 1;
  if (p >= 0) {
    int running = score;
    // For p = 2, score 50 and draws 1, 2, 1, row 2 gets 51, row 1 gets 53 and row 0 gets 54. A p
    // past the end starts at the last row instead.
    for (int j = std::min(p, last); j >= 0; --j) {
      running = running + Random::Range(1, 3);
      if (childList[j]) childList[j]->SetScore(running);
    }
  }
  // The floor applies at each step, so score 1 with draws 2 and 1 gives 0 and 0. A p past the last
  // row skips this loop.
  for (int j = p + 1; j <= last; ++j) {
    score = std::max(score - Random::Range(1, 3), 0);
    if (childList[j]) childList[j]->SetScore(score);
  }
}

void VectoryScrollRect::PlayerAnimation() {
  if (animationImage) animationImage->SetActive(true);
  if (!playerAnimationObj) return;
  Transform* t = playerAnimationObj->transform();
  if (downPos) t->SetPosition(downPos->position());
  // The 2-second move lasts as long as the two chained 1-second scales, so animationImage hides as
  // the flight ends.
  if (topPos) DOMove(t, topPos->position(), 2.0f);
  Ref<GameObject> image = animationImage;
  DOScale(t, Vector3{1.2f, 1.2f, 0.0f}, 1.0f).OnComplete([t, image] {
    DOScale(t, Vector3{0.1f, 0.1f, 0.1f}, 1.0f).OnComplete([image] {
      if (image) image->SetActive(false);
    });
  });
}

float VectoryScrollRect::ScrollTarget(float numIndex) const {
  // With childCount 100, rank 25 ends at 0.75 and rank 100 at 0, where the bar already starts.
  return 1.0f - numIndex / static_cast<float>(childCount);
}

void VectoryScrollRect::SetScrollbar(float numIndex, float deltaTime) {
  if (numIndex <= 0 || !scrollbar) return;
  scrollbar->SetValue(0.0f);
  StartCoroutine(SetScroll(ScrollTarget(numIndex), deltaTime));
}

Coroutine VectoryScrollRect::SetScroll(float num, float /*deltaTime*/) {
  AudioManager::singleton->Play("AddScore");
  // The step grows with num, so near and far ranks take about the same time: at moveSpeed 0.5 a
  // target of 0.8 gains 0.4 per second, about 2 seconds in all. A target of 0 skips the loop. The
  // scrollbar is tested again after each wait because it may be gone by then.
  while (scrollbar && scrollbar->value() < num) {
    scrollbar->SetValue(scrollbar->value() + num * Time::deltaTime * moveSpeed);
    co_await WaitForSeconds{Time::deltaTime};
  }
  AudioManager::singleton->Stop("AddScore");
}

}  // namespace Arena
