/*
 * Plays a named clip for a scene object, either through a mixer voice or, when no voice starts and
 * the device is not open, as a span of game time. Play begins with Halt, so a source holds at most
 * one of the two. Live sources sit in a shared list that the end-of-frame volume pass and the
 * engine reset walk.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/trace/Trace.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(AudioSource)

namespace {
// Live sources, for the end-of-frame volume hand-over. Never destroyed:
// sources owned by static objects may go after it at process exit.
std::vector<AudioSource*>& Live() {
  static auto* v = new std::vector<AudioSource*>();
  return *v;
}
}  // namespace

AudioSource::AudioSource() {
  AudioModule::Install();
  Live().push_back(this);
  ExposeMethod("Play", [this] { Play(); });
  ExposeMethod("Stop", [this] { Stop(); });
}

AudioSource::~AudioSource() {
  Halt();
  auto& v = Live();
  // SyncAll and ForgetAllVoices dereference each pointer in the list, so a dying source must leave
  // it.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::Start() { AudioClip::Preload(clip); }

void AudioSource::OnDisable() { Halt(); }

void AudioSource::OnDestroy() { Halt(); }

void AudioSource::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("clip", clip);
  f("volume", volume);
  f("pitch", pitch);
  f("loop", loop);
  f("playOnAwake", playOnAwake);
  f("mute", mute);
}

void AudioSource::Play() {
  Halt();
  if (clip.empty()) return;
  Trace::Write("sound", {{"action", "play"}, {"name", clip}});
  clipData_ = AudioClip::Find(clip);
  if (!clipData_) return;
  // simDuration_ below divides by p, so the clamp also keeps a zero or negative pitch out of the
  // division.
  const float p = std::clamp(pitch, AudioClip::kMinPitch, AudioClip::kMaxPitch);
  const float v = mute ? 0.0f : volume;
  voice_ = AudioDevice::Start(clipData_, p, loop, v);
  if (voice_) {
    appliedVolume_ = v;
    return;
  }
  if (AudioDevice::IsOpen()) return;  // the device refused it (logged): silence
  simulated_ = true;
  simulatedLoop_ = loop;
  simStart_ = Time::timeAsDouble;
  // A 3 s clip at pitch 1.5 spans 2 s of game time.
  simDuration_ = clipData_->length() / p;
}

void AudioSource::Stop() {
  if (!clip.empty()) Trace::Write("sound", {{"action", "stop"}, {"name", clip}});
  Halt();
}

void AudioSource::Pause() {
  if (paused_ || !isPlaying()) return;
  paused_ = true;
  pausedAt_ = Time::timeAsDouble;
  AudioDevice::SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Moves the start by the time spent paused: started at 10, paused at 11 and resumed at 15 gives
  // 14, so a 2 s clip ends at 16.
  simStart_ += Time::timeAsDouble - pausedAt_;
  AudioDevice::SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  if (voice_) return AudioDevice::IsPlaying(voice_);
  if (!simulated_) return false;
  if (simulatedLoop_) return true;
  const double now = paused_ ? pausedAt_ : Time::timeAsDouble;
  return now - simStart_ < simDuration_;
}

void AudioSource::Halt() {
  AudioDevice::Halt(voice_);
  voice_ = {};
  simulated_ = false;
  paused_ = false;
}

void AudioSource::Sync() {
  if (!voice_) return;
  const float v = mute ? 0.0f : volume;
  // An unchanged volume skips SetVolume and the mixer lock it takes.
  if (v == appliedVolume_) return;
  appliedVolume_ = v;
  AudioDevice::SetVolume(voice_, v);
}

void AudioSource::SyncAll() {
  for (AudioSource* s : Live()) s->Sync();
}

// The mixer slots still run after this; the module's reset hook halts them right afterwards.
void AudioSource::ForgetAllVoices() {
  for (AudioSource* s : Live()) {
    s->voice_ = {};
    s->simulated_ = false;
    s->paused_ = false;
  }
}

}  // namespace Arena
