#include "platform/audio/AudioDevice.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "platform/browser/Browser.h"
#endif

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"

namespace Arena {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kInitialVoices = 32;
constexpr int kFullVolume = 128;

// One sounding clip, resampled as the mixer reads it. The clip's samples
// stay put: the device keeps every clip it played alive while any voice may
// read it.
struct Slot {
  AudioClip::Playback play;
  long long pos = 0;  // next frame to play
  int volume = kFullVolume;
  bool loop = false;
  bool paused = false;
  bool active = false;
  uint64_t serial = 0;
};

enum class OpenState { Closed, Opening, Open, Failed };

struct DeviceState {
  // Guards the slots: the main thread starts and stops voices, SDL's audio
  // thread mixes them. Held only for short bookkeeping or one mix buffer.
  std::mutex mix;
  std::vector<Slot> slots;
  uint64_t nextSerial = 1;

  // Main thread only.
  std::map<const AudioClip*, std::shared_ptr<AudioClip>> chunks;  // clips voices may point into
  std::thread opener;

  // Written by the opener before it sets state (release), read after.
  std::atomic<OpenState> state{OpenState::Closed};
  SDL_AudioDeviceID device = 0;
  std::string driver;
  std::string warning, error;  // one line each, logged on the main thread
  bool logged = false;
};

// Never destroyed: SDL's audio thread may still mix while static objects are
// torn down, so the device closes from atexit instead.
DeviceState& D() {
  static DeviceState* d = new DeviceState();
  return *d;
}

int MixVolume(float v) {
  if (!std::isfinite(v)) v = 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * kFullVolume));
}

// SDL's audio thread: adds every sounding voice into the buffer, 16-bit
// stereo at the device rate, clipping the sum.
void SDLCALL Mix(void*, Uint8* stream, int len) {
  DeviceState& d = D();
  const size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * kChannels);
  static thread_local std::vector<int32_t> acc;
  static thread_local std::vector<int16_t> piece;
  acc.assign(frames * kChannels, 0);
  piece.resize(frames * kChannels);
  {
    std::lock_guard<std::mutex> lock(d.mix);
    for (Slot& s : d.slots) {
      const long long total = s.play.frames();
      if (!s.active || s.paused || total == 0) continue;
      size_t out = 0;
      while (out < frames && s.active) {
        const size_t n = static_cast<size_t>(std::min<long long>(static_cast<long long>(frames - out), total - s.pos));
        s.play.Read(s.pos, n, piece.data());
        int32_t* dst = acc.data() + out * kChannels;
        for (size_t i = 0; i < n * kChannels; ++i) dst[i] += piece[i] * s.volume / kFullVolume;
        out += n;
        s.pos += static_cast<long long>(n);
        if (s.pos >= total) {
          s.pos = 0;
          if (!s.loop) s.active = false;
        }
      }
    }
  }
  auto* dst = reinterpret_cast<int16_t*>(stream);
  for (size_t i = 0; i < acc.size(); ++i) dst[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

// Opens a device on the audio driver now initialised; 0 when it will not.
SDL_AudioDeviceID OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = Mix;
  // No allowed changes: SDL converts to this format, so every voice is
  // 16-bit stereo at 44.1 kHz.
  SDL_AudioSpec have{};
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// The whole open, on whichever thread runs it. Only the audio driver's own
// state is touched (SDL_AudioInit rather than SDL_InitSubSystem), so it may
// run beside the main thread's window and event calls.
void OpenNow() {
  DeviceState& d = D();
  SDL_AudioDeviceID dev = 0;
  std::string why;
  if (SDL_AudioInit(nullptr) == 0) {
    dev = OpenDevice();
    if (!dev) {
      why = SDL_GetError();
      SDL_AudioQuit();
    }
  } else {
    why = SDL_GetError();
  }
  if (!dev) {
    // A machine without a sound card still plays, silently, on the dummy driver.
    if (SDL_AudioInit("dummy") == 0) dev = OpenDevice();
    if (!dev) {
      d.error = "audio: no sound device (" + why + ") and the dummy driver failed too (" +
                std::string(SDL_GetError()) + "); sounds are silent";
      SDL_AudioQuit();
      std::lock_guard<std::mutex> lock(d.mix);
      for (Slot& s : d.slots) s.active = false;
      d.state.store(OpenState::Failed, std::memory_order_release);
      return;
    }
    d.warning = "audio: no sound device (" + why + "); playing silently on the dummy driver";
  }
  const char* drv = SDL_GetCurrentAudioDriver();
  d.driver = drv ? drv : "";
  d.device = dev;
  SDL_PauseAudioDevice(dev, 0);
  d.state.store(OpenState::Open, std::memory_order_release);
}

// Main thread: the opener's outcome, once it is known; its lines are logged once.
void Settle(bool wait) {
  DeviceState& d = D();
  if (d.opener.joinable()) {
    if (!wait && d.state.load(std::memory_order_acquire) == OpenState::Opening) return;
    d.opener.join();
  }
  if (d.logged) return;
  const OpenState s = d.state.load(std::memory_order_acquire);
  if (s != OpenState::Open && s != OpenState::Failed) return;
  d.logged = true;
  if (!d.warning.empty()) Debug::LogWarning(d.warning);
  if (!d.error.empty()) Debug::LogError(d.error);
}

// Main thread, before an open starts: voices may be started from now on.
void Prepare() {
  DeviceState& d = D();
  {
    std::lock_guard<std::mutex> lock(d.mix);
    if (d.slots.empty()) d.slots.resize(kInitialVoices);
  }
  d.warning.clear();
  d.error.clear();
  d.logged = false;
  d.state.store(OpenState::Opening, std::memory_order_release);
  static bool atExit = false;
  if (!atExit) {
    atExit = true;
    std::atexit([] { AudioDevice::Close(); });
  }
}

bool Owns(const AudioDevice::Voice& v) {
  DeviceState& d = D();
  return v.channel >= 0 && static_cast<size_t>(v.channel) < d.slots.size() &&
         d.slots[static_cast<size_t>(v.channel)].serial == v.serial;
}

}  // namespace

bool AudioDevice::Open() {
  AudioModule::Install();
  DeviceState& d = D();
  if (d.state.load(std::memory_order_acquire) == OpenState::Closed) {
    Prepare();
    OpenNow();
  }
  Settle(true);  // a background open in progress is waited for
  return d.state.load(std::memory_order_acquire) == OpenState::Open;
}

void AudioDevice::OpenInBackground() {
  AudioModule::Install();
  DeviceState& d = D();
  if (d.state.load(std::memory_order_acquire) != OpenState::Closed) return;
  Prepare();
#if defined(__EMSCRIPTEN__)
  // No threads in the browser build; the page's audio context opens at once.
  OpenNow();
  return;
#endif
  d.opener = std::thread([] {
    OpenNow();
    // SDL keeps per-thread data (its error text) for threads it did not
    // make until they say they are done.
    SDL_TLSCleanup();
  });
}

bool AudioDevice::Ready() {
  DeviceState& d = D();
  Settle(false);
  switch (d.state.load(std::memory_order_acquire)) {
    case OpenState::Open:
    case OpenState::Opening:
      return true;  // voices started while opening sound once the device runs
    case OpenState::Failed:
      return false;
    case OpenState::Closed:
      break;
  }
  if (Runtime::Headless()) return false;
  return Open();
}

bool AudioDevice::IsOpen() {
  Settle(false);
  return D().state.load(std::memory_order_acquire) == OpenState::Open;
}

bool AudioDevice::IsOpening() { return D().state.load(std::memory_order_acquire) == OpenState::Opening; }

std::string AudioDevice::DriverName() { return IsOpen() ? D().driver : ""; }

void AudioDevice::Close() {
  DeviceState& d = D();
  if (d.opener.joinable()) d.opener.join();
  if (d.state.load(std::memory_order_acquire) == OpenState::Open) {
    SDL_CloseAudioDevice(d.device);  // stops the mixing thread first
    SDL_AudioQuit();
  }
  d.device = 0;
  d.driver.clear();
  d.chunks.clear();
  {
    std::lock_guard<std::mutex> lock(d.mix);
    d.slots.clear();
  }
  d.warning.clear();
  d.error.clear();
  d.logged = false;
  d.state.store(OpenState::Closed, std::memory_order_release);
}

AudioDevice::Voice AudioDevice::Start(const std::shared_ptr<AudioClip>& clip, float pitch, bool loop, float volume) {
  if (!clip || !Ready()) return {};
#if defined(__EMSCRIPTEN__)
  // The page holds sound back until the player's first touch, click or key.
  // Looping music asked for meanwhile waits and starts with the sound; a
  // one-shot would sound late and out of place, so it is dropped.
  if (Browser::AudioLocked()) {
    static bool told = false;
    if (!told) {
      told = true;
      Debug::LogWarning("audio: the browser starts sound at the first touch, click or key; one-shot sounds until then are dropped");
    }
    if (!loop) return {};
  }
#endif
  DeviceState& d = D();
  // Nothing is copied: the mixer resamples as it plays. The chunk table
  // keeps the clip alive for it.
  const AudioClip::Playback play = clip->PlaybackAt(pitch, kRate, kChannels);
  if (play.frames() == 0) return {};
  d.chunks.emplace(clip.get(), clip);
  std::lock_guard<std::mutex> lock(d.mix);
  size_t ch = 0;
  while (ch < d.slots.size() && d.slots[ch].active) ++ch;
  if (ch == d.slots.size()) d.slots.resize(d.slots.size() + 16);
  Slot& s = d.slots[ch];
  s.play = play;
  s.pos = 0;
  // Volume before play, so the first samples are already at the right level.
  s.volume = MixVolume(volume);
  s.loop = loop;
  s.paused = false;
  s.active = true;
  s.serial = d.nextSerial++;
  return Voice{static_cast<int>(ch), s.serial};
}

bool AudioDevice::IsPlaying(const Voice& v) {
  DeviceState& d = D();
  std::lock_guard<std::mutex> lock(d.mix);
  return Owns(v) && d.slots[static_cast<size_t>(v.channel)].active;
}

void AudioDevice::Halt(const Voice& v) {
  DeviceState& d = D();
  std::lock_guard<std::mutex> lock(d.mix);
  if (!Owns(v)) return;
  Slot& s = d.slots[static_cast<size_t>(v.channel)];
  s.active = false;
  s.serial = 0;
}

void AudioDevice::SetVolume(const Voice& v, float volume) {
  DeviceState& d = D();
  std::lock_guard<std::mutex> lock(d.mix);
  if (Owns(v)) d.slots[static_cast<size_t>(v.channel)].volume = MixVolume(volume);
}

void AudioDevice::SetPaused(const Voice& v, bool paused) {
  DeviceState& d = D();
  std::lock_guard<std::mutex> lock(d.mix);
  if (Owns(v)) d.slots[static_cast<size_t>(v.channel)].paused = paused;
}

void AudioDevice::HaltAllAndFreeChunks() {
  DeviceState& d = D();
  {
    std::lock_guard<std::mutex> lock(d.mix);
    for (Slot& s : d.slots) {
      s.active = false;
      s.serial = 0;
      s.play = AudioClip::Playback{};
    }
  }
  // No voice points into a chunk any more: the samples may go.
  d.chunks.clear();
}

}  // namespace Arena

#if defined(__EMSCRIPTEN__)
// What the mixer plays, for the page's own checks (the browser test reads
// it from the page): the voices sounding now, looping or one-shot, and the
// frames the looping ones have played so far (it grows while sound runs).
extern "C" EMSCRIPTEN_KEEPALIVE double arena_audio_voices(int looping, int played) {
  Arena::DeviceState& d = Arena::D();
  std::lock_guard<std::mutex> lock(d.mix);
  double n = 0;
  for (const Arena::Slot& s : d.slots)
    if (s.active && s.loop == (looping != 0)) n += played ? static_cast<double>(s.pos) : 1.0;
  return n;
}
#endif
