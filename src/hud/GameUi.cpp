/*
 * Runs the match HUD: score markers, hints, the win and loss panels, the ad offers and the moves
 * to other scenes. ShowWin and ShowFail start coroutines that wait spaceTime seconds before
 * showing a panel, and GameData::IsQualifier picks between the normal and the qualifier panels.
 * The loss countdown and the revive ad meet in isLookRv, which the ad's reward sets and the
 * countdown reads at its end. In the same way score feeds the reward of the second ad, and
 * isLookRv2 makes NextScene and ReturnMain leave out their interstitial.
 */
#include "hud/GameUi.h"

#include "analytics/AppsFlyerEvent.h"
#include "audio/AudioManager.h"
#include "hud/ScoreUI.h"
#include "match/GameManager.h"
#include "match/RoomControl.h"
#include "monetize/AdManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "screens/VectoryScrollRect.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(GameUi)

using Monetize::AdManager;

namespace {
// The multiplier of item i of the item table; an index outside the table
// counts as no multiplier rather than reading past it.
float ItemSkin(int i) {
  const auto& items = ReadCSV::singleton->gunConfigs;
  return i >= 0 && i < static_cast<int>(items.size()) ? items[i].Skin : 1.0f;
}

// An unset reference is passed over, so callers need not check the optional parts of the HUD.
void Show(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

void Click() { AudioManager::singleton->Play("Click"); }
}  // namespace

void GameUi::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("winPanel", winPanel);
  f("winQualifierPanel", winQualifierPanel);
  f("nextButton", nextButton);
  f("failPanel", failPanel);
  f("failQualifierPanel", failQualifierPanel);
  f("restartButton", restartButton);
  f("failQualifierButtion", failQualifierButtion);
  f("Rv2Buttion", Rv2Buttion);
  f("finallyPanel", finallyPanel);
  f("spaceTime", spaceTime);
  f("nextSceneIndex", nextSceneIndex);
  f("scrollbar", scrollbar);
  f("textObj", textObj);
  f("textNum", textNum);
  f("isLookRv", isLookRv);
  f("isLookRv2", isLookRv2);
  f("winObj", winObj);
  f("vectoryScroll", vectoryScroll);
  f("playerScore", playerScore);
  f("aiScore", aiScore);
  f("playerScoreMax", playerScoreMax);
  f("hitObj", hitObj);
  f("scoreAddAnimator", scoreAddAnimator);
  f("score", score);
  f("hitTextControl", hitTextControl);
  f("CourseObj", CourseObj);
  f("CourseObj2", CourseObj2);
  f("basicScore", basicScore);
  f("roomControl", roomControl);
  f("playerScorePos", playerScorePos);
  f("aiScorePos", aiScorePos);
  f("aiRow", aiRow);
  f("scoreObj", scoreObj);
}

void GameUi::Awake() {
  ExposeMethod("NextScene", [this] { NextScene(); });
  ExposeMethod("RestartScene", [this] { RestartScene(); });
  ExposeMethod("ReturnMain", [this] { ReturnMain(); });
  ExposeMethod("NextQualifierButton", [this] { NextQualifierButton(); });
  ExposeMethod("OnClickShowRv", [this] { OnClickShowRv(); });
  ExposeMethod("OnClickShowRv2", [this] { OnClickShowRv2(); });
  ExposeMethod("HideMediumBanner", [this] { HideMediumBanner(); });
  ExposeMethod("ShowMediumBanner", [this] { ShowMediumBanner(); });
  ExposeMethod("SetFailNum", [this] { SetFailNum(); });
}

void GameUi::Start() {
  // A HUD included from a template cannot name the room in its file.
  if (!roomControl) roomControl = FindObjectOfType<RoomControl>();
  Init();
  ShowWinPanel_0(false);
  IsCourse();
}

void GameUi::Init() {
  // A missing panel is only logged, so a HUD that lacks one still starts.
  auto hide = [](const Ref<GameObject>& g, const char* missing) {
    if (g)
      g->SetActive(false);
    else
      Debug::Log(missing);
  };
  hide(winPanel, "请拖入胜利显示的页面");
  hide(failPanel, "请拖入失败显示的页面");
  hide(finallyPanel, "请拖入最后页面");
  hide(winQualifierPanel, "请拖入排位胜利页面");
  hide(failQualifierPanel, "请拖入排位失败页面");
  hide(hitObj, "请拖入得分显示文字");
  if (!hitTextControl) Debug::Log("请拖入提示分数的总控制");
  if (playerScore)
    textScale = playerScore->transform()->localScale();
  else
    Debug::Log("请拖入显示玩家分数的text。");
  if (aiScore)
    textScale = aiScore->transform()->localScale();
  else
    Debug::Log("请拖入显示AI分数的text。");
}

// Both tutorial objects are hidden first, so a qualifier match, which returns early, shows
// neither. In normal play levels below 2 and level 3 show CourseObj, level 6 shows CourseObj2, and
// levels 2, 4 and 5 show nothing.
void GameUi::IsCourse() {
  Show(CourseObj, false);
  Show(CourseObj2, false);
  if (GameData::IsQualifier == 1) return;
  const int level = GameData::Level;
  if (!CourseObj)
    Debug::Log("请拖入教程组件。");
  else if (level < 2 || level == 3)
    CourseObj->SetActive(true);
  if (CourseObj2 && level == 6) CourseObj2->SetActive(true);
}

// ----- score markers ---------------------------------------------------------

void GameUi::SetPlayerMaxScore(int s) { ScoreUiSpawn(s); }

void GameUi::ScoreUiSpawn(int count) {
  // One marker per point: never more than a level's target can be.
  count = std::clamp(count, 0, ReadCSV::kMaxTargetScore);
  // The rows get their size before the template is checked. Without a template they hold empty
  // entries, which SetRow passes over.
  playerScoreArray.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
  aiScoreArray.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
  if (!scoreObj) {
    Debug::LogError("GameUi: no score marker template (scoreObj)");
    return;
  }
  auto make = [this](const Ref<Transform>& parent) -> GameObject* {
    // A row without a parent puts its markers directly under the HUD's own object.
    GameObject* m = Instantiate(scoreObj.get(), parent ? parent.get() : transform());
    if (auto* ui = m->GetComponent<ScoreUI>()) ui->SetShow(ScoreBall::Hide);
    return m;
  };
  for (int i = 0; i < count; ++i) {
    playerScoreArray[i] = make(playerScorePos);
    aiScoreArray[i] = make(aiScorePos);
  }
}

// A score of 0 hides the whole row; any other score lights just the marker at s - 1 and leaves the
// rest alone. With 3 markers, s = 2 lights index 1, while 4 or a negative score does nothing. A
// jump from 1 to 3 would leave index 1 as it was, so each point has to be reported in turn.
void GameUi::SetRow(std::vector<Ref<GameObject>>& row, int s) {
  auto set = [](const Ref<GameObject>& m, ScoreBall look) {
    if (m)
      if (auto* ui = m->GetComponent<ScoreUI>()) ui->SetShow(look);
  };
  if (s == 0) {
    for (auto& m : row) set(m, ScoreBall::Hide);
  } else if (s > 0 && s - 1 < static_cast<int>(row.size())) {
    set(row[s - 1], ScoreBall::Show);
  }
}

void GameUi::SetPlayerScore(int s) { SetRow(playerScoreArray, s); }
void GameUi::SetAiScore(int s) { SetRow(aiScoreArray, s); }

void GameUi::ShowAiRow(bool isShow) { Show(aiRow, isShow); }

// ----- hints -------------------------------------------------------------------

void GameUi::ShowHitText(const std::string& textCurrent, HitType hit) {
  // QA scripts follow the hints in the trace, drawn or not.
  Trace::Write("hint", {{"text", textCurrent}, {"hit", static_cast<int>(hit)}});
  if (hitTextControl)
    hitTextControl->ShowHit(textCurrent, hit);
  else
    Debug::Log("hitTextControl为空");
}

void GameUi::HitShow() {
  if (hitObj)
    hitObj->SetActive(true);
  else
    Debug::Log("请拖入提示得分文字。");
}

// ----- win -------------------------------------------------------------------------

void GameUi::ShowWin() {
  AudioManager::singleton->Play("Cheer");
  // A normal win pays gold in ShowWinPanel. A qualifier win advances the Qualifier counter and
  // pays only when that reaches 4.
  if (GameData::IsQualifier == 0)
    StartCoroutine(ShowWinPanel());
  else
    StartCoroutine(ShowQualifierWinPanel());
}

void GameUi::ShowWinPanel_0(bool isTrue) {
  for (auto& g : winObj) Show(g, isTrue);
}

// Shows the win in three stages: the winObj objects at once, the panel after spaceTime, the next
// button after spaceTime again. With spaceTime at 2 the panel comes at 2 s and the button at 4 s.
Coroutine GameUi::ShowWinPanel() {
  ShowWinPanel_0(true);
  const float skin = ItemSkin(GameData::UsedIndex);
  const float ball = ItemSkin(GameData::UsedIndex2);
  // Worked out before the wait, so a change of the used items meanwhile does not alter the pay.
  // Multipliers 1.5 and 2 with a basicScore of 10 give 30.
  const float reward = ball * (skin * basicScore);
  score = reward;
  co_await WaitForSeconds{spaceTime};
  Show(winPanel, true);
  SetScoreAddAnimator();
  // The cast drops the fraction: a reward of 7.5 pays 7 gold.
  AddGold(static_cast<int>(reward));
  Show(nextButton, false);
  co_await WaitForSeconds{spaceTime};
  Show(nextButton, true);
}

void GameUi::SetScoreAddAnimator() {
  const float skin = ItemSkin(GameData::UsedIndex);
  const float ball = ItemSkin(GameData::UsedIndex2);
  // The counters show the fixed base 5; the gold paid uses basicScore.
  score = skin * 5.0f * ball;
  if (scoreAddAnimator) scoreAddAnimator->SetScoreAnimator(5.0f, skin, ball, score);
}

void GameUi::AddGold(int gold) { GameData::GoldCount = GameData::GoldCount + gold; }

Coroutine GameUi::ShowQualifierWinPanel() {
  ShowWinPanel_0(true);
  co_await WaitForSeconds{spaceTime};
  ShowQualifierWin();
}

void GameUi::ShowQualifierWin() {
  Show(winQualifierPanel, true);
  GameData::Qualifier = GameData::Qualifier + 1;
  GameData::QualifierLevel = Random::Range(0, static_cast<int>(GameManager::instance->levels.size()));
  // The counter has already been raised above, so this is the fourth win since the last reset. The
  // test is for equality, so going on to 5 would not pay again.
  if (GameData::Qualifier == 4) {
    AudioManager::singleton->Play("Ding");
    GameData::GoldCount = GameData::GoldCount + 150;
    ShowHitText("+150", HitType::Gold);
  }
}

// ----- loss --------------------------------------------------------------------------

void GameUi::ShowFail() {
  AudioManager::singleton->Play("Lose");
  StartCoroutine(ShowFailPanel());
}

// Shows the loss panel after spaceTime, then leaves the rest to SetFailNumEnumerator, which takes
// the panel down when no revive has come.
Coroutine GameUi::ShowFailPanel() {
  co_await WaitForSeconds{spaceTime};
  Show(failPanel, true);
  Show(restartButton, true);
  StartCoroutine(SetFailNumEnumerator());
  co_await WaitForSeconds{textNum};
}

void GameUi::SetFailNum() { StartCoroutine(SetFailNumEnumerator()); }

Coroutine GameUi::SetFailNumEnumerator() {
  ShowMediumBanner();
  Debug::Log("隐藏底部Banner显示中部Banner");
  // Zero is shown for a second too: with textNum at 5 the label goes through 5, 4, 3, 2, 1, 0 and
  // the count lasts about 6 s. A negative textNum skips the loop.
  for (float i = textNum; i >= 0; i = i - 1) {
    if (textObj) textObj->SetText(Strings::FormatGeneral(i));
    co_await WaitForSeconds{1.0f};
  }
  // Read only once the count has run out, so a reward that arrives at any point during the count
  // still calls off the loss panels.
  if (isLookRv) {
    Debug::Log("观看Rv,复活成功");
    co_return;
  }
  // A revive that closed the panel leaves nothing to do.
  if (!failPanel || !failPanel->activeInHierarchy()) co_return;
  failPanel->SetActive(false);
  // The mode is read here, while it still holds; ShowFailQualifierPanel clears it later.
  if (GameData::IsQualifier != 0) {
    StartCoroutine(ShowFailQualifierPanel());
  } else {
    AppsFlyerEvent::OnTrickEvent("LevelFail", "关卡失败");
    Show(finallyPanel, true);
  }
}

Coroutine GameUi::ShowFailQualifierPanel() {
  Show(failQualifierButtion, false);
  Show(failQualifierPanel, true);
  co_await WaitForSeconds{textNum};
  // The button returns and both values are cleared with no wait in between, so a press on it
  // cannot come before the qualifier run has been reset.
  Show(failQualifierButtion, true);
  GameData::Qualifier = 0;
  GameData::IsQualifier = 0;
}

// ----- ad offers -------------------------------------------------------------------------

void GameUi::OnClickShowRv() {
  Click();
  AppsFlyerEvent::OnTrickEvent("RewardedRelive", "通过观看RV复活");
  // The reward arrives frames later; the HUD may be gone by then.
  Ref<GameUi> self(this);
  static const Monetize::Callback kNothing = [] {};
  AdManager::ShowRv(
      [self] {
        GameUi* ui = self.get();
        if (!ui) return;
        if (RoomControl* room = ui->roomControl.get()) {
          room->isDetectionWin = true;
          room->ResetAi();
        }
        // Tells the running countdown that the player was revived.
        ui->isLookRv = true;
        // Undoes the banner swap that SetFailNumEnumerator made when the countdown began.
        AdManager::HideMediumBanner();
        AdManager::ShowBanner();
        Show(ui->failPanel, false);
      },
      kNothing);
}

void GameUi::OnClickShowRv2() {
  Click();
  AppsFlyerEvent::OnTrickEvent("RewardedDouble", "通过观看RV在结算页得到双倍奖励");
  Ref<GameUi> self(this);
  AdManager::ShowRv(
      [self] {
        GameUi* ui = self.get();
        if (!ui) return;
        // Doubling comes before the cast, so a score of 7.5 adds 15 and not 14.
        GameData::GoldCount = GameData::GoldCount + static_cast<int>(ui->score * 2.0f);
        ui->isLookRv2 = true;
        // Hidden once paid, so the button cannot offer the same reward again.
        Show(ui->Rv2Buttion, false);
      },
      nullptr);
}

// Swaps the banners, hiding one before showing the other. HideMediumBanner is the way back, and
// each loss countdown starts with this call.
void GameUi::ShowMediumBanner() {
  AdManager::HideBanner();
  AdManager::ShowMediumBanner();
}

void GameUi::HideMediumBanner() {
  AdManager::HideMediumBanner();
  AdManager::ShowBanner();
}

// ----- leaving the match ---------------------------------------------------------------------

void GameUi::NextScene() {
  Click();
  // Level 4 is the first with an interstitial here, and a player who has taken the second ad offer
  // is spared it.
  if (GameData::Level > 3 && !isLookRv2) AdManager::ShowInterstitial(nullptr);
  if (GameData::IsZhouLock == 1) {
    ReturnMain();
    return;
  }
  const auto& levels = GameManager::instance->levels;
  // Has to come before the remainder below, which would divide by zero on an empty table.
  if (levels.empty()) {
    Debug::LogError("GameUi: no level table, back to the main menu");
    ReturnMain();
    return;
  }
  const int n = static_cast<int>(levels.size());
  // Wraps any level number onto the table: with 10 rows, level 12 loads row 2. In C++ the
  // remainder keeps the sign, so -1 % 10 is -1, and adding n turns it into row 9.
  SceneManager::LoadScene(levels[((GameData::Level % n) + n) % n].gameName);
}

void GameUi::ReturnMain() {
  if (!isLookRv2) AdManager::ShowInterstitial(nullptr);
  Click();
  SceneManager::LoadScene("Main");
}

void GameUi::RestartScene() {
  // The loss countdown put up the medium banner, so the usual one is restored before the scene
  // reloads.
  AdManager::HideMediumBanner();
  AdManager::ShowBanner();
  Click();
  Scene& active = SceneManager::GetActiveScene();
  // A scene outside the build list is reloaded by its name.
  if (active.buildIndex >= 0)
    SceneManager::LoadScene(active.buildIndex);
  else
    SceneManager::LoadScene(active.name);
}

void GameUi::NextQualifierButton() {
  // From the fourth win on the player goes to the main menu, with no interstitial; before that the
  // way leads back to the qualifier screen.
  if (GameData::Qualifier > 3) {
    SceneManager::LoadScene("Main");
    return;
  }
  AdManager::ShowInterstitial(nullptr);
  SceneManager::LoadScene("QualifierMain");
}

}  // namespace Arena
