#pragma once
// The ranking list shown after a won level: a column of made-up rivals (names
// from the name table, random head pictures) with the player's row at its
// rank, a copy of the player's row that flies up and pulses, and a scroll
// from the bottom of the list to the player's row while "AddScore" plays.
//
// The rows are made once, when the list wakes, so the list must wake at
// scene start even when it is shown later; the room calls SetPlayer after a
// win. Every showing, the first frame, a Space key press and
// StartSetScrollbar replay the flight and the scroll.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Sprite.h"
#include "screens/VectoryText.h"

namespace Arena {

class VectoryScrollRect : public Behaviour {
 public:
  /// The row template (carries VectoryText).
  Ref<GameObject> child;
  /// The list content under which the rows are made.
  Ref<Transform> parent;
  /// Head pictures; entry 0 is the player's.
  std::vector<std::shared_ptr<Sprite>> spriteArray;
  /// The rows in rank order: entry i has rank i + 1.
  std::vector<Ref<VectoryText>> childList;
  /// Rows made when the list wakes (the room gives ranks up to 99).
  int childCount = 0;
  /// The flying copy of the player's row (carries VectoryText).
  Ref<GameObject> playerAnimationObj;
  /// End and start points of the flying row.
  Ref<Transform> topPos;
  Ref<Transform> downPos;
  /// Shown while the flying row runs.
  Ref<GameObject> animationImage;
  /// Value 0 shows the last row, 1 the first.
  Ref<Scrollbar> scrollbar;
  /// Handed to SetScrollbar, which does not use it.
  float delatTime = 2.0f;
  /// Scroll speed factor: the scroll takes at least 1 / moveSpeed seconds.
  float moveSpeed = 0.5f;

  void Reflect(Fields& f) override;
  /// InitChild.
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  /// Space replays the flight and the scroll.
  void Update() override;

  /// Places the player at rank numIndex (1-based) with name and score, gives
  /// the other rows scores around it and stores the rank as
  /// GameData::ZhouNum. Nothing (not even ZhouNum) when numIndex <= 0 or the
  /// list has no rows. imageIndex is not used: the player's picture is
  /// always spriteArray[0].
  void SetPlayer(int numIndex, int imageIndex, const std::string& playerName, int score);
  /// Scores of the other rows: rising by 1 or 2 per row above row p
  /// (0-based), falling by 1 or 2 per row below it, never below 0.
  void SetListScore(int numIndex, int score);
  /// Makes childCount rows with random pictures and names.
  void InitChild();
  /// Flies the player's copy row from downPos to topPos and pulses it.
  void PlayerAnimation();
  /// Scrolls from the bottom to the row of rank numIndex (nothing for 0).
  void SetScrollbar(float numIndex, float deltaTime);
  /// PlayerAnimation, then SetScrollbar(rank, delatTime).
  void StartSetScrollbar();

  /// The player's rank, 0 until SetPlayer.
  float rank() const { return numIndex_; }
  /// Where the scroll to rank numIndex ends: 1 - numIndex / childCount.
  float ScrollTarget(float numIndex) const;

 private:
  Coroutine SetScroll(float num, float deltaTime);
  float numIndex_ = 0.0f;
};

}  // namespace Arena
