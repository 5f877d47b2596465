/*
 * Carries a match from its level row to the stored progress. Awake fills in the ball count and
 * target scores; Start resets the scores, lets the concrete room hand out balls through
 * InitCharacter and then prepares crowd, physics and HUD. During play AddScoreFrame keeps both
 * scores, and a room's own end check leads to WinFunc, which moves the stored progress on in
 * normal matches. Throwers are reached by index through Thrower, which answers null for a gap, so
 * its callers test the result.
 */
#include "match/RoomControl.h"

#include <cstdint>

#include "analytics/AppsFlyerEvent.h"
#include "audio/AudioManager.h"
#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneManager.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "screens/VectoryScrollRect.h"
#include "throwing/Ai.h"
#include "throwing/BallScripts.h"

namespace Arena {

void RoomControl::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("player", player);
  f("ballCount", ballCount);
  f("playerMaxScore", playerMaxScore);
  f("aiMaxScore", aiMaxScore);
  f("gravity", gravity);
  f("isDetectionWin", isDetectionWin);
  f("strangerParent", strangerParent);
  f("aiSpeed", aiSpeed);
  f("ballObj", ballObj);
  f("ballDrag", ballDrag);
  f("fowardPower", fowardPower);
  f("animName", animName);
  f("isStranger", isStranger);
  f("destoryTime", destoryTime);
}

CharacterControl* RoomControl::Thrower(size_t i) const {
  if (i >= player.size() || !player[i]) return nullptr;
  return player[i]->GetComponent<CharacterControl>();
}

// ----- creation -------------------------------------------------------------

void RoomControl::Awake() {
  InitRoosValue();
  SetScreen();
  RandomBall();
}

void RoomControl::InitRoosValue() {
  const auto& levels = GameManager::instance->levels;
  const LevelConfig* row = nullptr;
  if (GameData::IsQualifier == 1) {
    Debug::Log("排位游戏");
    int q = GameData::QualifierLevel;
    if (q >= 0 && q < static_cast<int>(levels.size())) row = &levels[q];
    else Debug::LogWarning("qualifier level " + std::to_string(q) + " is not a row of the level table; the room keeps its ball count and target scores");
  } else {
    Debug::Log("正常游戏");
    if (!levels.empty()) {
      // Level is never negative in play; a negative one from a damaged store still picks a row.
      int n = static_cast<int>(levels.size());
      // Levels past the end of the table start over: with 5 rows, Level 7 gives 7 % 5 = 2, and -1
      // gives (-1 + 5) % 5 = 4. A qualifier level is not wrapped but rejected.
      row = &levels[((GameData::Level % n) + n) % n];
    } else {
      Debug::LogWarning("the level table is empty; the room keeps its ball count and target scores");
    }
  }
  if (row) {
    ballCount = row->ballCount;
    aiMaxScore = playerMaxScore = row->targetScore;
  }
  AppsFlyerEvent::OnTrickEvent("LevelStart", "开始关卡");
  SetBallDestory();
}

void RoomControl::SetScreen() {
  Screen::SetOrientation(Screen::Orientation::Portrait);
  Screen::autorotateToPortrait = false;
  Screen::autorotateToPortraitUpsideDown = false;
  Screen::autorotateToLandscapeLeft = true;
  Screen::autorotateToLandscapeRight = true;
}

void RoomControl::RandomBall() {
  int level = GameData::Level;
  // Range excludes its upper bound for integers, so 9 gives 1 to 8. Level counts from 0, so the
  // level hint shows these levels as 5 to 9.
  if (level >= 4 && level <= 8) GameData::UsedIndex2Random = Random::Range(1, 9);
}

void RoomControl::SetBallDestory() {
  if (!ballObj) return;
  // The template belongs to no scene, so its balls are found whether active or not.
  for (BallScripts* b : ballObj->GetComponentsInChildren<BallScripts>(true)) b->defaultDestroy = destoryTime;
}

// ----- start ----------------------------------------------------------------

void RoomControl::Start() {
  gameUi = FindObjectOfType<GameUi>();
  Init();
  InitCharacter();
  index = 0;
  InitStrangerAnimator();
  SetAiSpeed();
  SetBallDrag(ballDrag);
  SetPlayerScoreUI();
  InitRoomControl();
}

void RoomControl::Init() {
  playerScore = 0;
  aiScore = 0;
  isDetectionWin = true;
}

void RoomControl::InitStrangerAnimator() {
  strangerArray.clear();
  if (!strangerParent) return;
  for (StrangerControl* s : strangerParent->GetComponentsInChildren<StrangerControl>()) strangerArray.emplace_back(s);
}

void RoomControl::SetAiSpeed() {
  if (player.size() <= 1 || !player[1]) return;
  if (Ai* ai = player[1]->GetComponent<Ai>()) ai->speed = aiSpeed;
}

void RoomControl::ComputationAiSpeed() { aiSpeed = 0.3f; }

void RoomControl::SetBallDrag(float drag) {
  if (!ballObj) return;
  if (Rigidbody* rb = ballObj->GetComponentInChildren<Rigidbody>(true)) rb->drag = drag;
}

void RoomControl::SetPlayerScoreUI() {
  if (!gameUi) return;
  gameUi->SetPlayerMaxScore(playerMaxScore);
  gameUi->SetPlayerScore(0);
  gameUi->SetAiScore(0);
}

void RoomControl::InitRoomControl() {
  if (isStranger)
    for (size_t i = 0; i < strangerArray.size(); ++i) StartCoroutine(RandomPlayer(static_cast<int>(i)));
  Physics::gravity = Vector3{0.0f, gravity, 0.0f};
  AudioManager::singleton->Play("BGM");
  ShowLevel();
}

void RoomControl::ShowLevel() {
  if (GameData::IsQualifier == 1) return;
  if (!gameUi) {
    Debug::Log("gameUI为空!");
    return;
  }
  gameUi->ShowHitText("Level " + std::to_string(GameData::Level + 1), HitType::Level);
}

Coroutine RoomControl::RandomPlayer(int i) {
  // Integer range, so the wait is 3, 4 or 5 seconds, drawn separately for each member, which
  // spreads the first cheers.
  co_await WaitForSeconds{static_cast<float>(Random::Range(3, 6))};
  // Checked after the wait because strangerArray is a member that InitStrangerAnimator can rebuild
  // in the meantime.
  if (animName.empty() || i >= static_cast<int>(strangerArray.size())) co_return;
  int k = Random::Range(0, static_cast<int>(animName.size()));
  if (StrangerControl* s = strangerArray[i].get()) s->AnimatorPlayerName(animName[k]);
}

// ----- scoring helpers ------------------------------------------------------

void RoomControl::SetStrangerAnimator() {
  if (!isStranger) return;
  for (auto& s : strangerArray)
    if (s) s->AnimatorPlayer();
}

void RoomControl::AddScoreAudio() { AudioManager::singleton->Play("Perfect"); }

void RoomControl::PlayerAddScore() {
  if (gameUi) gameUi->HitShow();
}

void RoomControl::ChangerCharacter() {
  if (!gameUi) return;
  gameUi->ShowHitText(index % 2 != 0 ? "Rival's Turn" : "Your Turn", HitType::ChangeCharacter);
}

// Vibration and "Perfect" come before the owner test, so a hit by an owner that is neither Player
// nor Ai is felt and heard but changes no score.
bool RoomControl::AddScoreFrame(BallMaster ballMaster, int points) {
  Haptics::Vibrate();
  AddScoreAudio();
  if (ballMaster == BallMaster::Ai) {
    aiScore += points;
    if (CharacterControl* c = Thrower(1)) c->AnimatorPlayer("isJump");
    if (gameUi) gameUi->SetAiScore(aiScore);
    // False for a rival's point keeps a room's own player feedback, such as the "+1" in PvPRoom4,
    // from showing.
    return false;
  }
  if (ballMaster != BallMaster::Player) return false;
  playerScore += points;
  if (CharacterControl* c = Thrower(0)) c->AnimatorPlayer("isJump");
  SetStrangerAnimator();
  AudioManager::singleton->Play("Clap");
  if (gameUi) gameUi->SetPlayerScore(playerScore);
  return true;
}

void RoomControl::OpenPlayerTurn() {
  for (size_t i = 0; i < player.size(); ++i) {
    // character serves as the loop variable here and can end up null or on the last thrower, so it
    // is set to the player after the loop.
    character = Thrower(i);
    if (!character) continue;
    character->SetTarget(false);
    character->SetBulletCount(ballCount);
  }
  character = Thrower(0);
  if (!character) {
    Debug::LogWarning("room '" + gameObject()->name + "' has no player thrower; nobody gets a turn");
    return;
  }
  character->SetBulletCount(ballCount);
  character->SetTarget(true);
}

bool RoomControl::ReviveCheck() {
  if (!gameUi || !gameUi->isLookRv) return false;
  ResetAi();
  // Clearing the flag makes one grant cause one reset; left set, each further check would refill
  // the balls and zero the rival's score again.
  gameUi->isLookRv = false;
  return true;
}

// ----- end of a match -------------------------------------------------------

void RoomControl::DuelWon() {
  Debug::Log("玩家胜利");
  // Turned off so that the room's next Update does not find the same win again and advance Level a
  // second time.
  isDetectionWin = false;
  if (gameUi) gameUi->ShowWin();
  WinFunc();
  SetAiAnimator(false);
  CloseCharacter();
}

void RoomControl::DuelLost() {
  Debug::Log("Ai胜利");
  if (gameUi) gameUi->ShowFail();
  isDetectionWin = false;
  CloseAllBall();
  SetAiAnimator(true);
  CloseCharacter(false);
}

void RoomControl::CloseCharacter() { CloseCharacter(false); }

void RoomControl::CloseCharacter(bool isTrue) {
  for (size_t i = 0; i < player.size(); ++i)
    if (CharacterControl* c = Thrower(i)) c->SetEnabled(isTrue);
}

void RoomControl::OpenCharacter() {
  for (auto& p : player)
    if (p) p->SetActive(true);
}

void RoomControl::CloseAllBall() {
  for (size_t i = 0; i < player.size(); ++i) {
    CharacterControl* c = Thrower(i);
    if (!c || !c->parentPos) continue;
    for (BallScripts* b : c->parentPos->gameObject()->GetComponentsInChildren<BallScripts>()) b->ClearSelf(0.02f);
  }
}

void RoomControl::SetAiAnimator(bool isWin) {
  if (CharacterControl* c = Thrower(1)) c->AnimatorPlayer(isWin ? "isJump3" : "isBruise");
}

// ----- win bookkeeping ------------------------------------------------------

namespace {
bool IsPassLevel(int n) {
  switch (n) {
    case 1: case 2: case 3: case 5: case 7: case 10: case 15: case 20: case 30: return true;
    default: return false;
  }
}

// Continent progress of a win from level v in continent z (1-based), in
// 32-bit floats as the progress bar and the rank expect. False (and one log
// line) when the continent table cannot answer.
bool ContinentProgress(int v, int z, float& a, bool& completed) {
  const auto& zhou = ReadCSV::singleton->zhouList;
  const int rows = static_cast<int>(zhou.size());
  completed = false;
  // z counts from 1 and the rows from 0, so continent z has its threshold in row z - 1.
  if (z - 1 < 0 || z - 1 >= rows) {
    Debug::LogWarning("no continent row " + std::to_string(z - 1) + " for continent " + std::to_string(z) +
                      "; continent progress and rank are left as they are");
    return false;
  }
  const int t0 = zhou[z - 1].level;
  if (v > t0) {
    // The next threshold must exist and lie above t0; otherwise the division below would have no
    // t1, or a divisor of zero or less.
    if (z >= rows || zhou[z].level <= t0) {
      Debug::LogWarning("no usable continent row after row " + std::to_string(z - 1) +
                        "; continent progress and rank are left as they are");
      return false;
    }
    const int t1 = zhou[z].level;
    // Share of the way still left to the next threshold: t0 = 10, t1 = 20 and v = 15 give 1 - 5 /
    // 10 = 0.5.
    a = 1.0f - static_cast<float>(v - t0) / static_cast<float>(t1 - t0);
  } else if (v < t0) {
    // The same measure counted from level 0: t0 = 10 and v = 5 give 1 - 5 / 10 = 0.5. It falls as
    // v rises, which moves the rank towards first place.
    a = 1.0f - static_cast<float>(v) / static_cast<float>(t0);
  } else {
    completed = true;
    a = 0.1f;
  }
  return true;
}
}  // namespace

void RoomControl::WinFunc() {
  if (GameData::IsQualifier == 1) return;
  // The level just won, read before Level is advanced below; the continent progress and the event
  // number are both derived from it.
  const int v = GameData::Level;
  const int z = GameData::ZhouIndex;

  float a = 0.0f;
  bool completed = false;
  // Without a usable table row the stored continent values and the ranking entry are left alone,
  // but Level still advances and the events still go out.
  if (ContinentProgress(v, z, a, completed)) {
    if (completed) {
      GameData::IsZhouLock = 1;
      GameData::ZhouIndex = z + 1;
    }
    GameData::IsZhouLockNumber = a;

    // Rank: just under the progress in percent, at most 20 places above it.
    const float percent = a * 100.0f;
    // Truncated to whole percent. For a = 0.5, r is 50 and lo is 30, so the rank is drawn from 30
    // to 49, the upper bound being excluded. For a = 0.1, r is 10 and r - 20 is negative, so lo is
    // 1 and the rank is 1 to 9.
    const int r = static_cast<int>(percent);
    const int lo = r - 20 > 1 ? r - 20 : 1;
    // r <= 1 leaves no range: the player is first (also for a continent
    // threshold above 100, where r can fall below 1).
    const int rank = r > lo ? Random::Range(lo, r) : 1;
    if (gameUi && gameUi->vectoryScroll) {
      const int s = static_cast<int>(gameUi->score);
      gameUi->vectoryScroll->SetPlayer(rank, 0, "You", GameData::GoldCount + s);
    }
  }

  const int n = v + 1;
  GameData::Level = n;
  AppsFlyerEvent::OnTrickEvent("LevelWin", "关卡胜利");
  // n is the index of the won level plus one, so winning Level 0 sends "PassLevel1", while winning
  // Level 3 (n = 4) sends no such event.
  if (IsPassLevel(n))
    AppsFlyerEvent::OnTrickEvent("PassLevel" + std::to_string(n), "通过第" + std::to_string(n) + "关");
  SetGameIndex();
}

void RoomControl::SetGameIndex() {
  // A scene named Game2 gives 2 and raises IndexGame2; a name without digits gives 0 and, like any
  // other number outside 1 to 4, counts nothing.
  switch (StrToInt(SceneManager::GetActiveScene().name)) {
    case 1: GameData::IndexGame1 = GameData::IndexGame1 + 1; break;
    case 2: GameData::IndexGame2 = GameData::IndexGame2 + 1; break;
    case 3: GameData::IndexGame3 = GameData::IndexGame3 + 1; break;
    case 4: GameData::IndexGame4 = GameData::IndexGame4 + 1; break;
    default: break;
  }
}

int RoomControl::StrToInt(const std::string& str) { return Strings::StrToInt(str); }

// ----- revive ---------------------------------------------------------------

void RoomControl::ResetAi() {
  // Only the rival's score starts over: playerScore is kept, so the player goes on from the points
  // already made.
  aiScore = 0;
  if (player.size() > 1 && player[1])
    if (Ai* ai = player[1]->GetComponent<Ai>()) ai->ResetAi();
  RvPlayer();
  if (gameUi) gameUi->SetAiScore(0);
  CloseCharacter(true);
}

void RoomControl::RvPlayer() {
  if (CharacterControl* c = Thrower(0)) c->ballCount = ballCount;
}

}  // namespace Arena
