#include "devtools/MatchSession.h"

#include "match/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "progress/GameData.h"

namespace Arena {

namespace {
MatchSession& Session() {
  static MatchSession s;
  return s;
}
}  // namespace

void MatchSession::Start(int matches) {
  MatchSession& s = Session();
  static bool added = false;
  if (!added) {
    added = true;
    s.order = 95;
    Engine::Get().AddModule(&s);
  }
  s.target_ = matches < 1 ? 1 : matches;
  s.decided_ = s.won_ = 0;
  s.pending_ = false;
  // Game lines only (engine warnings and errors are not handed on).
  Debug::SetListener([](const std::string& line) { Session().OnLine(line); });
}

int MatchSession::decided() { return Session().decided_; }
int MatchSession::won() { return Session().won_; }

void MatchSession::OnLine(const std::string& text) {
  // One result per frame: a room logs its result once, then stops looking.
  if (target_ == 0 || pending_) return;
  if (text == kWin) {
    ++won_;
  } else if (text != kRivalWin && text != kSoloLoss) {
    return;
  }
  ++decided_;
  pending_ = true;
}

void MatchSession::OnFrameEnd() {
  if (!pending_) return;
  pending_ = false;
  if (decided_ >= target_) {
    Runtime::Quit();
    return;
  }
  const auto& levels = GameManager::instance->levels;
  if (levels.empty()) {
    Debug::LogWarning("--matches: the level table is empty, so there is no next match; stopping");
    Runtime::Quit();
    return;
  }
  int n = static_cast<int>(levels.size());
  int row = ((GameData::Level % n) + n) % n;
  Engine::Get().RequestSceneLoad(levels[row].gameName);
}

void MatchSession::OnReset() {
  // Engine resets happen between tests and at the program's end; the session
  // and its listener end with them.
  if (target_ == 0) return;
  target_ = 0;
  pending_ = false;
  Debug::SetListener(nullptr);
}

}  // namespace Arena
