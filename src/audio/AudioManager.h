#pragma once
// The registry of a scene's named sounds. Everything in the game plays and
// stops sounds by name through AudioManager::singleton; nobody else touches
// audio sources.
//
//   AudioManager::singleton->Play("Perfect");
//
// Each entry gets its own audio source when the registry wakes, so a name is
// one voice: playing it again restarts it from the beginning.

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassWide.h"

namespace Arena {

class AudioManager : public Behaviour {
 public:
  /// The registry in use: the live one, else the last destroyed one, else a
  /// placeholder without sounds (whose Play and Stop do nothing).
  static inline ClassWide<AudioManager> singleton;

  /// The entries, in scene order.
  std::vector<Sound> sounds;

  void Reflect(Fields& f) override;
  /// Takes singleton over when no live registry holds it, then gives every
  /// entry a new audio source on this object with its clip and settings.
  void Awake() override;
  /// Plays "Theme" on this registry.
  void Start() override;

  /// Starts the first entry named name from its beginning (a playing one
  /// restarts). An unknown name does nothing, silently.
  void Play(const std::string& name);
  /// Stops the first entry named name; unknown or not playing: nothing.
  void Stop(const std::string& name);

 private:
  Sound* Find(const std::string& name);
};

}  // namespace Arena
