#pragma once
// A room that records what the targets report, and what it saw of a watched
// ball in its own Update (the moment a real room checks for the turn's end).

#include <vector>

#include "match/RoomControl.h"
#include "throwing/BallFixture.h"

namespace Arena::Testing {

struct RecordingRoom : RoomControl {
  struct Report {
    BallMaster master;
    int num;
    long long frame;
    double time;
  };
  std::vector<Report> reports;
  /// The ball whose state Update records.
  Ref<BallScripts> watched;
  struct Seen {
    long long frame;
    bool alive;
    BallState state;
  };
  std::vector<Seen> seen;

  // The test room keeps out of the match set-up; it only listens.
  void Awake() override {}
  void Start() override {}
  void InitCharacter() override {}
  void AddScore(BallMaster ballMaster, int num) override {
    reports.push_back({ballMaster, num, Engine::Get().frame(), Engine::Get().time()});
  }
  void Update() override {
    BallScripts* b = watched.get();
    seen.push_back({Engine::Get().frame(), b != nullptr, b ? b->ballState : BallState::Stop});
  }
};

class TargetsFixture : public BallFixture {
 protected:
  void SetUp() override {
    BallFixture::SetUp();
    Physics::gravity = Vector3::zero();
    room = GameObject::Create("Room")->AddComponent<RecordingRoom>();
  }
  void NameScene(const std::string& name) { Engine::Get().activeScene()->name = name; }
  RecordingRoom* room = nullptr;
};

}  // namespace Arena::Testing
