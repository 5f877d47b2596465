#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"

namespace Arena {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kInitialMixChannels = 32;

struct Chunk {
  std::shared_ptr<AudioClip> clip;  // keeps the samples the chunk points into
  Mix_Chunk* chunk = nullptr;
};

struct DeviceState {
  bool attempted = false;
  bool open = false;
  std::string driver;
  int rate = kRate;
  int channels = kChannels;
  std::vector<uint64_t> owners;  // serial of the voice on each mixer channel
  uint64_t nextSerial = 1;
  std::map<std::pair<const AudioClip*, int>, Chunk> chunks;
};

// Never destroyed: the mixer thread may still read chunks while static
// objects are torn down, so the device closes from atexit instead.
DeviceState& D() {
  static DeviceState* d = new DeviceState();
  return *d;
}

bool TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No allowed changes: SDL converts to this format, so every chunk is
  // 16-bit stereo at 44.1 kHz.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

int MixVolume(float v) {
  if (!std::isfinite(v)) v = 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool Owns(const AudioDevice::Voice& v) {
  const DeviceState& d = D();
  return d.open && v.channel >= 0 && static_cast<size_t>(v.channel) < d.owners.size() && d.owners[static_cast<size_t>(v.channel)] == v.serial;
}

// A channel that plays nothing; grows the mixer when all are busy.
int FreeChannel() {
  DeviceState& d = D();
  for (size_t i = 0; i < d.owners.size(); ++i)
    if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
  const int n = static_cast<int>(d.owners.size());
  Mix_AllocateChannels(n + 16);
  d.owners.resize(static_cast<size_t>(n + 16), 0);
  return n;
}

}  // namespace

bool AudioDevice::Open() {
  AudioModule::Install();
  DeviceState& d = D();
  if (d.open || d.attempted) return d.open;
  d.attempted = true;
  if (!TryOpen()) {
    const std::string why = Mix_GetError();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!TryOpen()) {
      Debug::LogError("audio: no sound device (" + why + ") and the dummy driver failed too (" + std::string(Mix_GetError()) + "); sounds are silent");
      return false;
    }
    Debug::LogWarning("audio: no sound device (" + why + "); playing silently on the dummy driver");
  }
  d.open = true;
  const char* drv = SDL_GetCurrentAudioDriver();
  d.driver = drv ? drv : "";
  Uint16 format = 0;
  Mix_QuerySpec(&d.rate, &format, &d.channels);
  Mix_AllocateChannels(kInitialMixChannels);
  d.owners.assign(kInitialMixChannels, 0);
  static bool atExit = false;
  if (!atExit) {
    atExit = true;
    std::atexit([] { AudioDevice::Close(); });
  }
  return true;
}

bool AudioDevice::Ready() {
  DeviceState& d = D();
  if (d.open) return true;
  if (d.attempted || Runtime::Headless()) return false;
  return Open();
}

bool AudioDevice::IsOpen() { return D().open; }

std::string AudioDevice::DriverName() { return D().open ? D().driver : ""; }

void AudioDevice::Close() {
  DeviceState& d = D();
  if (!d.open) return;
  HaltAllAndFreeChunks();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.open = false;
  d.attempted = false;
  d.owners.clear();
  d.driver.clear();
}

AudioDevice::Voice AudioDevice::Start(const std::shared_ptr<AudioClip>& clip, float pitch, bool loop, float volume) {
  if (!clip || !Ready()) return {};
  DeviceState& d = D();
  const int pitchKey = static_cast<int>(std::lround(std::clamp(pitch, AudioClip::kMinPitch, AudioClip::kMaxPitch) * 1000.0f));
  auto key = std::make_pair(clip.get(), pitchKey);
  auto it = d.chunks.find(key);
  if (it == d.chunks.end()) {
    const std::vector<int16_t>& pcm = clip->Resampled(pitch, d.rate, d.channels);
    if (pcm.empty()) return {};
    Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.data())), static_cast<Uint32>(pcm.size() * sizeof(int16_t)));
    if (!c) {
      Debug::LogError("audio: clip '" + clip->name() + "' could not be handed to the mixer: " + Mix_GetError());
      return {};
    }
    it = d.chunks.emplace(key, Chunk{clip, c}).first;
  }
  const int ch = FreeChannel();
  // Volume before play, so the first samples are already at the right level.
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, it->second.chunk, loop ? -1 : 0) < 0) {
    Debug::LogError("audio: clip '" + clip->name() + "' did not start: " + Mix_GetError());
    return {};
  }
  Voice v{ch, d.nextSerial++};
  d.owners[static_cast<size_t>(ch)] = v.serial;
  return v;
}

bool AudioDevice::IsPlaying(const Voice& v) { return Owns(v) && Mix_Playing(v.channel) != 0; }

void AudioDevice::Halt(const Voice& v) {
  if (!Owns(v)) return;
  Mix_HaltChannel(v.channel);
  D().owners[static_cast<size_t>(v.channel)] = 0;
}

void AudioDevice::SetVolume(const Voice& v, float volume) {
  if (Owns(v)) Mix_Volume(v.channel, MixVolume(volume));
}

void AudioDevice::SetPaused(const Voice& v, bool paused) {
  if (!Owns(v)) return;
  if (paused)
    Mix_Pause(v.channel);
  else
    Mix_Resume(v.channel);
}

void AudioDevice::HaltAllAndFreeChunks() {
  DeviceState& d = D();
  if (!d.open) return;
  Mix_HaltChannel(-1);
  std::fill(d.owners.begin(), d.owners.end(), 0);
  for (auto& [key, c] : d.chunks) Mix_FreeChunk(c.chunk);
  d.chunks.clear();
}

}  // namespace Arena
