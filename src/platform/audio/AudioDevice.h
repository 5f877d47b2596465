#pragma once
// The sound card, through SDL2_mixer. Opened lazily: at the first play of a
// window-mode run (not Runtime::Headless()), or when Open is called. A machine
// without a usable card falls back to SDL's "dummy" driver and plays
// silently; a headless run never opens anything. Nothing here fails the game.
//
// Every voice plays on a mixer channel of its own (music loops too); the
// device owns the mixer chunks made from the clips' resampled samples.

#include <cstdint>
#include <memory>
#include <string>

namespace Arena {

class AudioClip;

class AudioDevice {
 public:
  /// A playing sound: its mixer channel and a serial that tells whether the
  /// channel still plays it. Default: nothing.
  struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    explicit operator bool() const { return channel >= 0; }
  };

  /// Opens the device now (real driver, else "dummy"). True when open. A
  /// failed attempt is not retried.
  static bool Open();
  /// True when plays reach a device: opened already, or a window-mode run
  /// whose lazy open (now) succeeded.
  static bool Ready();
  static bool IsOpen();
  /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"); "" when closed.
  static std::string DriverName();
  /// Halts everything and closes the device (also run at process exit).
  static void Close();

  /// Starts clip from its beginning at pitch (speed factor), looping or once,
  /// at volume 0..1. Nothing (a false Voice) when the device is not ready.
  static Voice Start(const std::shared_ptr<AudioClip>& clip, float pitch, bool loop, float volume);
  /// True while v is still sounding (paused counts as sounding).
  static bool IsPlaying(const Voice& v);
  static void Halt(const Voice& v);
  static void SetVolume(const Voice& v, float volume);
  static void SetPaused(const Voice& v, bool paused);
  /// Stops every voice and frees every chunk (Engine::Reset).
  static void HaltAllAndFreeChunks();
};

}  // namespace Arena
