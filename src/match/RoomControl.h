#pragma once
// The room that runs one match: it takes the ball count and the target score
// from the level table when the scene is created, hands balls and turns to the
// two throwers before the first frame, takes the scores the targets report,
// and after a normal win by the player advances the stored progress (level,
// continent progress, rank, per-scene win counters) and reports the events.
//
// Each match scene holds one concrete room; the rooms differ in how turns,
// points and the end of a match work (AddScore, InitCharacter, their own
// per-frame checks). Everything they share is here.
//
// Moments: Awake = the creation steps (InitRoosValue, SetScreen, RandomBall);
// Start = the start sequence (HUD, scores, the room's InitCharacter, crowd,
// rival speed, ball drag, score markers, gravity, music, level hint).

#include <string>
#include <vector>

#include "hud/GameUi.h"
#include "match/StrangerControl.h"
#include "platform/core/Behaviour.h"
#include "throwing/BallMaster.h"
#include "throwing/CharacterControl.h"

namespace Arena {

class RoomControl : public Behaviour {
 public:
  /// The throwers: element 0 the player, element 1 the rival (carries an Ai).
  std::vector<Ref<GameObject>> player;
  /// Balls a thrower receives when its turn begins (from the level table).
  int ballCount = 0;
  /// Score the player needs (from the level table).
  int playerMaxScore = 0;
  /// Score the rival needs (from the level table).
  int aiMaxScore = 0;
  /// Vertical gravity of the physics world during the match.
  float gravity = -60.0f;
  /// While true the room looks for a winner every frame.
  bool isDetectionWin = false;
  /// Parent of the crowd members.
  Ref<GameObject> strangerParent;
  /// Handed to the rival's Ai::speed at start.
  float aiSpeed = 0.0f;
  /// The ball template the throwers copy.
  Ref<GameObject> ballObj;
  /// Drag given to the ball template's rigid body at start.
  float ballDrag = 0.0f;
  /// Read by nothing.
  float fowardPower = 600.0f;
  /// Animator bool parameters of the crowd's first cheer.
  std::vector<std::string> animName;
  /// Crowd animations on or off.
  bool isStranger = true;
  /// Seconds after which a ball clears itself (written into every ball of the template).
  float destoryTime = 8.0f;

  void Reflect(Fields& f) override;
  /// The creation steps: InitRoosValue, SetScreen, RandomBall.
  void Awake() override;
  /// The start sequence (see the file comment).
  void Start() override;

  /// The only entry of scores: targets call it with the ball's owner and points.
  virtual void AddScore(BallMaster ballMaster, int num) = 0;
  /// Gives balls and targets to the throwers (step 3 of the start sequence).
  virtual void InitCharacter() = 0;

  /// Ball count and target scores from the level row (qualifier: row
  /// QualifierLevel; normal: row Level mod rows); sends "LevelStart".
  void InitRoosValue();
  /// Portrait screen; only the landscape auto-rotations stay allowed.
  void SetScreen();
  /// On levels 4 to 8 draws the trial ball skin UsedIndex2Random in 1..8.
  void RandomBall();
  /// Scores 0, isDetectionWin true.
  void Init();
  /// strangerArray = every active StrangerControl under strangerParent.
  void InitStrangerAnimator();
  /// With two or more throwers: the rival's Ai::speed = aiSpeed.
  void SetAiSpeed();
  /// aiSpeed = 0.3 (for editor events).
  void ComputationAiSpeed();
  /// Drag of the first rigid body in the ball template = drag.
  void SetBallDrag(float drag);
  /// defaultDestroy of every ball in the template = destoryTime.
  void SetBallDestory();
  /// HUD: the player's target, both scores 0.
  void SetPlayerScoreUI();
  /// Crowd routines, gravity, "BGM", level hint.
  void InitRoomControl();
  /// The "Level N" hint (normal matches only; "gameUI为空!" without a HUD).
  void ShowLevel();
  /// Every crowd member cheers once (when isStranger).
  void SetStrangerAnimator();
  /// Plays "Perfect".
  void AddScoreAudio();
  /// HUD score hint.
  void PlayerAddScore();
  /// The turn hint after index has grown: "Rival's Turn" (odd) or "Your Turn" (even).
  void ChangerCharacter();
  /// Disables every thrower.
  void CloseCharacter();
  /// Enables (true) or disables (false) every thrower.
  void CloseCharacter(bool isTrue);
  /// Activates every thrower's object (for editor events).
  void OpenCharacter();
  /// Clears every active ball under each thrower's parentPos in 0.02 s.
  void CloseAllBall();
  /// The rival plays "isJump3" when it won, "isBruise" otherwise.
  void SetAiAnimator(bool isWin);
  /// Progress bookkeeping of a normal win (nothing in a qualifier match):
  /// continent progress, rank into the ranking list, Level + 1, events, win counters.
  void WinFunc();
  /// Per-scene win counter: IndexGame1..4 by the digits of the active scene's name.
  void SetGameIndex();
  /// The digits of str as a number (0 when there are none).
  int StrToInt(const std::string& str);
  /// Revive: the rival's score 0, the rival reset, the player's balls refilled, throwers on.
  void ResetAi();
  /// The player's ballCount = the room's ballCount.
  void RvPlayer();

 protected:
  /// The thrower whose turn it is.
  Ref<CharacterControl> character;
  /// Turn counter: 0 for the player's first turn, +1 at each change.
  int index = 0;
  int playerScore = 0;
  int aiScore = 0;
  std::vector<Ref<StrangerControl>> strangerArray;
  Ref<GameUi> gameUi;

  /// The CharacterControl of thrower i (nullptr when missing).
  CharacterControl* Thrower(size_t i) const;

  // Pieces the four rooms share; each room calls them in its own order.

  /// The common frame of every AddScore: one vibration and "Perfect"; then
  /// for Ai: aiScore += points, the rival jumps, the rival's marker; for
  /// Player: playerScore += points, the player jumps, the crowd cheers,
  /// "Clap", the player's marker. True when the player scored, so the room
  /// adds its own feedback; any other owner scores nothing.
  bool AddScoreFrame(BallMaster ballMaster, int points);
  /// The set-up of the rooms with turns: every thrower holds ballCount with
  /// its target hidden, then the player's turn opens (character = player).
  void OpenPlayerTurn();
  /// When the HUD granted a revive (isLookRv): ResetAi and clear the flag.
  /// True when it did.
  bool ReviveCheck();
  /// The end of a duel the player won: "玩家胜利", no more checks, win
  /// panel, progress bookkeeping, the rival's "isBruise", throwers off.
  void DuelWon();
  /// The end of a duel the rival won: "Ai胜利", fail panel, no more checks,
  /// balls in hand cleared, the rival's "isJump3", throwers off.
  void DuelLost();

 private:
  Coroutine RandomPlayer(int i);
};

}  // namespace Arena
