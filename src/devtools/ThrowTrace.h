#pragma once
// Writes one trace line of kind "throw" for every ball a thrower uses:
//
//   {"frame":N,"t":seconds,"kind":"throw","side":"Player"}   (or "Ai")
//
// so QA scripts and the balance sweep can count throws from the trace. It
// watches the ball counters of the scene's throwers (a drop of the counter is
// a throw; the room refilling it is not), once per frame at the frame's end.
// The throwers are looked up once per scene. Nothing happens while no trace
// is being written.

#include <vector>

#include "platform/core/Engine.h"

namespace Arena {

class CharacterControl;
class GameObject;
class Scene;

class ThrowTrace : public Module {
 public:
  /// Joins the frame (once per process; survives Engine::Reset).
  static void Install();

  void OnFrameEnd() override;
  void OnSceneUnload() override;
  void OnReset() override;

 private:
  struct Watched {
    Ref<CharacterControl> thrower;
    const char* side;
    int lastCount;
  };
  /// The players and the rivals of g's tree (all of it, shown or not), in tree order.
  static void Collect(const GameObject* g, std::vector<Watched>& players, std::vector<Watched>& rivals);
  Scene* scene_ = nullptr;  // the scene the throwers were looked up in
  std::vector<Watched> watched_;
};

}  // namespace Arena
