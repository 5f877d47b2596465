#pragma once
// The match head-up display: a row of score markers for each side, floating
// hints, the score hint object, tutorial objects on early levels, and the
// result sequences when the room decides the match:
//
//   win (level mode)   winObj -> spaceTime -> winPanel, reward counters, gold
//                      added, next button hidden -> spaceTime -> next button
//   win (qualifier)    winObj -> spaceTime -> qualifier win panel, progress
//   loss               spaceTime -> fail panel with the revive offer and a
//                      countdown from textNum to 0, one second a step; when
//                      it lapses: the final panel (level mode) or the
//                      qualifier fail panel
//
// The panel buttons lead out of the match (NextScene, RestartScene,
// ReturnMain, NextQualifierButton) asking for interstitials on the way, or
// ask for a rewarded ad (OnClickShowRv: revive; OnClickShowRv2: double
// reward). It is the only place in a match that swaps the banner and the
// medium rectangle. Button handlers are reachable by name for scene files.
//
// Lives exactly as long as its match scene.

#include <string>
#include <vector>

#include "hud/HitTextControl.h"
#include "hud/HitType.h"
#include "hud/ScoreAddAnimator.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace Arena {

class RoomControl;
class VectoryScrollRect;

class GameUi : public Behaviour {
 public:
  Ref<GameObject> winPanel;
  Ref<GameObject> winQualifierPanel;
  /// Hidden when the win panel opens, shown spaceTime later.
  Ref<GameObject> nextButton;
  /// Opened after every loss, with the revive offer.
  Ref<GameObject> failPanel;
  Ref<GameObject> failQualifierPanel;
  /// Shown together with the fail panel.
  Ref<GameObject> restartButton;
  /// Hidden when the qualifier fail panel opens, shown textNum seconds later.
  Ref<GameObject> failQualifierButtion;
  /// The double-reward button; hidden once its reward was granted.
  Ref<GameObject> Rv2Buttion;
  /// Shown when the revive offer lapsed in level mode.
  Ref<GameObject> finallyPanel;
  /// Seconds before a result panel opens, and between the win steps.
  float spaceTime = 1.0f;
  /// Read by nothing.
  int nextSceneIndex = 0;
  Ref<Scrollbar> scrollbar;
  /// The countdown label of the fail panel.
  Ref<Text> textObj;
  /// First countdown value; also the wait that ends the fail routine and
  /// the wait before the qualifier fail button shows (seconds).
  float textNum = 5.0f;
  /// Set when the revive ad granted its reward; the room clears it.
  bool isLookRv = false;
  /// Set when the double-reward ad granted its reward; while set, leaving
  /// the level asks for no interstitial.
  bool isLookRv2 = false;
  /// Win decorations: hidden at start, shown first by either win.
  std::vector<Ref<GameObject>> winObj;
  /// The ranking list; the room calls SetPlayer on it after a win.
  Ref<VectoryScrollRect> vectoryScroll;
  /// Only tested for presence.
  Ref<Text> playerScore;
  Ref<Text> aiScore;
  /// Read by nothing.
  Ref<Text> playerScoreMax;
  /// The score hint object (carries HitObj).
  Ref<GameObject> hitObj;
  /// The four reward counters of the win panel.
  Ref<ScoreAddAnimator> scoreAddAnimator;
  /// The reward of the match just won, in gold; set inside ShowWin.
  float score = 0.0f;
  Ref<HitTextControl> hitTextControl;
  /// Tutorial objects: the first on levels 1, 2 and 4, the second on level 7.
  Ref<GameObject> CourseObj;
  Ref<GameObject> CourseObj2;
  /// Base reward of a win before the item multipliers.
  float basicScore = 5.0f;
  /// The room of this match; unset, the one room of the scene (found at start).
  Ref<RoomControl> roomControl;
  /// Parents of the two rows of score markers.
  Ref<Transform> playerScorePos;
  Ref<Transform> aiScorePos;
  /// The rival's whole score row (caption and markers); a solo match hides it.
  Ref<GameObject> aiRow;
  /// One score marker (carries ScoreUI).
  Ref<GameObject> scoreObj;

  void Reflect(Fields& f) override;
  /// Makes the button handlers reachable by name.
  void Awake() override;
  /// Init, ShowWinPanel_0(false), IsCourse.
  void Start() override;

  /// Both rows of score markers, one per point of the player's target.
  void SetPlayerMaxScore(int score);
  /// 0 empties the player's row; n fills marker n only; past the row: nothing.
  void SetPlayerScore(int score);
  /// The same on the rival's row.
  void SetAiScore(int score);
  /// Shows or hides the rival's score row (aiRow); its markers keep counting.
  void ShowAiRow(bool isShow);
  /// Forwards to the hint control ("hitTextControl为空" without one).
  void ShowHitText(const std::string& textCurrent, HitType hit);
  /// Shows the score hint object.
  void HitShow();
  /// Plays "Cheer" and starts the win sequence of the mode; in level mode
  /// score holds the reward when this returns.
  void ShowWin();
  /// Plays "Lose" and starts the fail sequence.
  void ShowFail();
  /// Qualifier progress: one more win, a new random level, the bonus at 4.
  void ShowQualifierWin();
  /// GoldCount += gold.
  void AddGold(int gold);
  /// Shows or hides every win decoration.
  void ShowWinPanel_0(bool isTrue);
  /// Starts the reward counters (5, skin, ball, their product).
  void SetScoreAddAnimator();
  /// Makes both marker rows (earlier markers stay where they are).
  void ScoreUiSpawn(int count);
  /// Shows the tutorial object of the level.
  void IsCourse();
  /// Starts one more revive countdown.
  void SetFailNum();
  /// Hides the banner and shows the medium rectangle.
  void ShowMediumBanner();
  /// Hides the medium rectangle and shows the banner.
  void HideMediumBanner();

  // Button handlers.
  void NextScene();
  void RestartScene();
  void ReturnMain();
  void NextQualifierButton();
  /// The revive offer: a rewarded ad restarts the rival's side.
  void OnClickShowRv();
  /// The double-reward offer: a rewarded ad adds twice the reward.
  void OnClickShowRv2();

  /// The markers of each row (tests).
  const std::vector<Ref<GameObject>>& playerMarkers() const { return playerScoreArray; }
  const std::vector<Ref<GameObject>>& aiMarkers() const { return aiScoreArray; }

 private:
  void Init();
  void SetRow(std::vector<Ref<GameObject>>& row, int score);
  Coroutine ShowWinPanel();
  Coroutine ShowQualifierWinPanel();
  Coroutine ShowFailPanel();
  Coroutine ShowFailQualifierPanel();
  Coroutine SetFailNumEnumerator();

  Vector3 textScale;
  std::vector<Ref<GameObject>> playerScoreArray;
  std::vector<Ref<GameObject>> aiScoreArray;
};

}  // namespace Arena
