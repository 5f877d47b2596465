#pragma once
// A player set up as a match scene has it: a hand (throwing position), a node
// for its balls, a target group, a character with an animator, the HUD and
// the ball template; plus gestures through the input layer.

#include "hud/GameUi.h"
#include "platform/ui/Text.h"
#include "throwing/Player.h"
#include "ThrowFixture.h"

namespace Arena::Testing {

class PlayerFixture : public ThrowFixture {
 protected:
  static constexpr Vector2 kFrom{270, 200};

  /// Builds the player (inactive until Start() so fields can be changed first).
  void Build(int balls = 3) {
    camera = MakeCamera();
    ballTemplate = MakeBallTemplate();
    root = GameObject::Create("Player");
    root->SetActive(false);
    ballsNode = GameObject::Create("PlayerBalls");
    targetsNode = GameObject::Create("PlayerTargets");
    hand = GameObject::Create("Hand");
    hand->transform()->SetPosition({0, 1, 0});
    GameObject* hud = GameObject::Create("Hud");
    gameUi = hud->AddComponent<GameUi>();
    GameObject* label = GameObject::Create("BallCount");
    text = label->AddComponent<Text>();
    player = root->AddComponent<Player>();
    player->characterObj = MakeCharacter("PlayerCharacter", CharacterEnum::Player);
    player->parentPos = ballsNode->transform();
    player->targetObj = targetsNode;
    player->ballObj = ballTemplate;
    player->playerPos = hand;
    player->fowardPower = 600.0f;
    player->ballCountText = text;
    player->ballCount = balls;
  }
  /// Activates the player; its Start runs in the next frame, which is run.
  void Start() {
    root->SetActive(true);
    Frames(1);
  }

  /// Press at from, hold still for frames-1 frames, release at to: the
  /// release comes exactly frames/60 s after the press. Returns the newest ball.
  GameObject* Throw(Vector2 from, Vector2 to, int frames) {
    const size_t before = ballsNode->children().size();
    Press(from);
    Frames(frames - 1);
    Release(to);
    Frames(4);  // the 0.02 s launch delay and one physics step
    const auto& kids = ballsNode->children();
    return kids.size() > before ? kids.back().get() : nullptr;
  }

public:
  Camera* camera = nullptr;
  std::shared_ptr<GameObject> ballTemplate;
  GameObject* root = nullptr;
  GameObject* ballsNode = nullptr;
  GameObject* targetsNode = nullptr;
  GameObject* hand = nullptr;
  GameUi* gameUi = nullptr;
  Text* text = nullptr;
  Player* player = nullptr;
};

}  // namespace Arena::Testing
