#pragma once
// The sound card, through SDL2's audio device and a small mixer of our own.
// Opened lazily: at the first play of a window-mode run (not
// Runtime::Headless()), when Open is called, or in the background from
// OpenInBackground (the program starts it as its window opens, so connecting
// to the sound server never holds up the first frame). A machine without a
// usable card falls back to SDL's "dummy" driver and plays silently; a
// headless run never opens anything. Nothing here fails the game.
//
// Every voice has a mixer slot of its own (music loops too) and is resampled
// as the mixer reads it; the device keeps the clips its voices play alive. Voices started while the
// device is still opening are kept and sound from their start once it runs.

#include <cstdint>
#include <memory>
#include <string>

namespace Arena {

class AudioClip;

class AudioDevice {
 public:
  /// A playing sound: its mixer slot and a serial that tells whether the
  /// slot still plays it. Default: nothing.
  struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    explicit operator bool() const { return channel >= 0; }
  };

  /// Opens the device now (real driver, else "dummy"), waiting for a
  /// background open in progress. True when open. A failed attempt is not
  /// retried until Close.
  static bool Open();
  /// Starts opening the device on a thread of its own and returns at once;
  /// no-op when open, opening or failed. Its log lines come on the main
  /// thread, at the first device call after it has finished.
  static void OpenInBackground();
  /// True when plays reach a device: open, opening in the background, or a
  /// window-mode run whose lazy open (now) succeeded.
  static bool Ready();
  static bool IsOpen();
  /// A background open has not finished yet.
  static bool IsOpening();
  /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"); "" when closed.
  static std::string DriverName();
  /// Halts everything and closes the device, waiting for a background open
  /// first (also run at process exit).
  static void Close();

  /// Starts clip from its beginning at pitch (speed factor), looping or once,
  /// at volume 0..1. Nothing (a false Voice) when the device is not ready.
  static Voice Start(const std::shared_ptr<AudioClip>& clip, float pitch, bool loop, float volume);
  /// True while v is still sounding (paused counts as sounding; so does a
  /// voice waiting for the device to finish opening).
  static bool IsPlaying(const Voice& v);
  static void Halt(const Voice& v);
  static void SetVolume(const Voice& v, float volume);
  static void SetPaused(const Voice& v, bool paused);
  /// Stops every voice and lets go of every clip it kept (Engine::Reset).
  static void HaltAllAndFreeChunks();
};

}  // namespace Arena
