#pragma once
// A voice on a scene object: one clip with its volume, pitch and loop.
//
// Play starts the clip from its beginning (a playing source restarts), Stop
// ends it. Every Play and Stop call writes a "sound" trace line
//   {"kind":"sound","action":"play"|"stop","name":<clip>}
// whether or not a device plays it, so headless runs show every sound.
//
// With a sound device the mixer plays it; headless (or with no device at all)
// the source keeps time itself by the game clock, so isPlaying() ends after
// length / pitch seconds of game time exactly as it would sound.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Behaviour.h"

namespace Arena {

class AudioClip;

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  // Moments, in frame order.
  /// Plays the clip when playOnAwake is set (also each later time the object
  /// becomes active).
  void OnEnable() override;
  /// Reads the clip's file ahead of the first Play (scene load, or the
  /// frame the object is made), so a play in the middle of a match reads no
  /// file.
  void Start() override;
  /// Stops the voice (no trace line: the game did not ask for it).
  void OnDisable() override;
  void OnDestroy() override;

  void Reflect(Fields& f) override;

  /// Name of the clip: Assets::Path("sounds/<clip>.wav"). Read at each Play.
  std::string clip;
  /// 0..1; changes reach a playing voice at the end of the frame.
  float volume = 1.0f;
  /// Speed factor, kept within [0.05, 3]; read at each Play.
  float pitch = 1.0f;
  /// Read at each Play.
  bool loop = false;
  bool playOnAwake = true;
  /// Silences the voice without stopping it; takes effect at the end of the frame.
  bool mute = false;

  /// Starts the clip from the beginning. A missing clip plays nothing (its
  /// name is logged once by AudioClip::Find); the trace line is written anyway.
  void Play();
  /// Ends the voice; nothing when not playing.
  void Stop();
  /// Holds the voice where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  /// True from Play until the clip ended (never for a loop) or Stop; a paused
  /// voice counts as playing.
  bool isPlaying() const;
  /// The clip of the last Play (nullptr before, or when it was missing).
  const std::shared_ptr<AudioClip>& playingClip() const { return clipData_; }

  // Used by the audio module.
  /// Hands volume and mute changes of every playing source to the device.
  static void SyncAll();
  /// Forgets every voice without touching the device (Engine::Reset).
  static void ForgetAllVoices();

 private:
  void Halt();
  void Sync();

  std::shared_ptr<AudioClip> clipData_;
  AudioDevice::Voice voice_;
  float appliedVolume_ = -1.0f;
  // Without a device: the voice's span in game time.
  bool simulated_ = false;
  bool simulatedLoop_ = false;
  double simStart_ = 0.0;
  double simDuration_ = 0.0;
  bool paused_ = false;
  double pausedAt_ = 0.0;
};

}  // namespace Arena
